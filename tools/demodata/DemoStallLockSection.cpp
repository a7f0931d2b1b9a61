#include "tools/demodata/DemoStallLockSection.h"

#include <cmath>
#include <string>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoSpriteSection.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;
constexpr uint32_t kWood = 0xFF8A5A2Au, kIron = 0xFF7A7A88u, kHeart = 0xFFD03048u;

// Fruit pictures by sheet column: guava, orange, banana, apple, banana.
void DrawFruit(DemoDataPicture& p, int cx, int cy, int kind, int size) {
    static const uint32_t kColours[5] = {0xFF80C040u, 0xFFF09020u, 0xFFF0D830u, 0xFFD02820u, 0xFFE8E040u};
    static const char kLetters[5] = {'G', 'O', 'B', 'A', 'B'};
    const int r = size * 2 / 5;
    if (kind == 2 || kind == 4) {
        // A crescent: a disc with a bite taken out of its top.
        p.Disc(cx, cy, r, kBlack);
        p.Disc(cx, cy, r - 3, kColours[kind]);
        p.Disc(cx, cy - r / 2, r * 3 / 4, kClear);
    } else {
        p.Disc(cx, cy, r, kBlack);
        p.Disc(cx, cy, r - 3, kColours[kind]);
        p.Fill(cx - 2, cy - r - 6, 4, 8, 0xFF406020u);
    }
    p.Caption(cx, cy + r / 3, 2, std::string(1, kLetters[kind]), kWhite, kBlack);
}

// The hammer at an angle from upright (0) to flat on the belt (1), about a
// pivot low in its 256-pixel cell.
void DrawHammer(DemoDataPicture& p, int cx, int cy, float down) {
    const float a = down * 1.5708f;
    const int px = cx + 90, py = cy + 100;
    const int hx = px - static_cast<int>(std::sin(a) * 170.0f), hy = py - static_cast<int>(std::cos(a) * 170.0f);
    p.Line(px, py, hx, hy, 10, kWood);
    p.Disc(hx, hy, 26, kBlack);
    p.Disc(hx, hy, 23, kIron);
}

void WriteStall(DemoDataWriter& out) {
    const std::string f = DemoStallLockSection::kStallFolder;
    DemoDataPicture back = DemoDataPicture::Poster(1024, 768, 0xFF6A3050u, 0xFF201018u, "");
    back.Fill(0, 552, 1024, 30, 0xFF404040u);  // the belt under the fruit
    for (int x = 0; x < 1024; x += 32) back.Fill(x, 560, 16, 8, 0xFF606060u);
    back.Frame(400, 452, 190, 110, 3, 0xFFF0E060u);  // where the hammer lands
    back.Caption(512, 700, 3, "HAMMER STALL", kWhite, kBlack);
    out.Jpeg(f + "DuckSmash_Background.jpg", back);
    DemoDataPicture front(1024, 768, kClear);
    front.Fill(0, 0, 1024, 40, 0xFF902030u);
    for (int x = 0; x < 1024; x += 64) front.Triangle(x, 40, x + 64, 40, x + 32, 72, 0xFF902030u);
    // The crate the waiting fruit sit in at x = 0, and the belt's far end.
    front.Fill(0, 440, 100, 150, 0xFF6A4020u);
    front.Frame(0, 440, 100, 150, 4, kBlack);
    front.Caption(50, 500, 2, "FRUIT", kWhite, kBlack);
    out.Png(f + "DuckSmash_Foreground.png", front);
    DemoDataPicture fruit(450, 90, kClear);
    for (int i = 0; i < 5; ++i) DrawFruit(fruit, 45 + 90 * i, 48, i, 90);
    out.Png(f + "DuckSmash_Ducks.png", fruit);
    // Two halves, 66 x 222 each: the lever up, then down.
    DemoDataPicture handle(66, 444, kClear);
    handle.Fill(28, 40, 10, 182, kWood);
    handle.Disc(33, 30, 22, 0xFFD02020u);
    handle.Fill(28, 222 + 150, 10, 72, kWood);
    handle.Disc(33, 222 + 150, 22, 0xFFD02020u);
    handle.Caption(33, 222 + 60, 2, "DOWN", kWhite, kBlack);
    out.Png(f + "DuckSmash_Handle.png", handle);
    DemoDataPicture hammer(256, 256, kClear);
    DrawHammer(hammer, 128, 128, 0.0f);
    out.Png(f + "DuckSmash_Hammer.png", hammer);
    // 12 cells of 256: the fall, then the way back up.
    out.Png(f + "DuckSmash_HammerAnim_1.png", DemoSpriteSection::Sheet(256, [](DemoDataPicture& p, int cx, int cy, int, float t) {
                DrawHammer(p, cx, cy, t * 12.0f / 11.0f);
            }));
    out.Png(f + "DuckSmash_HammerAnim_2.png", DemoSpriteSection::Sheet(256, [](DemoDataPicture& p, int cx, int cy, int, float t) {
                DrawHammer(p, cx, cy, 1.0f - t * 12.0f / 11.0f);
            }));
    // 48 cells of 128: a smashed fruit falling off the belt.
    out.Png(f + "BearTumble.png", DemoSpriteSection::Sheet(128, [](DemoDataPicture& p, int cx, int cy, int frame, float t) {
                const int drop = static_cast<int>(t * 50.0f);
                p.Disc(cx, cy - 10 + drop, 30 - static_cast<int>(t * 20.0f), 0xFFE0A040u);
                p.Line(cx - 30, cy - 20 + drop, cx + 30, cy + drop, 3, kBlack);
                if (frame % 8 < 4) p.Disc(cx + 25, cy - 30 + drop, 6, kWhite);
            }));
    // Looping banana walk, 128 cells.
    out.Png(f + "BananaAnim.png", DemoSpriteSection::Sheet(128, [](DemoDataPicture& p, int cx, int cy, int frame, float) {
                DrawFruit(p, cx, cy, 2, 100);
                const int step = (frame % 4) * 6;
                p.Line(cx - 10, cy + 38, cx - 16 + step, cy + 56, 4, kBlack);
                p.Line(cx + 10, cy + 38, cx + 16 - step, cy + 56, 4, kBlack);
            }));
    const std::string s = f + "Sounds/";
    out.Ogg(s + "Lever.ogg", DemoDataSound(0.25).Glide(0, 0.2, 200, 120, 0.3).Pcm());
    out.Ogg(s + "Swoosh.ogg", DemoDataSound(0.4).Hiss(0, 0.35, 0.2).Pcm());
    out.Ogg(s + "Fall.ogg", DemoDataSound(0.5).Glide(0, 0.45, 500, 150, 0.3).Pcm());
    out.Ogg(s + "Miss.ogg", DemoDataSound(0.3).Tone(0, 0.25, 180, 0.3).Pcm());
    out.Ogg(s + "Failed.ogg", DemoDataSound(0.9).Tone(0, 0.3, 392, 0.3).Tone(0.3, 0.5, 262, 0.3).Pcm());
    out.Ogg(s + "BackgroundMusic.ogg", DemoDataSound(4.0).Tune({262, 330, 392, 330, 349, 440, 392, 294}, 0.5).Pcm());
}

// The heart drawn where the two halves lie at home: half A's quad covers
// (402, 277)-(632, 427), half B's (409, 354)-(639, 504); A keeps the heart
// above y = 390 and B below, so they meet only at home.
constexpr int kSplitY = 390;

bool InHeart(int x, int y) {
    const float u = (static_cast<float>(x) - 520.0f) / 100.0f;
    const float v = (400.0f - static_cast<float>(y)) / 95.0f;
    const float a = u * u + v * v - 1.0f;
    return a * a * a - u * u * v * v * v <= 0.0f;
}

DemoDataPicture HeartHalves() {
    DemoDataPicture p(230, 300, kClear);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 230; ++x) {
            const int ax = 402 + x, ay = 277 + y;
            if (ay < kSplitY && InHeart(ax, ay)) p.Set(x, y, ax % 40 < 3 ? kBlack : kHeart);
            const int bx = 409 + x, by = 354 + y;
            if (by >= kSplitY && InHeart(bx, by)) p.Set(x, 150 + y, bx % 40 < 3 ? kBlack : 0xFFE04860u);
        }
    }
    p.Caption(115, 40, 3, "A", kWhite, kBlack);
    p.Caption(115, 150 + 90, 3, "B", kWhite, kBlack);
    return p;
}

void WriteLock(DemoDataWriter& out) {
    const std::string f = DemoStallLockSection::kLockFolder;
    DemoDataPicture back = DemoDataPicture::Poster(1024, 768, 0xFF302050u, 0xFF100818u, "");
    // The heart's outline at home, for the halves to fill.
    for (int y = 280; y < 510; ++y) {
        for (int x = 400; x < 640; ++x) {
            if (InHeart(x, y) && !(InHeart(x - 3, y) && InHeart(x + 3, y) && InHeart(x, y - 3) && InHeart(x, y + 3))) {
                back.Set(x, y, 0xFFA0A0C0u);
            }
        }
    }
    back.Caption(512, 738, 2, "HEART LOCK", kWhite, kBlack);
    out.Png(f + "Background_LR.png", back);
    out.Png(f + "HeartPieces_LR.png", HeartHalves());
    DemoDataPicture front(1024, 768, kClear);
    front.Frame(120, 30, 784, 700, 10, 0xFFB09040u);
    out.Png(f + "Foreground_LR.png", front);
    // Four knobs of 44 x 100 from the top: top, left, right, bottom.
    DemoDataPicture keys(44, 400, kClear);
    static const char* const kNames[4] = {"T", "L", "R", "B"};
    for (int i = 0; i < 4; ++i) {
        const int y = 100 * i;
        keys.Fill(4, y + 4, 36, 92, 0xFF505060u);
        for (int r = 0; r < 5; ++r) keys.Fill(4, y + 10 + 18 * r, 36, 4, 0xFFC0C0D0u);
        keys.Fill(18, y + 4, 8, 20, 0xFFF0D040u);  // shows the knob's turn
        keys.Caption(22, y + 60, 2, kNames[i], kWhite, kBlack);
    }
    out.Png(f + "Keys_LR.png", keys);
    out.Ogg(f + "Scroll.ogg", DemoDataSound(0.6).Glide(0, 0.55, 300, 340, 0.2).Pcm());
}

}  // namespace

void DemoStallLockSection::Write(DemoDataWriter& out) const {
    WriteStall(out);
    WriteLock(out);
}
