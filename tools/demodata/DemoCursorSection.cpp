/*
 * Draws the cursor state sheet and the animation sheets from a few shared shapes. Pointer,
 * Magnifier, Hand and DrawArrow paint a larger black shape and then the coloured one on top,
 * because the picture replaces texels instead of blending them. AnimationSheet calls a drawing
 * function once for each of 48 cells, and Pulse turns the frame number into a looping movement.
 * Shapes are clipped at the sheet's edge but not at a cell's, so sizes and movements must be
 * chosen to stay inside 128 pixels.
 */
#include "tools/demodata/DemoCursorSection.h"

#include <cmath>
#include <functional>

namespace {

constexpr int kCell = 128;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

void Pointer(DemoDataPicture& p, int x, int y, uint32_t fill) {
    p.Triangle(x + 2, y + 1, x + 2, y + 82, x + 58, y + 58, kBlack);
    p.Line(x + 24, y + 60, x + 40, y + 94, 14, kBlack);
    p.Triangle(x + 6, y + 9, x + 6, y + 72, x + 48, y + 55, fill);
    p.Line(x + 25, y + 60, x + 38, y + 90, 7, fill);
}

void Magnifier(DemoDataPicture& p, int cx, int cy, int r) {
    // The handle goes first so that the rim and lens cover its inner end. The black ring is wider
    // than the pale one on both sides, which leaves a dark line outside and inside the rim.
    p.Line(cx + r * 7 / 10, cy + r * 7 / 10, cx + r * 17 / 10, cy + r * 17 / 10, r / 3 + 4, kBlack);
    p.Line(cx + r * 7 / 10, cy + r * 7 / 10, cx + r * 16 / 10, cy + r * 16 / 10, r / 3, 0xFF8A5A2Au);
    p.Ring(cx, cy, r + 2, r / 4 + 4, kBlack);
    p.Disc(cx, cy, r - r / 4 - 1, 0x8098D0FFu);
    p.Ring(cx, cy, r, r / 4, 0xFFD8D8E0u);
}

void Hand(DemoDataPicture& p, int cx, int cy, int size, uint32_t fill) {
    for (int finger = 0; finger < 4; ++finger) {
        // For size 30 the fingers stand at -15, -5, 5 and 15 from cx, and the outer two are 7
        // pixels shorter. The palm is drawn last to hide their roots.
        const int fx = cx - size / 2 + finger * size / 3;
        p.Line(fx, cy, fx, cy - size + (finger == 0 || finger == 3 ? size / 4 : 0), size / 4 + 3, kBlack);
        p.Line(fx, cy, fx, cy - size + (finger == 0 || finger == 3 ? size / 4 : 0), size / 4, fill);
    }
    p.Disc(cx, cy + size / 4, size * 2 / 3 + 2, kBlack);
    p.Disc(cx, cy + size / 4, size * 2 / 3, fill);
}

// A 1024 x 768 sheet of 48 animation cells drawn one by one.
DemoDataPicture AnimationSheet(const std::function<void(DemoDataPicture&, int cx, int cy, int frame)>& draw) {
    DemoDataPicture sheet(1024, 768);
    for (int frame = 0; frame < 48; ++frame) {
        // Cells run left to right, then down: frame 10 is column 2, row 1, centred on (320, 192).
        const int cx = (frame % 8) * kCell + kCell / 2;
        const int cy = (frame / 8) * kCell + kCell / 2;
        draw(sheet, cx, cy, frame);
    }
    return sheet;
}

// One full sine turn over 48 frames, so frame 47 leads back into frame 0 without a jump. It peaks
// at 1 on frame 12 and at -1 on frame 36.
float Pulse(int frame) { return std::sin(2 * kPi * static_cast<float>(frame) / 48.0f); }

}  // namespace

void DemoCursorSection::DrawArrow(DemoDataPicture& picture, int cx, int cy, float angle, int length, uint32_t fill,
                                  uint32_t outline) {
    // Built pointing west, then turned clockwise by angle.
    const float c = std::cos(angle), s = std::sin(angle);
    // With y growing downwards this rotation looks clockwise: at a quarter turn the west tip (-35,
    // 0) lands on (0, -35), pointing north.
    auto at = [&](float x, float y, int& ox, int& oy) {
        ox = cx + static_cast<int>(std::lround(x * c - y * s));
        oy = cy + static_cast<int>(std::lround(x * s + y * c));
    };
    // The shaft gains twice grow in thickness, once for each side, to match the head. Its round
    // end reaches past the given length.
    auto shape = [&](float grow, uint32_t colour) {
        const float half = static_cast<float>(length) / 2;
        int ax, ay, bx, by, dx, dy;
        at(-half - grow, 0, ax, ay);
        at(-half / 6, -half * 0.7f - grow, bx, by);
        at(-half / 6, half * 0.7f + grow, dx, dy);
        picture.Triangle(ax, ay, bx, by, dx, dy, colour);
        int sx0, sy0, sx1, sy1;
        at(-half / 6, 0, sx0, sy0);
        at(half + grow, 0, sx1, sy1);
        picture.Line(sx0, sy0, sx1, sy1, static_cast<int>(half * 0.45f + 2 * grow), colour);
    };
    shape(3, outline);
    shape(0, fill);
}

void DemoCursorSection::Write(DemoDataWriter& out) const {
    DemoDataPicture cursor(1024, 768);
    Pointer(cursor, 0, 0, kWhite);                       // NORMAL
    Pointer(cursor, kCell, 0, 0xFF909090u);              // DISABLED
    // The slash runs 18 pixels each way from the ring's centre, about 25 along the diagonal, so it
    // ends on the ring of radius 26.
    cursor.Ring(kCell + 70, 70, 26, 7, 0xFFD02020u);
    cursor.Line(kCell + 52, 52, kCell + 88, 88, 7, 0xFFD02020u);
    // Travel, row 1: north, north-east, east, ... north-west.
    for (int direction = 0; direction < 8; ++direction) {
        // North is a quarter turn from west, hence the offset. Direction 2 gives pi, east, and
        // direction 7 gives a full turn plus pi / 4, north-west.
        const float angle = kPi / 2 + direction * kPi / 4;
        DrawArrow(cursor, direction * kCell + 50, kCell + 50, angle, 70, 0xFFF0D040u, kBlack);
    }
    Magnifier(cursor, 40, 2 * kCell + 40, 24);             // INVESTIGATE
    Hand(cursor, kCell + 50, 2 * kCell + 50, 30, 0xFFF2C8A0u);  // PICK
    out.Png("./data/gfx/Common/Cursor.png", cursor);

    out.Png("./data/gfx/Anim/ArrowLeft.png", AnimationSheet([](DemoDataPicture& p, int cx, int cy, int f) {
        // The arrow's outline reaches about 55 pixels from its centre. With a swing of 8 it just
        // fits the 64 of half a cell, so a longer arrow or wider swing would spill into the next
        // frame.
        DrawArrow(p, cx + static_cast<int>(8 * Pulse(f)), cy, 0, 80, 0xFFF0D040u, kBlack);
    }));
    out.Png("./data/gfx/Anim/ArrowForward.png", AnimationSheet([](DemoDataPicture& p, int cx, int cy, int f) {
        DrawArrow(p, cx, cy + static_cast<int>(8 * Pulse(f)), kPi / 2, 80, 0xFF60E070u, kBlack);
    }));
    out.Png("./data/gfx/Anim/Investigate.png", AnimationSheet([](DemoDataPicture& p, int cx, int cy, int f) {
        const float a = 2 * kPi * static_cast<float>(f) / 48.0f;
        // The circle's centre sits up and left of the cell's to make room for the handle at the
        // lower right.
        Magnifier(p, cx - 10 + static_cast<int>(10 * std::cos(a)), cy - 10 + static_cast<int>(10 * std::sin(a)), 26);
    }));
    out.Png("./data/gfx/Anim/Pick.png", AnimationSheet([](DemoDataPicture& p, int cx, int cy, int f) {
        p.Ring(cx, cy, 40 + static_cast<int>(10 * Pulse(f)), 4, 0xC0FFE070u);
        Hand(p, cx, cy + 6, 30, 0xFFF2C8A0u);
    }));
    out.Png("./data/gfx/Anim/Picked.png", AnimationSheet([](DemoDataPicture& p, int cx, int cy, int f) {
        // The ring grows from radius 6 to 61, still inside the cell, while alpha falls from 255 to
        // 55. The last frame is therefore faint but not empty.
        const int r = 6 + f * 55 / 47;
        const uint32_t alpha = static_cast<uint32_t>(255 - f * 200 / 47);
        p.Ring(cx, cy, r, 6, (alpha << 24) | 0xFFF080u);
        for (int ray = 0; ray < 8; ++ray) {
            const float a = static_cast<float>(ray) * kPi / 4;
            p.Disc(cx + static_cast<int>(r * 0.7f * std::cos(a)), cy + static_cast<int>(r * 0.7f * std::sin(a)), 3,
                   (alpha << 24) | 0xFFFFFFu);
        }
    }));
}
