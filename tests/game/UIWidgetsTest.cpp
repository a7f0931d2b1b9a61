/*
 * Checks the single widgets on a canvas: how words wrap, where texts and banners stand, how
 * banners and windows fade, and how buttons choose cells, shine and run their callbacks. Most
 * tests read the numbers a widget left in its layers, such as corners, texture coordinates and
 * alpha, after a counted number of updates with step 1. The last two draw a frame and look at
 * pixels, for which the sheet is painted in plain colours. Exact figures rest on the test font's
 * measures and on the step sizes, so a change to either shifts many expectations at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIMessage.h"
#include "game/ui/UIText.h"
#include "game/ui/UIWindow.h"
#include "tests/support/LayerTestScene.h"
#include "tests/support/UICanvasScene.h"

namespace {

// Lives in an unnamed namespace, so it does not clash with a counter of the same name in another
// test source. SetUp clears it for each test.
int g_runs = 0;
void CountRun() { ++g_runs; }

// Colours are alpha, red, green, blue from the top byte down. Any two of them differ by far more
// than the distance of 8 that Near lets pass.
constexpr uint32_t kPanelBlue = 0xFF2040C0u;
constexpr uint32_t kButtonRed = 0xFFC02020u;
constexpr uint32_t kHoverGreen = 0xFF20C020u;
constexpr uint32_t kShineWhite = 0xFFFFFFFFu;
constexpr uint32_t kBackground = 0xFF101010u;

// A 1024 x 1024 UI sheet with every cell a solid colour of its own: the
// medium button red, its hovered cell green, the medium panel blue, the
// shine strip white, every other cell grey.
Image CellSheet() {
    // Starts fully transparent, so texels outside the painted cells show nothing.
    Image sheet = LayerTestScene::Solid(1024, 1024, 0x00000000u);
    auto fill = [&](float u0, float v0, float u1, float v1, uint32_t argb) {
        // Both ends are cut to whole texels and the far one is left out: u from 0.073 to 0.268
        // covers the columns 74 to 273.
        for (int y = static_cast<int>(v0 * 1024); y < static_cast<int>(v1 * 1024); ++y) {
            for (int x = static_cast<int>(u0 * 1024); x < static_cast<int>(u1 * 1024); ++x) {
                sheet.texels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] = argb;
            }
        }
    };
    // Grey goes on first for every number that has a cell; the special colours must follow, or the
    // grey would cover them.
    for (int cell = 1; cell <= 28; ++cell) {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        if (UICanvas::GetSheetCell(cell, u0, v0, u1, v1)) fill(u0, v0, u1, v1, 0xFF808080u);
    }
    // The rectangles repeat those of the cells 2, 16 and 27, so CellOf and the pixel tests speak
    // of the same areas.
    fill(0.073f, 0.0f, 0.268f, 0.078f, kButtonRed);
    fill(0.073f, 0.078f, 0.268f, 0.156f, kHoverGreen);
    fill(0.561f, 0.0f, 0.976f, 0.391f, kPanelBlue);
    // Not one of the numbered cells: the strip is the block of 32 x 80 texels in the bottom right
    // corner of the sheet.
    fill(0.96875f, 0.921875f, 1.0f, 1.0f, kShineWhite);
    return sheet;
}

// The canvas's surroundings with the cell sheet, a HUD canvas and a scene
// canvas on them, and the bare Game singleton, whose frame runs a queued
// callback.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_ = std::make_unique<UICanvasScene>(CellSheet(), LayerTestScene::Solid(1024, 768, 0xFFE0C080u));
        ASSERT_TRUE(ui_->Ready()) << ui_->Problem();
        // The hud canvas is needed even by tests that never touch it, since banners shown on the
        // scene canvas put their background on its message layer.
        hud_ = std::make_unique<UICanvas>(&ui_->Manager());
        hud_->Init("GAMEHUD", "Hud", UICanvas::kLevelSheet, UICanvas::kFontImage, 900, 512, 512);
        canvas_ = std::make_unique<UICanvas>(&ui_->Manager());
        canvas_->Init("LEVEL", "Scene", UICanvas::kLevelSheet, UICanvas::kFontImage, 100, 512, 512);
        ASSERT_NE(canvas_->GetFontLayer(), nullptr);
        ASSERT_NE(canvas_->GetSpriteLayer(), nullptr);
        g_runs = 0;
    }
    void TearDown() override {
        // Both canvases go before ui_, whose layer manager they were built on.
        canvas_.reset();
        hud_.reset();
        Game::DeleteGame();
        ui_.reset();
    }
    const Mouse& PointerAt(int x, int y) { return ui_->PointerAt(x, y); }
    void MoveTo(int x, int y) { canvas_->OnMouseMove(PointerAt(x, y), 0, 0); }
    int PressAt(int x, int y) { return canvas_->OnLeftButton(PointerAt(x, y), 1); }
    // One canvas update at dt 1, then a game frame (which runs a queued callback).
    void Tick() {
        // The update must come first, so that a callback it queues runs in the frame of the same
        // Tick.
        canvas_->Update(1.0f);
        Game::Instance()->Frame();
    }
    // The caller vouches for the type; nothing here checks the kind. The reference is good until
    // the update that deletes the element.
    template <typename T>
    T& Widget(int id) {
        UIElement* element = canvas_->Find(id);
        EXPECT_NE(element, nullptr);
        return *static_cast<T*>(element);
    }
    FontLayer& Font() { return *canvas_->GetFontLayer(); }
    Layer& Sprites() { return *canvas_->GetSpriteLayer(); }
    // True when the quad's stored corners are those of the rectangle, as the
    // layer would store a quad added there.
    ::testing::AssertionResult QuadAt(Layer& layer, int quad, float left, float top, float right,
                                      float bottom) {
        const LayerVertex* v = layer.FindQuadVertices(quad);
        if (v == nullptr) return ::testing::AssertionFailure() << "no quad " << quad;
        // A second quad goes through the layer's own conversion of coordinates, so the test need
        // not repeat that sum.
        const int reference = layer.AddQuad(left, top, right, bottom, 0, 0, 1, 1, 0);
        const LayerVertex* r = layer.FindQuadVertices(reference);
        bool same = true;
        // A quad is six vertices, two triangles; all are compared, and the vertices 0 and 4 serve
        // as opposite corners in the message.
        for (int i = 0; i < 6; ++i) same = same && v[i].x == r[i].x && v[i].y == r[i].y;
        const float x0 = v[0].x, y0 = v[0].y, x4 = v[4].x, y4 = v[4].y;
        // The reference quad must not stay behind, or it would be drawn and counted with the
        // widget's own.
        layer.RemoveQuad(reference);
        if (same) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "quad at (" << x0 << ", " << y0 << ")-(" << x4 << ", " << y4 << ")";
    }
    // The cell a quad's texture corners show, or -1.
    static int CellOf(const Layer& layer, int quad) {
        const LayerVertex* v = layer.FindQuadVertices(quad);
        if (v == nullptr) return -1;
        // Numbers without a cell are skipped by the false from GetSheetCell. The layer stores
        // scaled coordinates, so the cell's corners are scaled the same way before the exact
        // comparison.
        for (int cell = 1; cell <= 28; ++cell) {
            float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
            if (UICanvas::GetSheetCell(cell, u0, v0, u1, v1) && v[0].u == u0 * layer.GetUScale() &&
                v[0].v == v0 * layer.GetVScale() && v[4].u == u1 * layer.GetUScale() &&
                v[4].v == v1 * layer.GetVScale()) {
                return cell;
            }
        }
        // The quad exists but shows none of the cells; -1 is kept for a quad that does not exist.
        return 0;
    }
    static unsigned AlphaOf(const Layer& layer, int quad) {
        const LayerVertex* v = layer.FindQuadVertices(quad);
        // A real alpha is 0 to 255, so 999 fails every comparison when the quad is missing.
        return v == nullptr ? 999u : v[0].colour >> 24;
    }
    std::vector<std::string> LinesOf(const std::string& text, int limit) {
        std::vector<std::string> lines;
        // Calls the wrapping directly, without placing a widget.
        for (const auto& line : UIElement::WrapWords(Font(), text, limit)) lines.push_back(line.text);
        return lines;
    }

    void AddBackground() {
        Layer* back = ui_->Layers().AddPictureLayer("BACK", "Back", LayerTestScene::Solid(64, 64, kBackground));
        ASSERT_NE(back, nullptr);
        // Covers the whole 1024 x 768 picture; at depth 0 it lies behind the canvases at 100 and
        // 900, so every bare pixel has a known colour.
        back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        ui_->Layers().Manager().SetLayerDepth("BACK", "Back", 0);
    }
    bool Capture() {
        // Near and InkIn look at the stored picture, so a change on the canvas shows only after
        // another Capture.
        ui_->Layers().Frame();
        return ui_->Layers().Capture(shot_) && shot_.width == 1024 && shot_.height == 768;
    }
    bool Near(int x, int y, uint32_t want) const {
        return LayerTestScene::ColourDistance(LayerTestScene::PixelAt(shot_, x, y), want) <= 8;
    }
    // Whether any pixel of the area is (nearly) white ink.
    bool InkIn(int x0, int x1, int y0, int y1) const {
        // The far edges are left out. White is also the colour of the shine strips, so the area
        // asked about must hold no button with a running shine.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Near(x, y, kShineWhite)) return true;
            }
        }
        return false;
    }

    std::unique_ptr<UICanvasScene> ui_;
    Image shot_;
    std::unique_ptr<UICanvas> hud_;
    std::unique_ptr<UICanvas> canvas_;
};

using Lines = std::vector<std::string>;

// With the 512-pixel font (32-pixel cells): 'a' and 'b' measure 10, 'm' 16,
// the space 8, '.' 8.
TEST_F(WidgetTest, WordWrapKeepsLeadingSpacesInTheMeasure) {
    // Eight letters of 10 and a space of 8 make 88. The limits below rest on this figure, so a
    // different font stops the test here.
    ASSERT_EQ(Font().MeasureText("aaaa bbbb"), 88);
    struct Case {
        const char* text;
        int limit;
        Lines lines;
    };
    // Widths of 87 and 88 stand on either side of the exact fit. For "aa bb cc dd" at 50, "aa bb"
    // takes 48; " cc" and " dd" take 28 each, together 56, and part again. At 56 they share a
    // line.
    const Case cases[] = {
        {"aaaa bbbb", 100, {"aaaa bbbb"}},
        {"aaaa bbbb", 88, {"aaaa bbbb"}},
        {"aaaa bbbb", 87, {"aaaa", "bbbb"}},
        {"aaaa bbbb", 40, {"aaaa", "bbbb"}},
        // A first word too wide leaves an empty first line.
        {"aaaaaaaa bb", 50, {"", "aaaaaaaa", "bb"}},
        {"aaaa", 39, {"", "aaaa"}},
        // The next line's leading space counts: " cc dd" is 56 wide.
        {"aa bb cc dd", 50, {"aa bb", "cc", "dd"}},
        {"aa bb cc dd", 56, {"aa bb", "cc dd"}},
        // A lone space is a word of its own and becomes an empty line.
        {"aa  bb", 20, {"aa", "", "bb"}},
        {" aa", 100, {"aa"}},
        {"a", 100, {"a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesOf(c.text, c.limit), c.lines) << c.text << " / " << c.limit;
    }
}

TEST_F(WidgetTest, TextLinesStandALineHeightApartAndDropPastFifty) {
    const int lineHeight = Font().GetLineHeight();
    ASSERT_EQ(lineHeight, 39);
    const int two = canvas_->AddText(100, 200, 60, 0, "aaaa bbbb");
    // At a width of 60, "aaaa" takes 40 and " bbbb" would bring it to 88, so the text breaks into
    // two lines, at y 200 and 200 + 39.
    const UIText& text = Widget<UIText>(two);
    ASSERT_EQ(text.GetLineTexts().size(), 2u);
    EXPECT_EQ(Font().GetTextX(text.GetLineTexts()[0]), 100.0f);
    EXPECT_EQ(Font().GetTextY(text.GetLineTexts()[0]), 200.0f);
    EXPECT_EQ(Font().GetTextY(text.GetLineTexts()[1]), 239.0f);

    // The empty first line places nothing but takes its row.
    const UIText& wide = Widget<UIText>(canvas_->AddText(100, 300, 50, 0, "aaaaaaaa bb"));
    // Rows and placed texts differ: the empty first row counts at y 300, and the two words stand
    // at 339 and 378.
    EXPECT_EQ(wide.GetLineCount(), 3);
    ASSERT_EQ(wide.GetLineTexts().size(), 2u);
    EXPECT_EQ(Font().GetTextY(wide.GetLineTexts()[0]), 339.0f);
    EXPECT_EQ(Font().GetTextY(wide.GetLineTexts()[1]), 378.0f);

    // Sixty one-word lines, far past any fixed buffer: fifty are kept.
    std::string many = "ab";
    for (int i = 1; i < 60; ++i) many += " ab";
    std::string huge;
    // Joins the 60 words 120 times over, 7200 in all. "ab" is 20 wide and a following " ab" 28, so
    // at a width of 25 each word needs a line of its own.
    for (int i = 0; i < 120; ++i) huge += many + " ";
    const UIText& capped = Widget<UIText>(canvas_->AddText(0, 0, 25, 0, huge));
    EXPECT_EQ(capped.GetLineCount(), UIText::kMaxLines);
    EXPECT_EQ(capped.GetLineTexts().size(), 50u);

    // Removal takes every line away.
    const int before = Font().GetTextCount();
    canvas_->Remove(two);
    canvas_->Update(1.0f);
    // The removed text had two lines, each a text of its own on the font layer.
    EXPECT_EQ(Font().GetTextCount(), before - 2);
    // With that element gone, position 0 holds the three-row text, and an alpha of 0 is accepted
    // for it.
    EXPECT_EQ(canvas_->SetTextAlpha(canvas_->GetAt(0)->GetId(), 0.0f), 1);
}

TEST_F(WidgetTest, BannerTextsGetTheirFullStop) {
    struct Case {
        bool timed;
        const char* text;
        const char* shown;
    };
    // A text ending in a stop, a question mark or an exclamation mark is left alone. The two kinds
    // part on a trailing space: the timed banner leaves "Wait " as it is, the persistent one shows
    // "Wait .".
    const Case cases[] = {
        {true, "Plain", "Plain."},       {false, "Plain", "Plain."},
        {true, "Done.", "Done."},        {false, "Why?", "Why?"},
        {true, "Go!", "Go!"},            {true, "Wait ", "Wait "},
        {false, "Wait ", "Wait ."},
    };
    for (const Case& c : cases) {
        const int id = c.timed ? canvas_->ShowTimedMessage(c.text, 4.0f) : canvas_->ShowMessage(c.text);
        EXPECT_EQ(Widget<UIMessage>(id).GetShownText(), c.shown) << c.text;
    }
}

TEST_F(WidgetTest, BannerLinesAreCentredAndTheOnlyLineSitsLower) {
    const float lineHeight = static_cast<float>(Font().GetLineHeight());
    // One word: one line, 12 pixels below the first line of a longer banner.
    const UIMessage& one = Widget<UIMessage>(canvas_->ShowTimedMessage("Hello", 4.0f));
    ASSERT_EQ(one.GetLineTexts().size(), 1u);
    // Measured with the full stop, because the banner adds it before it wraps and centres.
    const int width = Font().MeasureText("Hello.");
    EXPECT_EQ(Font().GetTextX(one.GetLineTexts()[0]), static_cast<float>(1024 - width) * 0.5f);
    EXPECT_EQ(Font().GetTextY(one.GetLineTexts()[0]), 27.0f);

    // Five words of 160 pixels: 832 wide, past the timed banner's 830 but
    // within the persistent one's 850.
    const std::string word = "mmmmmmmmmm";
    // Five times 160 and four spaces of 8 make 832, or 840 with the added full stop: too wide for
    // 830, within 850.
    const std::string five = word + " " + word + " " + word + " " + word + " " + word;
    const UIMessage& timed = Widget<UIMessage>(canvas_->ShowTimedMessage(five, 4.0f));
    ASSERT_EQ(timed.GetLineTexts().size(), 2u);
    // Four words and three spaces make 664. A line that is not the last stands 20 to the left of
    // the centre: (1024 - 664) / 2 - 20 = 160.
    EXPECT_EQ(Font().GetTextX(timed.GetLineTexts()[0]), (1024.0f - 664.0f) * 0.5f - 20.0f);
    EXPECT_EQ(Font().GetTextY(timed.GetLineTexts()[0]), 15.0f);
    // The last line is truly centred. It measures 168, one word and the full stop; the space it
    // was broken at is not counted.
    EXPECT_EQ(Font().GetTextX(timed.GetLineTexts()[1]), (1024.0f - 168.0f) * 0.5f);
    EXPECT_EQ(Font().GetTextY(timed.GetLineTexts()[1]), 15.0f + 0.8f * lineHeight * 1.0f);

    const UIMessage& persistent = Widget<UIMessage>(canvas_->ShowMessage(five));
    ASSERT_EQ(persistent.GetLineTexts().size(), 1u);
    // As the only line it is also the last, so it has no shift: (1024 - 840) / 2 = 92.
    EXPECT_EQ(Font().GetTextX(persistent.GetLineTexts()[0]), (1024.0f - 840.0f) * 0.5f);

    // Thirty words make eight lines; five are kept, none of them the last.
    std::string thirty = word;
    for (int i = 1; i < 30; ++i) thirty += " " + word;
    const UIMessage& capped = Widget<UIMessage>(canvas_->ShowTimedMessage(thirty, 4.0f));
    // Four words fit a line, so thirty need eight; the cap drops the last three.
    EXPECT_EQ(capped.GetLineCount(), UIMessage::kMaxLines);
    ASSERT_EQ(capped.GetLineTexts().size(), 5u);
    EXPECT_EQ(Font().GetTextY(capped.GetLineTexts()[4]), 15.0f + 0.8f * lineHeight * 4.0f);
    // The shift goes by the whole text, not by what is kept: the fifth line is the bottom one
    // shown, but more followed it, so it still stands 20 to the left.
    EXPECT_EQ(Font().GetTextX(capped.GetLineTexts()[4]), (1024.0f - 664.0f) * 0.5f - 20.0f);
}

TEST_F(WidgetTest, BannerBackgroundsLieOnTheHudLayerOnly) {
    Layer* hudLayer = ui_->Layers().Manager().FindLayer("GAMEHUD", "UIMessageLayer");
    ASSERT_NE(hudLayer, nullptr);
    const UIMessage& shown = Widget<UIMessage>(canvas_->ShowTimedMessage("Over the hud", 1.5f));
    EXPECT_TRUE(QuadAt(*hudLayer, shown.GetBackgroundQuad(), 0, 0, 1024, 110));
    // Vertex 4 is a bottom corner. The banner is 110 high and shows the top 110 of the picture's
    // 768 rows instead of squeezing the whole picture in.
    EXPECT_EQ(hudLayer->FindQuadVertices(shown.GetBackgroundQuad())[4].v, 110.0f / 768.0f * hudLayer->GetVScale());
    Layer* own = ui_->Layers().Manager().FindLayer("LEVEL", "UIMessageLayer");
    ASSERT_NE(own, nullptr);
    // The scene canvas has a message layer of its own, which must stay without a single quad.
    EXPECT_EQ(own->GetSlotCount(), 0);

    // Without the hud's layer a banner has no background.
    hud_.reset();
    const UIMessage& bare = Widget<UIMessage>(canvas_->ShowMessage("No background"));
    EXPECT_EQ(bare.GetBackgroundQuad(), -1);
    EXPECT_EQ(bare.GetLineTexts().size(), 1u);
}

// The level climbs 1.2 an update, 0.9 after the first, and is held at 20 by the 17th. The 18th
// only turns the direction; from then on 0.1 goes at each update, so 189 updates later, at the
// 207th, it is about 1.1. Alpha is the level times 255, cut to a whole number and at most 255, so
// the fade shows only once the level is below 1.
TEST_F(WidgetTest, TimedBannerRisesHoldsFadesAndGoes) {
    const int id = canvas_->ShowTimedMessage("Four time units", 4.0f);
    const UIMessage& message = Widget<UIMessage>(id);
    Layer& background = *canvas_->GetMessageLayer();
    const int quad = message.GetBackgroundQuad();
    const int firstLine = message.GetLineTexts().at(0);
    struct Seen {
        int update;
        float level;
        unsigned alpha;
        bool rising;
    };
    // Figures of single-precision steps at dt 1: +1.2 to 20, then -0.1.
    const Seen expected[] = {
        {1, 0.9f, 229, true},      {2, 2.1f, 255, true},  {17, 20.0f, 255, true},
        {18, 20.0f, 255, false},   {207, 1.09996f, 255, false}, {208, 0.99996f, 254, false},
        {217, 0.09996f, 25, false}, {218, 0.0f, 0, false},
    };
    size_t next = 0;
    for (int update = 1; update <= 218; ++update) {
        canvas_->Update(1.0f);
        // The rows are in order of update, so one index walks along them and the updates between
        // are only stepped through.
        if (next < std::size(expected) && expected[next].update == update) {
            const Seen& s = expected[next++];
            EXPECT_NEAR(message.GetLevel(), s.level, 1e-4f) << update;
            EXPECT_EQ(AlphaOf(background, quad), s.alpha) << update;
            EXPECT_EQ(message.IsRising(), s.rising) << update;
            // The text must fade in step with its background, so its first quad is held to the
            // same alpha.
            EXPECT_EQ(Font().FindQuadVertices(Font().GetTextQuads(firstLine)->at(0))[0].colour >> 24, s.alpha);
        }
        ASSERT_TRUE(canvas_->Contains(id)) << update;
    }
    // Level 0: this update marks it dead and takes its lines; the next deletes it.
    canvas_->Update(1.0f);
    // The object still exists here, as marking and deleting are two updates apart from each other;
    // the background also stays until the deletion.
    EXPECT_TRUE(message.IsDead());
    EXPECT_EQ(Font().GetTextQuads(firstLine), nullptr);
    EXPECT_NE(background.FindQuadVertices(quad), nullptr);
    // After this update message refers to a deleted object, so only the saved id and quad number
    // are used.
    canvas_->Update(1.0f);
    EXPECT_FALSE(canvas_->Contains(id));
    EXPECT_EQ(background.FindQuadVertices(quad), nullptr);
}

TEST_F(WidgetTest, PersistentBannerHoldsAndReportsIt) {
    const int id = canvas_->ShowMessage("Stays");
    UIMessage& message = Widget<UIMessage>(id);
    const float levels[] = {0.9f, 2.1f, 3.0f, 3.0f};
    for (float level : levels) {
        // Calls the widget itself, not the canvas, to see the return value: 0 while rising and at
        // the turn, 1 once it holds or sinks.
        EXPECT_EQ(message.Update(1.0f), 0);
        // The third step would give 3.3 but stops at 3; the fourth update turns the direction and
        // leaves the level alone.
        EXPECT_NEAR(message.GetLevel(), level, 1e-5f);
    }
    EXPECT_FALSE(message.IsRising());
    for (int i = 0; i < 500; ++i) ASSERT_EQ(message.Update(1.0f), 1);
    // The level sinks from 3 and stops at exactly 1, the lowest level with full alpha. However
    // long it runs, the banner neither fades nor dies.
    EXPECT_EQ(message.GetLevel(), 1.0f);
    EXPECT_FALSE(message.IsDead());
    EXPECT_EQ(AlphaOf(*canvas_->GetMessageLayer(), message.GetBackgroundQuad()), 255u);
}

TEST_F(WidgetTest, WindowsFadeInOverTwentyFiveUpdates) {
    const int id = canvas_->AddWindow(100, 100, 400, 300, 0, "MEDIUM");
    const UIWindow& window = Widget<UIWindow>(id);
    EXPECT_EQ(CellOf(Sprites(), window.GetPanelQuad()), 27);
    EXPECT_TRUE(QuadAt(Sprites(), window.GetPanelQuad(), 100, 100, 500, 400));
    // A window starts at fade 0 and gains 0.04 an update, so it needs 25 of them to be solid.
    EXPECT_EQ(window.GetFade(), 0.0f);
    canvas_->Update(1.0f);
    EXPECT_EQ(AlphaOf(Sprites(), window.GetPanelQuad()), 10u);  // trunc(0.04 x 255)
    for (int update = 2; update <= 24; ++update) canvas_->Update(1.0f);
    // After 24 updates the fade is about 0.96; the next one must bring it to exactly 1.
    EXPECT_LT(window.GetFade(), 1.0f);
    canvas_->Update(1.0f);
    EXPECT_EQ(window.GetFade(), 1.0f);
    EXPECT_EQ(AlphaOf(Sprites(), window.GetPanelQuad()), 255u);

    EXPECT_EQ(CellOf(Sprites(), Widget<UIWindow>(canvas_->AddWindow(0, 0, 10, 10, 0, "SMALL")).GetPanelQuad()), 26);
    EXPECT_EQ(CellOf(Sprites(), Widget<UIWindow>(canvas_->AddWindow(0, 0, 10, 10, 0, "LARGE")).GetPanelQuad()), 28);
    // Saved first, since the update after Remove deletes the window and ends the reference.
    const int panel = window.GetPanelQuad();
    canvas_->Remove(id);
    canvas_->Update(1.0f);
    EXPECT_EQ(Sprites().FindQuadVertices(panel), nullptr);
}

TEST_F(WidgetTest, StylesChooseCellsQuadsAndLabels) {
    struct Case {
        const char* style;
        int normal, hovered;  // 0: no sheet quad
        bool label;
        float labelX, labelY;  // relative to the button
    };
    // "Hi" measures 19: a 150-wide button centres it at -5 + 131 / 2 = 60.
    const Case cases[] = {
        {"SMALL", 1, 15, true, 60, 15},  {"MEDIUM", 2, 16, true, 60, 15},
        {"LARGE", 3, 17, true, 60, 15},  {"CLOSE", 4, 18, true, 33, 13},
        {"ROUND", 0, 0, true, 33, 13},   {"TICK", 7, 7, false, 0, 0},
        {"QUESTIONMARK", 8, 9, false, 0, 0},
    };
    ASSERT_EQ(Font().MeasureText("Hi"), 19);
    for (const Case& c : cases) {
        // Each style gets a canvas with layers named after it, so no quads or texts of another
        // style are on them.
        auto canvas = std::make_unique<UICanvas>(&ui_->Layers().Manager());
        canvas->Init("STYLE", c.style, UICanvas::kLevelSheet, UICanvas::kFontImage, 100, 512, 512);
        const int id = canvas->AddButton(100, 100, 150, 50, "Hi", c.style, &CountRun, 7);
        auto& button = *static_cast<UIButton*>(canvas->Find(id));
        Layer& sprites = *canvas->GetSpriteLayer();
        EXPECT_EQ(button.GetUserValue(), 7);
        if (c.normal == 0) {
            EXPECT_EQ(button.GetSheetQuad(), -1) << c.style;
        } else {
            EXPECT_EQ(CellOf(sprites, button.GetSheetQuad()), c.normal) << c.style;
            EXPECT_TRUE(QuadAt(sprites, button.GetSheetQuad(), 100, 100, 250, 150)) << c.style;
        }
        EXPECT_EQ(button.HasLabel(), c.label) << c.style;
        if (c.label) {
            EXPECT_EQ(canvas->GetFontLayer()->GetTextX(button.GetLabelText()), 100 + c.labelX) << c.style;
            EXPECT_EQ(canvas->GetFontLayer()->GetTextY(button.GetLabelText()), 100 + c.labelY) << c.style;
        }
        // (175, 125) is the middle of the button, which spans 100 to 250 and 100 to 150.
        canvas->OnMouseMove(PointerAt(175, 125), 0, 0);
        EXPECT_TRUE(button.IsHovered());
        // The round style has no sheet quad to change, but it must still notice the pointer.
        if (c.normal != 0) {
            EXPECT_EQ(CellOf(sprites, button.GetSheetQuad()), c.hovered) << c.style;
        }
        canvas->OnMouseMove(PointerAt(10, 10), 0, 0);
        EXPECT_FALSE(button.IsHovered());
        if (c.normal != 0) {
            EXPECT_EQ(CellOf(sprites, button.GetSheetQuad()), c.normal) << c.style;
        }
        // The shine strips come for every style, the round one included.
        EXPECT_EQ(button.GetShineState(), UIButton::kShineHover);
        // The pointer has left, but the shine already started goes on: leaving does not remove the
        // strips, and no update has moved them yet.
        EXPECT_NE(sprites.FindQuadVertices(button.GetShineQuadLeft()), nullptr) << c.style;
    }
}

TEST_F(WidgetTest, LabelCentringTruncatesTowardZero) {
    // (10 - 19) / 2 is -4, not -5.
    const UIButton& narrow = Widget<UIButton>(canvas_->AddButton(200, 100, 10, 50, "Hi", "SMALL", &CountRun, 0));
    // The label hangs out on the left, at x 191: a label wider than its button is not moved back
    // to the edge.
    EXPECT_EQ(Font().GetTextX(narrow.GetLabelText()), 200.0f - 5.0f - 4.0f);
    EXPECT_FALSE(Widget<UIButton>(canvas_->AddButton(0, 0, 10, 10, "", "MEDIUM", &CountRun, 0)).HasLabel());
}

TEST_F(WidgetTest, PressesCountOnlyStrictlyInside) {
    canvas_->AddButton(100, 100, 150, 50, "Edge", "MEDIUM", &CountRun, 0);
    struct Case {
        int x, y, taken;
    };
    // One coordinate walks across an edge while the other stays well inside. With x from 100 to
    // 250, both 100 and 250 miss and 101 and 249 hit; the same holds for y at 100 and 150.
    const Case cases[] = {{100, 120, 0}, {101, 120, 1}, {249, 120, 1}, {250, 120, 0},
                          {150, 100, 0}, {150, 101, 1}, {150, 149, 1}, {150, 150, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PressAt(c.x, c.y), c.taken) << c.x << ", " << c.y;
    }
    EXPECT_EQ(canvas_->OnLeftButton(PointerAt(150, 120), 0), 0);  // a release
}

TEST_F(WidgetTest, HoverShineRunsOutPastAThirdOfTheWidth) {
    const int id = canvas_->AddButton(100, 100, 150, 50, "Shine", "MEDIUM", &CountRun, 0);
    const UIButton& button = Widget<UIButton>(id);
    MoveTo(150, 120);
    ASSERT_EQ(button.GetShineState(), UIButton::kShineHover);
    const int left = button.GetShineQuadLeft();
    const int right = button.GetShineQuadRight();
    // centre = 100 + (150 - 20) / 2 = 165; the strips stand offset either side.
    for (int update = 1; update <= 7; ++update) {
        Tick();
        // Each update moves the strips 7 further out: the left one stands at 158 after the first
        // and at 116 after the seventh, when the offset is 49 and still under 150 / 3 = 50.
        const float offset = 7.0f * static_cast<float>(update);
        ASSERT_EQ(button.GetShineState(), UIButton::kShineHover) << update;
        EXPECT_TRUE(QuadAt(Sprites(), left, 165 - offset, 100, 185 - offset, 150)) << update;
        EXPECT_TRUE(QuadAt(Sprites(), right, 165 + offset, 100, 185 + offset, 150)) << update;
        // The strip moves on the screen only; its piece of the sheet stays the same.
        EXPECT_EQ(Sprites().FindQuadVertices(left)[0].u, UIButton::kShineULeft * Sprites().GetUScale());
    }
    Tick();  // 56 > 50
    EXPECT_EQ(button.GetShineState(), UIButton::kShineNone);
    EXPECT_EQ(Sprites().FindQuadVertices(left), nullptr);
    EXPECT_EQ(Sprites().FindQuadVertices(right), nullptr);
    // Running out after a mere hover must not run the callback, though the press shine ends in the
    // same state.
    EXPECT_EQ(g_runs, 0);
}

TEST_F(WidgetTest, PressShineQueuesTheCallbackOnceWhenItRunsOut) {
    const int id = canvas_->AddButton(100, 100, 150, 50, "Press", "MEDIUM", &CountRun, 0);
    const UIButton& button = Widget<UIButton>(id);
    MoveTo(150, 120);
    Tick();
    const int left = button.GetShineQuadLeft();
    ASSERT_EQ(PressAt(150, 120), 1);
    // The press takes over the hover shine's strips.
    EXPECT_EQ(button.GetShineQuadLeft(), left);
    // The press runs the other way, from a third of the width inwards, whatever offset the hover
    // had reached.
    EXPECT_EQ(button.GetShineOffset(), 50.0f);
    for (int update = 1; update <= 10; ++update) {
        Tick();
        // The tenth step lands on exactly 0, which is not yet the end: both strips stand on the
        // centre and the shine goes on for one more update.
        EXPECT_EQ(button.GetShineOffset(), 50.0f - 5.0f * static_cast<float>(update));
    }
    EXPECT_TRUE(QuadAt(Sprites(), left, 165, 100, 185, 150));
    EXPECT_EQ(g_runs, 0);
    // A plain update in place of Tick, so the moment between queueing and running can be seen.
    canvas_->Update(1.0f);  // below 0: the callback goes to the pending slot
    EXPECT_EQ(button.GetShineState(), UIButton::kShineNone);
    EXPECT_EQ(g_runs, 0);
    Game::Instance()->Frame();
    EXPECT_EQ(g_runs, 1);
    // Another thirty rounds show that neither the button nor the game runs the callback again.
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(g_runs, 1);
}

TEST_F(WidgetTest, PressShineStartsAtARealThirdOfTheWidth) {
    // 100 / 3 is 33.33 (not 33); the centre is 300 + 81 / 2 = 340.
    const UIButton& button = Widget<UIButton>(canvas_->AddButton(300, 100, 101, 50, "", "SMALL", &CountRun, 0));
    // Pressed without a move before it: a press needs no hover to start its shine.
    ASSERT_EQ(PressAt(350, 120), 1);
    EXPECT_EQ(button.GetShineOffset(), 101.0f / 3.0f);
    canvas_->Update(1.0f);
    // 101 / 3 is about 33.67, and one step of 5 leaves 28.67, so the left strip stands from about
    // 311.33 to 331.33. The centre is still cut to a whole number, 340.
    const float offset = 101.0f / 3.0f - 5.0f;
    EXPECT_TRUE(QuadAt(Sprites(), button.GetShineQuadLeft(), 340 - offset, 100, 360 - offset, 150));
    EXPECT_TRUE(QuadAt(Sprites(), button.GetShineQuadRight(), 340 + offset, 100, 360 + offset, 150));
}

TEST_F(WidgetTest, LeavingAndReenteringDuringThePressStillRunsTheCallbackOnce) {
    const int id = canvas_->AddButton(100, 100, 150, 50, "Again", "MEDIUM", &CountRun, 0);
    const UIButton& button = Widget<UIButton>(id);
    MoveTo(150, 120);
    ASSERT_EQ(PressAt(150, 120), 1);
    Tick();
    Tick();
    // Two steps into the press, with the offset at 40, the pointer goes out and comes back.
    MoveTo(10, 10);
    MoveTo(150, 120);  // the hover shine starts again over the press
    EXPECT_EQ(button.GetShineState(), UIButton::kShineHover);
    // The state now says hover, yet the callback must still come, and only once. Whether it is due
    // cannot be judged by the shine state alone.
    for (int i = 0; i < 40; ++i) Tick();
    EXPECT_EQ(button.GetShineState(), UIButton::kShineNone);
    EXPECT_EQ(g_runs, 1);
}

TEST_F(WidgetTest, DisabledButtonsShowNothingButStillTakePresses) {
    const int id = canvas_->AddButton(100, 100, 150, 50, "Off", "MEDIUM", &CountRun, 0);
    UIButton& button = Widget<UIButton>(id);
    button.SetEnabled(false);
    // The sheet quad's alpha is looked at after an update, both here and when the button is
    // enabled again.
    canvas_->Update(1.0f);
    EXPECT_EQ(AlphaOf(Sprites(), button.GetSheetQuad()), 0u);
    MoveTo(150, 120);
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(button.GetShineState(), UIButton::kShineNone);
    // The quad keeps its normal cell, 2, and does not go over to the hovered one, 16.
    EXPECT_EQ(CellOf(Sprites(), button.GetSheetQuad()), 2);
    ASSERT_EQ(PressAt(150, 120), 1);
    // The press shine runs from 50 to below 0 in 11 updates, so twelve rounds are enough for the
    // callback to run.
    for (int i = 0; i < 12; ++i) Tick();
    EXPECT_EQ(g_runs, 1);
    button.SetEnabled(true);
    canvas_->Update(1.0f);
    EXPECT_EQ(AlphaOf(Sprites(), button.GetSheetQuad()), 255u);
}

// The font layer refuses an empty line with 0, which is also the first
// text id of the process: a widget must not keep it and remove that text.
TEST_F(WidgetTest, EmptyLinesAndLabelsNeverTakeAnotherText) {
    // Makes the next text of the process get the id 0. Without the reset the id would depend on
    // the tests run before, and the mix-up could not show.
    FontLayer::ResetTextIdCounter();
    const int first = Font().AddText(600, 600, "first");
    ASSERT_EQ(first, 0);
    // Each of the three widgets has an empty line or label: here the first word is too wide for 50
    // and leaves an empty first row.
    const int text = canvas_->AddText(100, 300, 50, 0, "aaaaaaaa bb");
    const int button = canvas_->AddButton(100, 100, 150, 50, "", "MEDIUM", &CountRun, 0);
    const int banner = canvas_->ShowTimedMessage("mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", 1.5f);
    // The banner's one long word does not fit, so its first line is empty too: two lines counted,
    // but only one text kept.
    EXPECT_EQ(Widget<UIMessage>(banner).GetLineCount(), 2);
    EXPECT_EQ(Widget<UIMessage>(banner).GetLineTexts().size(), 1u);
    canvas_->Remove(text);
    canvas_->Remove(button);
    canvas_->Remove(banner);
    canvas_->Update(1.0f);
    EXPECT_NE(Font().GetTextQuads(first), nullptr);
    // Removing the widgets must take exactly their own texts and leave the one with id 0.
    EXPECT_EQ(Font().GetTextCount(), 1);
}

TEST_F(WidgetTest, RemovedButtonsTakeTheirQuadsAndLabel) {
    const int id = canvas_->AddButton(100, 100, 150, 50, "Gone", "MEDIUM", &CountRun, 0);
    const UIButton& button = Widget<UIButton>(id);
    // Starts the hover shine, so the button owns its two strips as well as its sheet quad when it
    // is removed.
    MoveTo(150, 120);
    // The numbers are copied out before the update, which deletes the button they are read from.
    const int quads[] = {button.GetSheetQuad(), button.GetShineQuadLeft(), button.GetShineQuadRight()};
    const int label = button.GetLabelText();
    canvas_->Remove(id);
    canvas_->Update(1.0f);
    for (int quad : quads) EXPECT_EQ(Sprites().FindQuadVertices(quad), nullptr);
    EXPECT_EQ(Font().GetTextQuads(label), nullptr);
}

// The real software device draws the canvas: a medium window with a button
// on it; hovering and pressing change what the button shows.
TEST_F(WidgetTest, DrawsWindowAndButtonCellsOnTheDevice) {
    AddBackground();
    canvas_->AddWindow(200, 150, 500, 400, 0, "MEDIUM");
    const int id = canvas_->AddButton(300, 400, 200, 60, "Go", "MEDIUM", &CountRun, 0);
    // Until the 25th update the window is partly transparent and the background would mix into the
    // blue.
    for (int i = 0; i < 25; ++i) canvas_->Update(1.0f);

    ASSERT_TRUE(Capture());
    // (100, 100) is outside the window, (650, 500) in it but right of the button, and (310, 410)
    // near the button's corner, clear of the label.
    EXPECT_TRUE(Near(100, 100, kBackground));
    EXPECT_TRUE(Near(650, 500, kPanelBlue));
    EXPECT_TRUE(Near(310, 410, kButtonRed));

    MoveTo(400, 430);
    // A third of 200 is 66.67, and ten steps of 7 pass it, so twelve updates leave no white strip
    // over the button.
    for (int i = 0; i < 12; ++i) canvas_->Update(1.0f);  // the hover shine runs out
    ASSERT_TRUE(Capture());
    EXPECT_TRUE(Near(310, 410, kHoverGreen));

    ASSERT_EQ(PressAt(400, 430), 1);
    canvas_->Update(1.0f);
    // Centre 390; the left strip stands at 390 - (66.67 - 5), 20 wide.
    ASSERT_TRUE(Capture());
    // The strip covers about x 328 to 348, so 338 is in its middle, while 310 is still bare button
    // and shows the hovered green.
    EXPECT_TRUE(Near(338, 440, kShineWhite));
    EXPECT_TRUE(Near(310, 440, kHoverGreen));
    // About 61.67 is left to run at 5 an update: 13 updates end the shine, and the frame in the
    // same Tick runs the callback.
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_EQ(g_runs, 1);
    ASSERT_TRUE(Capture());
    EXPECT_TRUE(Near(338, 440, kHoverGreen));
    MoveTo(10, 10);
    ASSERT_TRUE(Capture());
    // The button is red again without any update: the move itself changes the cell.
    EXPECT_TRUE(Near(310, 410, kButtonRed));
    EXPECT_TRUE(canvas_->Contains(id));
}

TEST_F(WidgetTest, DrawsAWrappedTextLineByLineOnTheDevice) {
    ASSERT_NE(ui_->Layers().Manager().FindLayer("LEVEL", "CanvasFontLayer_Scene"), nullptr);
    AddBackground();
    // The blue panel lies behind the words, so that white pixels in the area can only come from
    // the text.
    canvas_->AddWindow(200, 150, 500, 400, 0, "MEDIUM");
    // 100 wide: "aaaa bbbb", "cccc dddd" (96 with its leading space), "eeee".
    canvas_->AddText(250, 200, 100, 0, "aaaa bbbb cccc dddd eeee");
    for (int i = 0; i < 25; ++i) canvas_->Update(1.0f);
    ASSERT_TRUE(Capture());
    // Three lines, one line height apart, and nothing below them.
    const int lineHeight = Font().GetLineHeight();
    for (int line = 0; line < 3; ++line) {
        // Looks at the top 20 rows of each line, starting at 200, 239 and 278 with the line height
        // of 39.
        EXPECT_TRUE(InkIn(250, 350, 200 + line * lineHeight, 200 + line * lineHeight + 20)) << line;
    }
    // A fourth line would start at 317; finding no ink there shows that the text ends after
    // "eeee".
    EXPECT_FALSE(InkIn(250, 350, 200 + 3 * lineHeight, 200 + 3 * lineHeight + 20));
    // Nothing may stick out to the right of the 100-wide column, which ends at x 350.
    EXPECT_FALSE(InkIn(360, 700, 190, 330));
}

}  // namespace
