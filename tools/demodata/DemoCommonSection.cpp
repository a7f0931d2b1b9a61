/*
 * Paints the user-interface sheet and writes it with the message banner, the dark picture, the
 * interface sounds and the clue-line texts. The sheet is laid out by the Cell constants in texture
 * fractions; Inside turns a cell into whole pixels, and the button, question mark, tick, panel and
 * shine drawing starts from that box, while the close button measures the cell itself. DrawUiSheet
 * calls the painters once with the given colours and again, for the hover cells, with lighter
 * ones. It keeps no state, so the same arguments describe the same sheet.
 */
#include "tools/demodata/DemoCommonSection.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tools/demodata/DemoDataSound.h"

namespace {

// The sheet is square, so fractions on both axes are multiplied by this one number.
constexpr int kSheet = 1024;

struct Cell {
    float left, top, right, bottom;
};

// Texture rectangles of the canvas's cells, in texture coordinates.
const Cell kSmall{0, 0, 0.073f, 0.078f}, kMedium{0.073f, 0, 0.268f, 0.078f}, kLarge{0.268f, 0, 0.56f, 0.078f};
// Each hover cell has the size of its plain one and lies directly below it; the round and question
// mark cells further down have theirs to the right.
const Cell kSmallHover{0, 0.078f, 0.073f, 0.156f}, kMediumHover{0.073f, 0.078f, 0.268f, 0.156f},
    kLargeHover{0.268f, 0.078f, 0.56f, 0.156f};
const Cell kRound{0.073f, 0.195f, 0.171f, 0.325f}, kRoundHover{0.171f, 0.195f, 0.268f, 0.325f};
const Cell kTick{0.293f, 0.195f, 0.342f, 0.26f};
const Cell kQuestion{0.371f, 0.195f, 0.444f, 0.293f}, kQuestionHover{0.444f, 0.195f, 0.518f, 0.293f};
const Cell kPanelSmall{0.75f, 0.391f, 1, 0.651f}, kPanelMedium{0.561f, 0, 0.976f, 0.391f},
    kPanelLarge{0, 0.391f, 0.75f, 1};
const Cell kShine{0.96875f, 0.921875f, 1, 1};

struct Box {
    int x, y, w, h;
};

// Pixels strictly inside the cell, so filtering at the edges picks up no
// neighbour.
Box Inside(const Cell& c, int inset) {
    // Adding 0.999 before the cast rounds the left and top edges up, while the right and bottom
    // ones are cut down. For kMedium with inset 2, 74.75 becomes 75 and 274.43 becomes 274, so the
    // box starts at x 77 and is 195 wide.
    const int x0 = static_cast<int>(c.left * kSheet + 0.999f) + inset;
    const int y0 = static_cast<int>(c.top * kSheet + 0.999f) + inset;
    const int x1 = static_cast<int>(c.right * kSheet) - inset;
    const int y1 = static_cast<int>(c.bottom * kSheet) - inset;
    return {x0, y0, x1 - x0, y1 - y0};
}

// A button's face fills the top four fifths of its cell, a darker lip the
// rest: the label stands 15 pixels below the button's top, in the face's
// middle on the 45- and 60-pixel buttons.
void Button(DemoDataPicture& sheet, const Cell& cell, uint32_t base, uint32_t light) {
    const Box b = Inside(cell, 2);
    // For the small button the box is 70 x 75 and the face 60: the gradient covers the box's rows
    // 3 to 59, the lip 60 to 71, and the last three rows stay as the dark rim filled first.
    const int face = b.h * 4 / 5;
    sheet.Fill(b.x, b.y, b.w, b.h, 0xFF000000u | (DemoDataPicture::Mix(base, 0xFF000000u, 1, 2) & 0xFFFFFFu));
    sheet.VerticalGradient(b.x + 3, b.y + 3, b.w - 6, face - 3, light, base);
    sheet.Fill(b.x + 3, b.y + face, b.w - 6, b.h - face - 3, DemoDataPicture::Mix(base, 0xFF000000u, 1, 3));
    sheet.Frame(b.x + 3, b.y + 3, b.w - 6, face - 3, 1, DemoDataPicture::Mix(light, 0xFFFFFFFFu, 1, 2));
}

struct Round {
    int cx, cy, r;
};

// A dark-rimmed disc as large as the cell allows.
Round DiscButton(DemoDataPicture& sheet, const Cell& cell, uint32_t base) {
    const Box b = Inside(cell, 2);
    // The smaller side limits the radius. The question mark cell's box is 70 x 96, so r is 70 / 2
    // - 2 = 33.
    const Round d{b.x + b.w / 2, b.y + b.h / 2, std::min(b.w, b.h) / 2 - 2};
    sheet.Disc(d.cx, d.cy, d.r, 0xFF101010u);
    sheet.Disc(d.cx, d.cy, d.r - 3, base);
    return d;
}

void Ellipse(DemoDataPicture& sheet, int cx, int cy, int rx, int ry, uint32_t argb) {
    for (int dy = -ry; dy <= ry; ++dy) {
        for (int dx = -rx; dx <= rx; ++dx) {
            // The ellipse equation multiplied out, so it needs no division. The terms grow with
            // the fourth power of the radii, and with equal radii an int holds them up to 181.
            if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) sheet.Set(cx + dx, cy + dy, argb);
        }
    }
}

// The "CLOSE" button: a disc with a cross, round on a square button (the
// cell is taller than wide), placed as kClose* say.
void CloseButton(DemoDataPicture& sheet, const Cell& cell, uint32_t base, uint32_t light) {
    // Works from the cell's exact edges rather than Inside, because the centre and radius are
    // given as shares of the whole cell. Taking the same share of width and height makes an
    // ellipse that turns round when the cell is shown square.
    const float left = cell.left * kSheet, top = cell.top * kSheet;
    const float w = (cell.right - cell.left) * kSheet, h = (cell.bottom - cell.top) * kSheet;
    const int cx = static_cast<int>(left + w * DemoCommonSection::kCloseCentreX);
    const int cy = static_cast<int>(top + h * DemoCommonSection::kCloseCentreY);
    const int rx = static_cast<int>(w * DemoCommonSection::kCloseRadius);
    const int ry = static_cast<int>(h * DemoCommonSection::kCloseRadius);
    Ellipse(sheet, cx, cy, rx, ry, 0xFF101010u);
    // The rim is 3 pixels wide across and 4 down, about the cell's own ratio of 100 to 133, so it
    // looks even once squared.
    Ellipse(sheet, cx, cy, rx - 3, ry - 4, base);
    Ellipse(sheet, cx - rx / 5, cy - ry / 5, rx / 2, ry / 2, light);
    const int ax = rx * 2 / 5, ay = ry * 2 / 5;
    sheet.Line(cx - ax, cy - ay, cx + ax, cy + ay, 5, 0xFFFFFFFFu);
    sheet.Line(cx + ax, cy - ay, cx - ax, cy + ay, 5, 0xFFFFFFFFu);
}

// The "QUESTIONMARK" button: a disc with a "?".
void QuestionButton(DemoDataPicture& sheet, const Cell& cell, uint32_t base, uint32_t light) {
    const Round d = DiscButton(sheet, cell, base);
    sheet.Ring(d.cx, d.cy, d.r - 6, 2, light);
    // The mark is taken as 7 rows high at scale 1. With r = 33 the scale is 5, so it is 35 pixels
    // high and starts 17 above the centre.
    const int scale = std::max(1, d.r / 6);
    sheet.OutlinedText(d.cx - DemoDataPicture::TextWidth("?", scale) / 2, d.cy - 7 * scale / 2, scale, "?",
                       0xFFFFFFFFu, 0xFF101010u);
}

void Panel(DemoDataPicture& sheet, const Cell& cell, uint32_t base, uint32_t light) {
    Box b = Inside(cell, 2);
    // Replaces the height from Inside: kPanelFill alone decides how far down the cell the panel
    // reaches, while its width still follows the cell.
    b.h = static_cast<int>((cell.bottom - cell.top) * kSheet * DemoCommonSection::kPanelFill) - 2;
    sheet.Fill(b.x, b.y, b.w, b.h, 0xFF000000u | (DemoDataPicture::Mix(base, 0xFF000000u, 2, 3) & 0xFFFFFFu));
    // The alpha bits are forced to full here and in the fill above, so a panel is opaque whatever
    // alpha the colours carry.
    sheet.VerticalGradient(b.x + 6, b.y + 6, b.w - 12, b.h - 12, 0xFF000000u | (light & 0xFFFFFFu),
                           0xFF000000u | (base & 0xFFFFFFu));
    sheet.Frame(b.x + 6, b.y + 6, b.w - 12, b.h - 12, 3, 0xFFE0C070u);
}

}  // namespace

DemoDataPicture DemoCommonSection::DrawUiSheet(uint32_t base, uint32_t light, const char* caption) {
    DemoDataPicture sheet(kSheet, kSheet);
    Button(sheet, kSmall, base, light);
    Button(sheet, kMedium, base, light);
    Button(sheet, kLarge, base, light);
    const uint32_t hoverBase = DemoDataPicture::Mix(base, 0xFFFFFFFFu, 1, 3);
    const uint32_t hoverLight = DemoDataPicture::Mix(light, 0xFFFFFFFFu, 1, 2);
    Button(sheet, kSmallHover, hoverBase, hoverLight);
    Button(sheet, kMediumHover, hoverBase, hoverLight);
    Button(sheet, kLargeHover, hoverBase, hoverLight);
    CloseButton(sheet, kRound, base, light);
    CloseButton(sheet, kRoundHover, hoverBase, hoverLight);
    QuestionButton(sheet, kQuestion, base, light);
    QuestionButton(sheet, kQuestionHover, hoverBase, hoverLight);
    const Box t = Inside(kTick, 2);
    // The two strokes meet at one shared point, the end of the first and the start of the second,
    // so the tick has no gap.
    sheet.Line(t.x + t.w / 6, t.y + t.h / 2, t.x + t.w / 2 - 2, t.y + t.h - 8, 8, 0xFF30C040u);
    sheet.Line(t.x + t.w / 2 - 2, t.y + t.h - 8, t.x + t.w - 6, t.y + 6, 8, 0xFF30C040u);
    Panel(sheet, kPanelSmall, base, light);
    Panel(sheet, kPanelMedium, base, light);
    Panel(sheet, kPanelLarge, base, light);
    // This cell falls on whole pixels, x 992 to 1024 and y 944 to 1024, and is used without an
    // inset.
    const Box s = Inside(kShine, 0);
    for (int col = 0; col < s.w; ++col) {
        const int distance = std::abs(2 * col - s.w);
        // Brightest in the middle column and fading to both sides. With 32 columns, column 0 gets
        // alpha 0, column 8 gets 75 and column 16 gets 150; the distance never exceeds the width,
        // so the value cannot fall below 0.
        const uint32_t alpha = static_cast<uint32_t>(150 - 150 * distance / std::max(1, s.w));
        sheet.Fill(s.x + col, s.y, 1, s.h, (alpha << 24) | 0xFFFFFFu);
    }
    // In the one area no cell covers (x 768 to 1024, y 667 to 944), so no
    // window or button shows it.
    sheet.Text(776, 700, 2, caption, 0xC0FFFFFFu);
    return sheet;
}

void DemoCommonSection::Write(DemoDataWriter& out) const {
    out.Jpeg("./data/gfx/Common/Dark.jpg", DemoDataPicture(1024, 768, 0xFF000000u));

    out.Ogg("./data/sfx/Common/ButtonClick.ogg", DemoDataSound(0.12).Hiss(0, 0.02, 0.5).Tone(0, 0.1, 880).Pcm());
    out.Ogg("./data/sfx/Common/ButtonHighlight.ogg", DemoDataSound(0.1).Tone(0, 0.08, 1320, 0.25).Pcm());
    // Opening glides up from 330 to 990 and closing runs the same glide backwards.
    out.Ogg("./data/sfx/Common/WindowOpen.ogg", DemoDataSound(0.35).Glide(0, 0.3, 330, 990).Pcm());
    out.Ogg("./data/sfx/Common/WindowClose.ogg", DemoDataSound(0.35).Glide(0, 0.3, 990, 330).Pcm());
    out.Ogg("./data/sfx/Common/Transition.ogg",
            DemoDataSound(0.8).Hiss(0, 0.75, 0.25).Glide(0, 0.75, 220, 110, 0.2).Pcm());

    out.Png("./data/gfx/Common/UI/LevelUI.png", DrawUiSheet(0xFF5A3A1Eu, 0xFFB88A50u, "LEVEL UI SHEET"));

    // The banner shows the top 110 rows across the screen.
    DemoDataPicture message(1024, 768);
    message.VerticalGradient(0, 0, 1024, 110, 0xE0F2E2B8u, 0xE0C8A870u);
    // An opaque edge over the gradient's last six rows, 104 to 109, so it still lies within the
    // part shown.
    message.Fill(0, 104, 1024, 6, 0xFF6A4A20u);
    out.Png("./data/gfx/Common/UI/MessageUI.png", message);

    // Clue lines: "%s %s %s" of an item, "X n" and a suffix.
    std::vector<std::string> keys = {"remaining"};
    // Adds "X 2" to "X 15"; a larger count gets no text from here.
    for (int count = 2; count <= 15; ++count) keys.push_back("X " + std::to_string(count));
    out.AddKeys(keys);
}
