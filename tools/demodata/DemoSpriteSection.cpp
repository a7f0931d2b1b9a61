/*
 * Draws the particle pictures and animation sheets from simple shapes and writes them as PNG
 * files. Each animation is a small function that Sheet calls once per cell, passing the cell's
 * centre and a phase from which the function works out size, angle, position and opacity. No state
 * is carried between frames, so a cell depends on its phase alone. The helpers at the top turn
 * that phase into smooth pulses, faded colours and whole pixels. Sheet does not clip, so every
 * drawing function has to keep its shapes within half a cell of the centre.
 */
#include "tools/demodata/DemoSpriteSection.h"

#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

// Replaces the top byte of the colour with the opacity. The clamp matters because callers
// overshoot: the sparkle asks for up to 1.1, which would give 280, lose its high bit in the shift
// and leave 24, almost clear.
uint32_t WithAlpha(uint32_t rgb, float alpha) {
    const float a = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    return (static_cast<uint32_t>(a * 255.0f) << 24) | (rgb & 0xFFFFFFu);
}

// A smooth pulse that is 0 at phase 0, 1 at 0.5 and 0 again at 1. It repeats for phases above 1,
// so callers may add offsets without wrapping them.
float Wave(float phase) { return 0.5f - 0.5f * std::cos(2 * kPi * phase); }

// Rounds to nearest, with halves going away from zero, so offsets to the left and right of a
// centre come out symmetrical.
int Round(float v) { return static_cast<int>(std::lround(v)); }

// A soft round glow: rings fading outwards.
DemoDataPicture Glow(int size, uint32_t rgb) {
    DemoDataPicture p(size, size);
    const int c = size / 2;
    // Works from the largest disc inwards so that each smaller, more opaque one lands on top. At
    // size 32 the opacity rises from 0.05 at radius 16 to about 0.93 at radius 1.
    for (int r = c; r > 0; --r) {
        const float t = static_cast<float>(r) / static_cast<float>(c);
        p.Disc(c, c, r, WithAlpha(rgb, (1 - t) * (1 - t) + 0.05f));
    }
    return p;
}

// A four-pointed star centred on (cx, cy), turned by angle.
void Star(DemoDataPicture& p, int cx, int cy, float radius, float angle, uint32_t argb) {
    for (int arm = 0; arm < 4; ++arm) {
        const float a = angle + static_cast<float>(arm) * kPi / 2;
        // Half the width of an arm at its base. The disc drawn last, slightly wider at 0.3 of the
        // radius, covers the place where the four arms meet.
        const float side = radius * 0.28f;
        p.Triangle(cx + Round(radius * std::cos(a)), cy + Round(radius * std::sin(a)),
                   cx + Round(side * std::cos(a + kPi / 2)), cy + Round(side * std::sin(a + kPi / 2)),
                   cx + Round(side * std::cos(a - kPi / 2)), cy + Round(side * std::sin(a - kPi / 2)), argb);
    }
    p.Disc(cx, cy, Round(radius * 0.3f), argb);
}

DemoDataPicture StarPicture(int size, uint32_t rgb) {
    DemoDataPicture p = Glow(size, rgb);
    // At size 32 the arms reach about 15 pixels from the centre at 16, which keeps the tips inside
    // the picture.
    Star(p, size / 2, size / 2, static_cast<float>(size) * 0.48f, 0, WithAlpha(rgb, 1));
    return p;
}

// A falling drop, 2 : 3 as the rain's quads are.
DemoDataPicture RainDrop() {
    DemoDataPicture p(32, 48);
    p.Line(22, 2, 12, 40, 3, 0x60B0D0FFu);
    p.Line(21, 10, 13, 38, 2, 0xC0E0F0FFu);
    p.Disc(12, 40, 3, 0xE0F0F8FFu);
    return p;
}

// Centres the text on the point, taking its height as 7 pixels per unit of scale. Scales below 1
// are raised to 1.
void Label(DemoDataPicture& p, int cx, int cy, const std::string& text, float scale, uint32_t argb) {
    const int s = scale < 1 ? 1 : Round(scale);
    p.OutlinedText(cx - DemoDataPicture::TextWidth(text, s) / 2, cy - 7 * s / 2, s, text, argb, 0xFF202020u);
}

}  // namespace

DemoDataPicture DemoSpriteSection::Sheet(
    int cellSize, const std::function<void(DemoDataPicture&, int cx, int cy, int frame, float phase)>& draw) {
    DemoDataPicture sheet(1024, 768);
    // Whole cells only: 128 gives 8 by 6, 100 gives 10 by 7 with a strip left over at the right
    // and bottom, and 256 gives 4 by 3. A size above 768 leaves no rows and so an empty sheet;
    // zero would divide by zero.
    const int cols = 1024 / cellSize, rows = 768 / cellSize;
    const int frames = cols * rows;
    for (int frame = 0; frame < frames; ++frame) {
        const int cx = (frame % cols) * cellSize + cellSize / 2;
        const int cy = (frame / cols) * cellSize + cellSize / 2;
        // The phase stops one step short of 1, at 47/48 for 48 cells, so a looping run does not
        // show its first pose twice. A drawing that must reach its end pose has to stretch the
        // phase, as the stall's hammer does with 12/11.
        draw(sheet, cx, cy, frame, static_cast<float>(frame) / static_cast<float>(frames));
    }
    return sheet;
}

void DemoSpriteSection::Write(DemoDataWriter& out) const {
    out.Png("./data/gfx/Particles/Glowing.png", Glow(32, 0xFFF8D0u));
    out.Png("./data/gfx/Particles/Star_Yellow.png", StarPicture(32, 0xFFE040u));
    out.Png("./data/gfx/Particles/RainDrop.png", RainDrop());

    // 128-pixel sheets (48 cells).
    out.Png("./data/gfx/Anim/Sparkle.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        // Half a turn over the run brings a four-armed star back to its first look, so the loop
        // closes without a jump.
        Star(p, cx, cy, 12 + 40 * Wave(t), t * kPi, WithAlpha(0xFFFFC0u, Wave(t) + 0.1f));
    }));
    out.Png("./data/gfx/Anim/Particles.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        for (int dot = 0; dot < 6; ++dot) {
            const float a = static_cast<float>(dot) * kPi / 3 + t * 2 * kPi;
            // Each dot pulses a sixth of a cycle from its neighbour: at phase 0 the first sits 20
            // pixels out and the fourth 50.
            const float r = 20 + 30 * Wave(t + static_cast<float>(dot) / 6);
            p.Disc(cx + Round(r * std::cos(a)), cy + Round(r * std::sin(a)), 4, WithAlpha(0xFFF0A0u, 1 - t / 2));
        }
    }));
    out.Png("./data/gfx/Anim/ObjectFoundAnimation.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Ring(cx, cy, 8 + Round(54 * t), 6, WithAlpha(0xFFD040u, 1 - t));
        Star(p, cx, cy, 30 * (1 - t) + 4, t * kPi, WithAlpha(0xFFFFFFu, 1 - t));
    }));
    out.Png("./data/gfx/Anim/ObjectMatchAnimation.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Ring(cx, cy, 8 + Round(54 * t), 5, WithAlpha(0x60F080u, 1 - t));
        p.Ring(cx, cy, 4 + Round(30 * t), 3, WithAlpha(0xC0FFC0u, 1 - t));
    }));
    // Shown above the HINT button (y 625 to 753, the button's label at 735):
    // a pulsing lamp in the cells' upper rows.
    out.Png("./data/gfx/Anim/HintAvailable.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Disc(cx, cy, 20 + Round(16 * Wave(t)), WithAlpha(0xFFF080u, 0.3f + 0.5f * Wave(t)));
        Star(p, cx, cy - 4, 18 + 6 * Wave(t), t * kPi / 2, 0xFFFFF4C0u);
    }));
    out.Png("./data/gfx/Anim/AdventureHint.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Ring(cx, cy, 20 + Round(40 * t), 4, WithAlpha(0xA0E0FFu, 1 - t));
        p.Disc(cx, cy, 10, WithAlpha(0xFFFFFFu, Wave(t)));
    }));
    const char* const kEntries[] = {"./data/gfx/Anim/EntryAdded1.png", "./data/gfx/Anim/EntryAdded2.png"};
    for (int stage = 0; stage < 2; ++stage) {
        out.Png(kEntries[stage], Sheet(128, [stage](DemoDataPicture& p, int cx, int cy, int, float t) {
            // The first sheet grows the frame from 30 to 44 and the second starts at 44 and
            // shrinks it, so the size carries over when they play in turn.
            const int half = 30 + Round(14 * (stage == 0 ? t : 1 - t));
            p.Frame(cx - half, cy - half * 3 / 4, 2 * half, half * 3 / 2, 4, WithAlpha(0xF0D090u, 1 - t / 3));
            Label(p, cx, cy, "NEW", 2, WithAlpha(0xFFFFFFu, 1 - t / 3));
        }));
    }
    out.Png("./data/gfx/Anim/Well.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        Label(p, cx, cy - Round(10 * std::sin(2 * kPi * t)), "WELL", 3, 0xFFFFD040u);
    }));
    out.Png("./data/gfx/Anim/Done.png", Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        // The sign is opposite to that of WELL, so one word sinks while the other rises.
        Label(p, cx, cy + Round(10 * std::sin(2 * kPi * t)), "DONE", 3, 0xFFFFD040u);
    }));

    // 100-pixel sheets (70 cells) of the scenes' own animations.
    out.Png("./data/gfx/Anim/WrongClick.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        const int r = 10 + Round(25 * t);
        const uint32_t red = WithAlpha(0xE02020u, 1 - t);
        p.Line(cx - r, cy - r, cx + r, cy + r, 6, red);
        p.Line(cx - r, cy + r, cx + r, cy - r, 6, red);
    }));
    out.Png("./data/gfx/Anim/WaterDrop.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Disc(cx, cy - 40 + Round(75 * t), 5, 0xD0A0D0FFu);
    }));
    out.Png("./data/gfx/Anim/Butterfly.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        // The absolute sine peaks four times in a run, giving four wing beats with spans from 8 to
        // 36 pixels.
        const int span = 8 + Round(28 * std::fabs(std::sin(4 * kPi * t)));
        p.Triangle(cx, cy, cx - span, cy - 24, cx - span, cy + 12, 0xFFE08030u);
        p.Triangle(cx, cy, cx + span, cy - 24, cx + span, cy + 12, 0xFFE08030u);
        p.Line(cx, cy - 14, cx, cy + 14, 4, 0xFF302010u);
    }));
    out.Png("./data/gfx/Anim/Cat.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Disc(cx, cy + 6, 30, 0xFF605048u);
        p.Triangle(cx - 28, cy - 6, cx - 20, cy - 40, cx - 6, cy - 20, 0xFF605048u);
        p.Triangle(cx + 28, cy - 6, cx + 20, cy - 40, cx + 6, cy - 20, 0xFF605048u);
        // With 70 cells the eyes are narrowed in frames 32 to 38.
        const int open = t > 0.45f && t < 0.55f ? 1 : 5;  // a blink mid-run
        p.Fill(cx - 16, cy - open / 2, 10, open, 0xFFF0E040u);
        p.Fill(cx + 6, cy - open / 2, 10, open, 0xFFF0E040u);
    }));
    out.Png("./data/gfx/Anim/SnowBall.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Disc(cx, cy, 30, 0xFFF4F8FFu);
        const float a = 2 * kPi * t;
        p.Disc(cx + Round(18 * std::cos(a)), cy + Round(18 * std::sin(a)), 5, 0xFFC8D8F0u);
    }));
    out.Png("./data/gfx/Anim/TeaSmoke.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        for (int puff = 0; puff < 3; ++puff) {
            // The three puffs run a third of a cycle apart, and fmod sends each back to the bottom
            // after it has faded out at the top: puff 1 at phase 0.8 is at about 0.13.
            const float s = std::fmod(t + static_cast<float>(puff) / 3, 1.0f);
            p.Disc(cx + Round(8 * std::sin(6 * s)), cy + 35 - Round(70 * s), 6 + Round(8 * s), WithAlpha(0xE8E8E8u, 0.6f * (1 - s)));
        }
    }));
    out.Png("./data/gfx/Anim/Flame2.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        // Both sines complete whole periods, three for the height and five for the sway, so the
        // loop closes. At its tallest, 40, the outer tip stands 80 above the base and just reaches
        // the cell's top edge.
        const int h = 30 + Round(10 * std::sin(6 * kPi * t));
        p.Triangle(cx - 14, cy + 30, cx + 14, cy + 30, cx + Round(4 * std::sin(10 * kPi * t)), cy + 30 - 2 * h, 0xFFF08020u);
        p.Triangle(cx - 7, cy + 30, cx + 7, cy + 30, cx, cy + 30 - h, 0xFFFFE060u);
    }));
    out.Png("./data/gfx/Anim/Disc.png", Sheet(100, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        p.Disc(cx, cy, 34, 0xFF8090A0u);
        p.Disc(cx, cy, 8, 0xFF303840u);
        const float a = 2 * kPi * t;
        p.Line(cx, cy, cx + Round(30 * std::cos(a)), cy + Round(30 * std::sin(a)), 4, 0xFFE0E8F0u);
    }));
}
