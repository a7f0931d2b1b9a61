#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/TutorialPopups.h"
#include "game/ui/CaseFile.h"
#include "game/ui/UICanvas.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoCommonSection.h"
#include "tools/demodata/DemoDataPicture.h"
#include "tools/demodata/DemoConversationSection.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoInventorySection.h"
#include "tools/demodata/DemoLevelManagerSection.h"

// What the demo's pictures and fonts show where the game draws them: every
// cell a quad cuts has its ink, and the ink keeps to the places the game's
// positions leave it (the line pitches, the windows' buttons, the HUD's
// labels).
namespace {

class DemoPictures : public ::testing::Test, protected DemoFolder {};

// Every cell the canvas cuts from the UI sheet is drawn, and the sheet's
// caption lies in no cell, so no button or window shows it.
TEST(DemoUiSheet, EveryCellHasInkAndTheCaptionNone) {
    const DemoDataPicture plain = DemoCommonSection::DrawUiSheet(0xFF5A3A1Eu, 0xFFB88A50u, "");
    const DemoDataPicture captioned = DemoCommonSection::DrawUiSheet(0xFF5A3A1Eu, 0xFFB88A50u, "CAPTION OF THE SHEET");
    struct Rect {
        int cell;
        float u0, v0, u1, v1;
    };
    std::vector<Rect> cells;
    for (int cell = 1; cell <= 28; ++cell) {
        Rect r{cell, 0, 0, 0, 0};
        if (UICanvas::GetSheetCell(cell, r.u0, r.v0, r.u1, r.v1)) cells.push_back(r);
    }
    cells.push_back({0, 0.96875f, 0.921875f, 1, 1});  // the shine strip
    auto inside = [](const Rect& r, int x, int y) {
        const float u = (static_cast<float>(x) + 0.5f) / 1024, v = (static_cast<float>(y) + 0.5f) / 1024;
        return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1;
    };
    std::vector<int> ink(cells.size(), 0);
    int captionTexels = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const bool differs = plain.Get(x, y) != captioned.Get(x, y);
            captionTexels += differs ? 1 : 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (!inside(cells[i], x, y)) continue;
                ink[i] += (plain.Get(x, y) >> 24) != 0 ? 1 : 0;
                ASSERT_FALSE(differs) << "caption at " << x << "," << y << " in cell " << cells[i].cell;
            }
        }
    }
    EXPECT_GT(captionTexels, 0);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_GT(ink[i], 0) << "cell " << cells[i].cell;
}

// Where a picture's ink lands on the screen when a quad shows part of it:
// the bounding box of the inked texels of the texture rectangle, mapped onto
// the quad's rectangle. Empty (left > right) without ink.
struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool Empty() const { return left > right; }
    bool Meets(float l, float t, float r, float b) const { return !Empty() && left < r && l < right && top < b && t < bottom; }
};
struct Quad {
    float u0, v0, u1, v1;  // texture rectangle
    float x0, y0, x1, y1;  // on the screen
};
Box InkOnScreen(const Image& picture, const Quad& q) {
    Box box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if ((picture.texels[static_cast<size_t>(y) * picture.width + x] >> 24) == 0) continue;
            const float u0 = static_cast<float>(x) / picture.width, u1 = static_cast<float>(x + 1) / picture.width;
            const float v0 = static_cast<float>(y) / picture.height, v1 = static_cast<float>(y + 1) / picture.height;
            if (u1 <= q.u0 || u0 >= q.u1 || v1 <= q.v0 || v0 >= q.v1) continue;
            auto sx = [&](float u) { return q.x0 + (std::clamp(u, q.u0, q.u1) - q.u0) / (q.u1 - q.u0) * (q.x1 - q.x0); };
            auto sy = [&](float v) { return q.y0 + (std::clamp(v, q.v0, q.v1) - q.v0) / (q.v1 - q.v0) * (q.y1 - q.y0); };
            box.left = std::min(box.left, sx(u0));
            box.right = std::max(box.right, sx(u1));
            box.top = std::min(box.top, sy(v0));
            box.bottom = std::max(box.bottom, sy(v1));
        }
    }
    return box;
}
Quad Whole(float x0, float y0, float x1, float y1) { return {0, 0, 1, 1, x0, y0, x1, y1}; }

int InkIn(const Image& image, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ink += (image.texels[static_cast<size_t>(y) * image.width + x] >> 24) ? 1 : 0;
    }
    return ink;
}

// What the level manager's quads show of its shared pictures: the bar rows
// of the hidden-object picture, the tutorial popups' notes with their words
// where the demo puts them,
// and the letterbox bars around a clear middle that the talks' videos fit.
TEST_F(DemoPictures, SharedLayerPicturesHoldWhatTheirQuadsShow) {
    const Image hol = Picture("./data/gfx/Common/HOLUI.png");
    ASSERT_EQ(hol.width, 1024);
    EXPECT_EQ(InkIn(hol, 0, 0, 1024, 640), 0);
    EXPECT_EQ(InkIn(hol, 0, 640, 1024, 768), 1024 * 128);
    // Each popup's cell holds its note where the popup's quad puts the note
    // on the screen, inside the popup's place, with its words in it; the
    // rest of the cell is clear.
    const Image sheets[2] = {Picture("./data/gfx/Common/Tutorial.png"), Picture("./data/gfx/Common/Tutorial2.png")};
    for (int popup = 1; popup <= TutorialPopups::kCount; ++popup) {
        SCOPED_TRACE(popup);
        const TutorialPopups::Row* row = TutorialPopups::Find(popup);
        const Image& sheet = sheets[popup > 4 ? 1 : 0];
        ASSERT_EQ(sheet.width, 1024);
        const DemoLevelManagerSection::Note& note = DemoLevelManagerSection::kNotes[popup - 1];
        EXPECT_GE(note.x, row->left);
        EXPECT_GE(note.y, row->top);
        EXPECT_LE(note.x + note.w, row->right);
        EXPECT_LE(note.y + note.h, row->bottom);
        const int cellX = static_cast<int>(row->uLeft * 1024), cellY = static_cast<int>(row->vTop * 768);
        const int x = cellX + note.x - static_cast<int>(row->left), y = cellY + note.y - static_cast<int>(row->top);
        EXPECT_EQ(InkIn(sheet, x, y, x + note.w, y + note.h), note.w * note.h);
        EXPECT_EQ(InkIn(sheet, cellX, cellY, cellX + 512, cellY + 384), note.w * note.h);
        const std::string lines = DemoLevelManagerSection::NoteLines(note);
        ASSERT_FALSE(lines.empty()) << note.text;
        const int count = 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
        EXPECT_LE(count * 18, note.h - 4) << lines;
        // The words in the note's paper: its darkest ink is theirs.
        int letters = 0;
        for (int yy = y; yy < y + note.h; ++yy) {
            for (int xx = x + 3; xx < x + note.w - 3; ++xx) {
                letters += sheet.texels[static_cast<size_t>(yy) * 1024 + xx] == 0xFF402810u ? 1 : 0;
            }
        }
        EXPECT_GT(letters, 100) << note.text;
    }
    const Image bars = Picture("./data/gfx/Common/VideoBars.png");
    ASSERT_EQ(bars.width, 1024);
    const int bar = DemoLevelManagerSection::kVideoBarHeight;
    EXPECT_EQ(InkIn(bars, 0, 0, 1024, bar), 1024 * bar);
    EXPECT_EQ(InkIn(bars, 0, bar, 1024, 768 - bar), 0);
    EXPECT_EQ(InkIn(bars, 0, 768 - bar, 1024, 768), 1024 * bar);
    // A talk's video, centred, lies between the bars; the skip button
    // (y 20 to 80) on the top one, the subtitles (y 680 on) on the bottom one.
    EXPECT_GE(384 - DemoConversationSection::kHeight / 2, bar);
    EXPECT_LT(80, bar);
    EXPECT_GT(680, 768 - bar);
}

// Texts stand 25 rows below the top of their glyph cells; their letters keep
// below the heading above them and within the pitch of the lines below. The
// tightest places: the hidden-object list's lines 20 pixels apart, the
// fourth objective line at y 753 over the screen's bottom edge, the
// journal's heading at y 310 over its text at 320, its tasks 31.5 apart.
TEST_F(DemoPictures, FontLettersFitTheirLinePitches) {
    struct Case {
        const char* path;
        int pitch;   // the smallest distance of two lines of its texts
        int lowest;  // the lowest y a text of it is drawn at, -1: no bound
    };
    const Case cases[] = {
        {"./data/gfx/Common/Fonts/ClueFont.png", 20, 753},
        {"./data/gfx/Common/Fonts/SmallFont.png", 23, -1},
        {"./data/gfx/Common/Fonts/CaseFileHeadingFont.png", 32, -1},
        {"./data/gfx/Common/Fonts/CaseFileNormalFont.png", 31, 682},
    };
    // The letters' rows; the accents ride above them as the layer places them.
    auto rows = [](const Image& font, int& first, int& last) {
        const int cellW = font.width / 16, cellH = font.height / 8;
        first = cellH, last = -1;
        for (int y = 0; y < font.height; ++y) {
            for (int x = 0; x < font.width; ++x) {
                if (DemoFontSection::AdvanceFactor(DemoFontSection::CellCharacter(x / cellW, y / cellH)) < 0.05f) continue;
                if (font.texels[static_cast<size_t>(y) * font.width + x] >> 24) {
                    first = std::min(first, y % cellH - 25);
                    last = std::max(last, y % cellH - 25);
                }
            }
        }
    };
    int headingLast = 0, textFirst = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Image font = Picture(c.path);
        ASSERT_GT(font.width, 0);
        int first = 0, last = 0;
        rows(font, first, last);
        EXPECT_LT(last - first + 1, c.pitch);
        if (c.lowest >= 0) {
            EXPECT_LT(c.lowest + last, 768);
        }
        if (std::string(c.path).find("Heading") != std::string::npos) headingLast = last;
        if (std::string(c.path).find("Normal") != std::string::npos) textFirst = first;
    }
    EXPECT_LT(310 + headingLast, 320 + textFirst);
}

// A window's buttons lie inside its panel or hang below it, never across
// its edge; a close button's disc on a window's corner lies inside the
// panel. The windows and buttons as the game's screens make them.
TEST_F(DemoPictures, WindowPanelsEndAboveTheButtonsBelowThem) {
    const Image sheet = Picture("./data/gfx/Common/UI/LevelUI.png");
    ASSERT_EQ(sheet.width, 1024);
    auto cell = [](int n) {
        Quad q{};
        EXPECT_TRUE(UICanvas::GetSheetCell(n, q.u0, q.v0, q.u1, q.v1)) << n;
        return q;
    };
    struct Rect {
        float x, y, w, h;
    };
    struct Window {
        const char* what;
        int panel;  // sheet cell: 26 small, 27 medium, 28 large
        Rect window;
        std::vector<Rect> buttons;
        std::vector<Rect> closes;
    };
    const Window windows[] = {
        {"intro, hint, completion of the match, place and boxes scenes", 28, {97, 105, 605, 345},
         {{321, 440, 158, 45}}, {}},
        {"pause of the match and boxes scenes", 27, {232, 205, 335, 205},
         {{278, 250, 244, 45}, {278, 310, 244, 45}, {321, 395, 158, 45}}, {}},
        {"pause of the puzzles and scenes", 27, {300, 234, 425, 300}, {{362, 317, 300, 60}, {362, 400, 300, 60}}, {}},
        {"skip offer", 28, {210, 212, 605, 345}, {{300, 430, 200, 60}, {550, 430, 200, 60}}, {}},
        {"players", 28, {128, 120, 768, 486}, {{262, 490, 158, 60}, {437, 490, 158, 60}, {612, 490, 158, 60}},
         {{810, 120, 100, 100}}},
        {"options", 28, {128, 120, 768, 486}, {{362, 608, 300, 60}}, {{810, 120, 100, 100}}},
        {"hidden-object windows, the codec message", 28, {128, 100, 768, 468}, {}, {{818, 100, 100, 100}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        Quad q = cell(w.panel);
        q.x0 = w.window.x, q.y0 = w.window.y, q.x1 = w.window.x + w.window.w, q.y1 = w.window.y + w.window.h;
        const Box panel = InkOnScreen(sheet, q);
        ASSERT_FALSE(panel.Empty());
        for (const Rect& b : w.buttons) {
            const bool inside = b.y + b.h <= panel.bottom, below = b.y >= panel.bottom;
            EXPECT_TRUE(inside || below) << "button at y " << b.y << ", the panel ends at " << panel.bottom;
        }
        for (const Rect& c : w.closes) {
            Quad cq = cell(4);
            cq.x0 = c.x, cq.y0 = c.y, cq.x1 = c.x + c.w, cq.y1 = c.y + c.h;
            const Box disc = InkOnScreen(sheet, cq);
            ASSERT_FALSE(disc.Empty());
            EXPECT_TRUE(disc.left >= panel.left && disc.right <= panel.right && disc.top >= panel.top &&
                        disc.bottom <= panel.bottom)
                << "the close disc " << disc.left << "," << disc.top << "-" << disc.right << "," << disc.bottom;
        }
    }
}

// The HUD's pictures keep off the round buttons' labels ("MENU" at (39, 735),
// "HINT" at (938, 735), 14 rows high) and on the screen: the case-file book,
// the side tabs, the hint ring and lamp sit above them, the plates behind
// them stay within x 0 to 1024.
TEST_F(DemoPictures, TheHUDsPicturesKeepOffTheRoundButtonsLabels) {
    const Image upper = Picture("./data/gfx/Common/UI/HudUpper.png");
    const Image base = Picture("./data/gfx/Common/UI/HudBase.png");
    const Image recharge = Picture("./data/gfx/Common/UI/Recharge.png");
    const Image available = Picture("./data/gfx/Anim/HintAvailable.png");
    ASSERT_GT(upper.width, 0);
    ASSERT_GT(base.width, 0);
    const float kLabelTop = 735, kLabelBottom = 749;
    struct Case {
        const char* what;
        const Image* picture;
        Quad quad;
    };
    const Case above[] = {
        {"the book", &upper, {0.3418f, 0, 0.488f, 1, -20, 608, 130, 758}},
        {"the book highlighted", &upper, {0.488f, 0, 0.634f, 1, -20, 608, 130, 758}},
        {"the left tab", &base, {0, 0.333f, 0.125f, 0.666f, 0, 603, 128, 753}},
        {"the right tab", &base, {0.125f, 0.333f, 0.25f, 0.666f, 896, 603, 1024, 753}},
        {"the recharge", &recharge, {0, 0, 0.125f, 1.0f / 6, 899, 625, 1027, 753}},
        {"the hint lamp", &available, {0, 0, 0.125f, 1.0f / 6, 899, 625, 1027, 753}},
    };
    for (const Case& c : above) {
        const Box ink = InkOnScreen(*c.picture, c.quad);
        EXPECT_FALSE(ink.Meets(0, kLabelTop - 1, 1024, kLabelBottom + 1)) << c.what << " reaches y " << ink.bottom;
        EXPECT_GE(ink.left, 0) << c.what;
        EXPECT_LE(ink.right, 1024) << c.what;
    }
    for (const Quad& plate : {Quad{0, 0, 0.146f, 0.5f, -5, 710, 145, 785}, Quad{0, 0, 0.146f, 0.5f, 890, 710, 1036, 785},
                              Quad{0, 0.5f, 0.146f, 1, 890, 710, 1036, 785}}) {
        const Box ink = InkOnScreen(upper, plate);
        ASSERT_FALSE(ink.Empty());
        EXPECT_GE(ink.left, 0);
        EXPECT_LE(ink.right, 1024);
        EXPECT_LE(ink.top, kLabelTop);
    }
}

// Pictures whose places the game fixes: the canvas puzzle's background lies
// over its tiles and must show them through a window; the loading screen
// shows the trough the bar fills; the new-player dialog has its field where
// the name is typed and ends above Create and Cancel; the new objective's
// banner ends above the line that comes in at y 400; the clouds under every
// cinematic are a sliver that shows nothing.
TEST_F(DemoPictures, PicturesLeaveTheirPlacesToWhatTheGameDrawsThere) {
    const Image canvas = Picture("./data/gfx/puzzles/CanvasFlip/Background.png");
    ASSERT_EQ(canvas.width, 1024);
    EXPECT_EQ(InkIn(canvas, 110, 85, 922, 694), 0);
    EXPECT_GT(InkIn(canvas, 0, 0, 1024, 85), 0);

    const Image loading = Picture("./data/gfx/Common/Loading.png");
    ASSERT_EQ(loading.width, 1024);
    auto at = [](const Image& image, int x, int y) { return image.texels[static_cast<size_t>(y) * image.width + x]; };
    EXPECT_NE(at(loading, 128, 648), at(loading, 300, 420));  // the trough's rim
    EXPECT_NE(at(loading, 516, 648), at(loading, 516, 420));  // its inside

    const Image dialog = Picture("./data/gfx/MainMenu/NewProfile.png");
    ASSERT_EQ(dialog.width, 332);
    const Box panel = InkOnScreen(dialog, Whole(345, 220, 677, 416));
    EXPECT_LE(panel.bottom, 408);
    EXPECT_NE(at(dialog, 460 - 345, 342 - 220), at(dialog, 460 - 345, 260 - 220));  // the field behind the name

    const int objectiveBottom = 384 - 50 + DemoInventorySection::kObjectiveVideoHeight / 2;
    EXPECT_LT(objectiveBottom, 400);
    EXPECT_LE(DemoHUDSection::kCloudsHeight, 2);
}

// Every glyph of the layout has ink, and the ink ends before the next
// glyph's can start (the advance the font layer gives the character plus the
// next cell's keyed margin), so neighbours do not overlap.
TEST_F(DemoPictures, FontGlyphsFitTheirAdvance) {
    for (const char* path : {"./data/gfx/Common/Fonts/ClueFont.png", "./data/gfx/Common/Fonts/SmallFont.png"}) {
        SCOPED_TRACE(path);
        const Image font = Picture(path);
        ASSERT_GT(font.width, 0);
        const int cellW = font.width / 16, cellH = font.height / 8;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 16; ++column) {
                const char ch = DemoFontSection::CellCharacter(column, row);
                int inkRight = -1;
                for (int y = row * cellH; y < (row + 1) * cellH; ++y) {
                    for (int x = column * cellW; x < (column + 1) * cellW; ++x) {
                        if (font.texels[static_cast<size_t>(y) * font.width + x] >> 24) {
                            inkRight = std::max(inkRight, x - column * cellW);
                        }
                    }
                }
                if (ch == '\0' || ch == ' ') {
                    EXPECT_EQ(inkRight, -1) << "cell " << column << "," << row;
                    continue;
                }
                EXPECT_GE(inkRight, 0) << "no ink for '" << ch << "'";
                const float factor = DemoFontSection::AdvanceFactor(ch);
                if (factor > 0.05f) {
                    EXPECT_LT(inkRight, static_cast<int>(factor * static_cast<float>(cellW) * 0.48f) + 1 +
                                            DemoFontSection::kCellMargin)
                        << "'" << ch << "'";
                }
            }
        }
    }
}

// Every cell of every demo font keeps its outer two rows and columns keyed
// (alpha 0): a linearly filtered quad drawn up to its cell's edge samples no
// neighbouring glyph.
TEST_F(DemoPictures, FontCellsKeepAKeyedMarginOfTwoTexels) {
    for (const char* path : {"./data/gfx/Common/Fonts/ClueFont.png", "./data/gfx/Common/Fonts/SmallFont.png",
                             "./data/gfx/Common/Fonts/CaseFileHeadingFont.png",
                             "./data/gfx/Common/Fonts/CaseFileNormalFont.png"}) {
        SCOPED_TRACE(path);
        const Image font = Picture(path);
        ASSERT_GT(font.width, 0);
        const int cellW = font.width / 16, cellH = font.height / 8;
        const int margin = DemoFontSection::kCellMargin;
        ASSERT_GE(margin, 2);
        int inked = 0;
        for (int y = 0; y < font.height; ++y) {
            for (int x = 0; x < font.width; ++x) {
                const int cx = x % cellW, cy = y % cellH;
                const bool edge = cx < margin || cx >= cellW - margin || cy < margin || cy >= cellH - margin;
                const uint32_t alpha = font.texels[static_cast<size_t>(y) * font.width + x] >> 24;
                if (edge) {
                    ASSERT_EQ(alpha, 0u) << "cell " << x / cellW << "," << y / cellH << " texel " << cx << "," << cy;
                }
                inked += alpha != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 0);
    }
}

// The bar's book opens the town map (the journal opens from the scenes):
// both its cells, at rest and highlighted, carry the words "TOWN" and "MAP"
// on its label, letter for letter as the demo's letters draw them.
TEST_F(DemoPictures, TheBarsBookSaysItOpensTheMap) {
    const Image upper = Picture("./data/gfx/Common/UI/HudUpper.png");
    ASSERT_EQ(upper.width, 1024);
    constexpr uint32_t kPaper = 0xFFE8D8B0u;
    auto labelInk = [](const Image& image, int left) {
        std::vector<bool> ink;
        for (int y = 28; y < 58; ++y) {
            for (int x = left + 50; x < left + 118; ++x) ink.push_back(image.texels[static_cast<size_t>(y) * image.width + x] != kPaper);
        }
        return ink;
    };
    auto written = [&](int left, const char* first, const char* second) {
        DemoDataPicture label(1024, 150);
        label.Fill(left + 50, 28, 68, 30, kPaper);
        label.Text(left + 84 - DemoDataPicture::TextWidth(first, 1) / 2, 32, 1, first, 0xFF000000u);
        label.Text(left + 84 - DemoDataPicture::TextWidth(second, 1) / 2, 45, 1, second, 0xFF000000u);
        return labelInk(label.GetImage(), left);
    };
    for (int left : {350, 500}) {
        SCOPED_TRACE(left);
        const std::vector<bool> ink = labelInk(upper, left);
        EXPECT_EQ(ink, written(left, "TOWN", "MAP"));
        EXPECT_NE(ink, written(left, "CASE", "FILE"));
    }
}

}  // namespace

namespace {

// The journal's page buttons (previous at (400, 680)-(500, 740), next at
// (524, 680)-(624, 740)) are drawn on its elements' layer, below the page
// the tabs lie on, each tab's picture and the entries' pictures: all of
// them keep clear of the buttons, which show whole.
TEST_F(DemoPictures, TheJournalsPagesLeaveItsPageButtonsInSight) {
    struct Rect {
        int x0, y0, x1, y1;
    };
    const Rect buttons[] = {{400, 680, 500, 740}, {524, 680, 624, 740}};
    for (const char* path : {"./data/gfx/CaseFile/TabBase.png", "./data/gfx/CaseFile/Summary.png",
                             "./data/gfx/CaseFile/PostMortem.png", "./data/gfx/CaseFile/Observations.png",
                             "./data/gfx/CaseFile/ActiveTasks.png", "./data/gfx/CaseFile/MrsEdward.png",
                             "./data/gfx/CaseFile/Butler.png", "./data/gfx/CaseFile/Secretary.png",
                             "./data/gfx/CaseFile/Maid.png", "./data/gfx/CaseFile/Physician.png"}) {
        const Image page = Picture(path);
        ASSERT_EQ(page.width, 1024) << path;
        ASSERT_EQ(page.height, 768) << path;
        for (const Rect& b : buttons) EXPECT_EQ(InkIn(page, b.x0, b.y0, b.x1, b.y1), 0) << path << " at x " << b.x0;
    }
    // The page still lies around the buttons.
    const Image base = Picture("./data/gfx/CaseFile/TabBase.png");
    EXPECT_EQ(InkIn(base, 44, 124, 896, 668), 852 * 544);
    // An entry's picture shown second on a page, at (40, 500)-(890, 700).
    int entries = 0;
    for (const CaseFileEntry& entry : CaseFile::ReadEntries(Text(DemoCaseFileSection::kEntriesPath))) {
        const Box ink = InkOnScreen(Picture(entry.picture), Whole(40, 500, 890, 700));
        ASSERT_FALSE(ink.Empty()) << entry.picture;
        for (const Rect& b : buttons) {
            EXPECT_FALSE(ink.Meets(static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                                   static_cast<float>(b.y1)))
                << entry.picture << " ends at y " << ink.bottom;
        }
        ++entries;
    }
    EXPECT_GT(entries, 0);
}

}  // namespace
