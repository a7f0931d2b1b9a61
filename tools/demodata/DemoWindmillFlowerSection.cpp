/*
 * Draws and writes the media of the flower-cutting puzzle, with nothing loaded from disk. Write
 * sets up the video options, hands DrawHead over as the per-frame painter, then writes the sheets,
 * the foreground and the sounds. The sheet painters draw around a cell centre from a phase, and
 * Sway turns a phase into a sideways offset for both the video and the flowers.
 */
#include "tools/demodata/DemoWindmillFlowerSection.h"

#include <cmath>
#include <string>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoSpriteSection.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;

// One full sine turn as phase runs from 0 to 1, so a cycle ends where it began. Sway(0.25, 14) is
// 14 and Sway(0.75, 14) is -14.
int Sway(float phase, int amount) {
    return static_cast<int>(std::lround(amount * std::sin(phase * 6.2831853)));
}

// The backdrop: sky, the windmill and the head between the flowers, its
// eyes turning from frame to frame.
void DrawHead(int index, Image& frame) {
    DemoDataPicture p(frame.width, frame.height);
    p.VerticalGradient(0, 0, frame.width, 520, 0xFF6090C8u, 0xFFB0C8E0u);
    p.VerticalGradient(0, 520, frame.width, frame.height - 520, 0xFF407030u, 0xFF203818u);
    p.Fill(850, 120, 90, 420, 0xFF806850u);  // the windmill
    p.Line(895, 150, 895 + Sway(index / 8.0f, 90), 150 - 90, 8, 0xFFE0D8C0u);
    p.Disc(512, 330, 110, kBlack);
    p.Disc(512, 330, 104, 0xFFD0A080u);
    // The cast keeps the division from truncating to 0. Of eight frames, frame 2 looks 14 pixels
    // right and frame 6 looks 14 left.
    const int look = Sway(index / static_cast<float>(DemoWindmillFlowerSection::kHeadFrames), 14);
    for (int eye : {470, 554}) {
        p.Disc(eye, 300, 18, kWhite);
        p.Disc(eye + look, 302, 8, kBlack);
    }
    p.Fill(472, 380, 80, 10, 0xFF602020u);
    frame.texels = p.GetImage().texels;
}

DemoDataPicture Flowers() {
    return DemoSpriteSection::Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float phase) {
        const int tip = Sway(phase, 10);
        // The foot stays at cy + 60 while the tip moves, and both discs share the tip so the bloom
        // stays on its stem.
        p.Line(cx, cy + 60, cx + tip, cy - 20, 5, 0xFF308020u);
        p.Disc(cx + tip, cy - 28, 26, 0xFFE04080u);
        p.Disc(cx + tip, cy - 28, 10, 0xFFF0E040u);
    });
}

DemoDataPicture Cut() {
    return DemoSpriteSection::Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float phase) {
        // The ring of petals widens with the phase: 10 pixels at 0, 35 at 0.5.
        const int r = 10 + static_cast<int>(50 * phase);
        for (int k = 0; k < 6; ++k) {
            // The step is 60 degrees in radians, which spaces six petals evenly.
            const double a = k * 1.0471976;
            p.Disc(cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a)), 7, 0xE0E04080u);
        }
    });
}

DemoDataPicture Machete() {
    return DemoSpriteSection::Sheet(256, [](DemoDataPicture& p, int cx, int cy, int, float phase) {
        // Radians with y pointing down: -1.2 puts the tip up and right, and 0.8 at phase 1 puts it
        // below the centre.
        const double a = -1.2 + 2.0 * phase;
        const int x = cx + static_cast<int>(100 * std::cos(a)), y = cy + static_cast<int>(100 * std::sin(a));
        p.Line(cx - 40, cy + 60, x, y, 10, 0xFFD0D8E0u);
        p.Line(cx - 60, cy + 80, cx - 40, cy + 60, 12, 0xFF604020u);
    });
}

DemoDataPicture Foreground() {
    DemoDataPicture p(1024, 768, kClear);
    // Tips run from 700 to 736 in steps of 4 and repeat after ten blades; the last blade crosses
    // the right edge.
    for (int x = 0; x < 1024; x += 12) p.Triangle(x, 768, x + 12, 768, x + 6, 700 + (x * 7) % 40, 0xFF286018u);
    p.Caption(512, 740, 2, "CUT THE FLOWERS", kWhite, kBlack);
    return p;
}

}  // namespace

void DemoWindmillFlowerSection::Write(DemoDataWriter& out) const {
    const std::string folder = kFolder;
    VideoWriter::Options options;
    options.width = 1024;
    options.height = 768;
    // Eight frames at 4 a second last 2 seconds, the length given to Head.ogg; change them
    // together.
    options.fps = 4;
    options.frames = kHeadFrames;
    options.bitRate = 800000;
    out.Avi(folder + "Head.AVI", options, DrawHead);
    out.Png(folder + "WindmillFlowerCutting_Flower.png", Flowers());
    out.Png(folder + "WindmillFlowerCutting_FlowerCutAnim.png", Cut());
    out.Png(folder + "WindmillFlowerCutting_Machete.png", Machete());
    out.Png(folder + "WindmillFlowerCutting_Foreground.png", Foreground());
    out.Ogg(folder + "Head.ogg", DemoDataSound(2.0).Tone(0, 2.0, 110, 0.15).Tone(0, 2.0, 165, 0.1).Pcm());
    out.Ogg(folder + "Machete.ogg", DemoDataSound(0.25).Hiss(0, 0.25, 0.35).Pcm());
    out.Ogg(folder + "Cutting.ogg", DemoDataSound(0.2).Glide(0, 0.2, 1400, 500, 0.3).Pcm());
    out.Ogg(folder + "Calm.ogg", DemoDataSound(4.0).Tune({262, 220, 175, 196}, 1.0, 0.15).Pcm());
    out.AddKeys({"Break down the door of the windmill to enter"});
}
