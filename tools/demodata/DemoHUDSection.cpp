#include "tools/demodata/DemoHUDSection.h"

#include <cmath>
#include <string>

#include "game/SceneTitles.h"
#include "tools/demodata/DemoDataSound.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCell = 128;
constexpr float kPi = 3.14159265f;

// 48 cells: a ring of 48 dots, cell n with n dots lit clockwise from the
// top. The sheet shows at (899, 625); the ring keeps to the cells' upper
// rows so it stays above the HINT button's plate and label (y 728 on).
DemoDataPicture RechargeSheet() {
    DemoDataPicture sheet(kWidth, kHeight);
    const int cols = kWidth / kCell, cells = cols * (kHeight / kCell);
    for (int index = 0; index < cells; ++index) {
        const int cx = (index % cols) * kCell + kCell / 2, cy = (index / cols) * kCell + kCell / 2;
        sheet.Disc(cx, cy, 38, 0xA0203040u);
        for (int step = 0; step < cells; ++step) {
            const float a = -kPi / 2 + 2 * kPi * static_cast<float>(step) / static_cast<float>(cells);
            const int x = cx + static_cast<int>(std::lround(32 * std::cos(a)));
            const int y = cy + static_cast<int>(std::lround(32 * std::sin(a)));
            sheet.Disc(x, y, 2, step <= index ? 0xFFF0D060u : 0x60FFFFFFu);
        }
        // The lamp the hint lights, brighter as the ring fills.
        sheet.Disc(cx, cy - 4, 12, DemoDataPicture::Mix(0xFF403820u, 0xFFF0D060u, index, cells));
        sheet.Fill(cx - 6, cy + 8, 12, 8, 0xFF808080u);
    }
    return sheet;
}

// Three rows of 256 pixels, each shown as a ribbon of 600 x 80 from x -20:
// a mark at its left (a print, a gem, a book), clear of the notice's text,
// which starts 140 pixels into the ribbon (texture column 239 on).
DemoDataPicture RibbonSheet() {
    DemoDataPicture sheet(kWidth, kHeight);
    const uint32_t kColours[3][2] = {
        {0xF0A04030u, 0xF0602018u}, {0xF04070A0u, 0xF0203860u}, {0xF050803Cu, 0xF0284820u}};
    const int rowHeight = kHeight / 3;
    for (int row = 0; row < 3; ++row) {
        const int top = row * rowHeight, cy = top + rowHeight / 2;
        sheet.VerticalGradient(0, top + 16, kWidth, rowHeight - 32, kColours[row][0], kColours[row][1]);
        sheet.Frame(0, top + 16, kWidth, rowHeight - 32, 6, 0xFFE0C070u);
        // The marks are drawn wide: the ribbon squeezes the texture to 0.59 across, 0.31 down.
        if (row == 0) {
            for (int ring = 0; ring < 4; ++ring) sheet.Ring(140, cy, 90 - 20 * ring, 8, 0xFFF0E0C0u);
        } else if (row == 1) {
            sheet.Triangle(70, cy - 40, 210, cy - 40, 140, cy + 80, 0xFFA0E0FFu);
            sheet.Fill(90, cy - 80, 100, 40, 0xFFD0F0FFu);
        } else {
            sheet.Fill(80, cy - 80, 120, 160, 0xFF703020u);
            sheet.Fill(90, cy - 70, 100, 140, 0xFFE8D8B0u);
            sheet.Fill(136, cy - 80, 8, 160, 0xFF401810u);
        }
    }
    return sheet;
}

// The clouds lie at depth 10 under every scene, and over the cinematic's
// pictures (depths 1 and 2): the demo's are a sliver of sky, two rows whose
// only drawn row the video layer softens to alpha 15, so nothing shows over
// a cinematic.
void DrawClouds(int index, Image& frame) {
    DemoDataPicture picture(frame.width, frame.height);
    picture.HorizontalGradient(0, 0, frame.width, frame.height, 0xFF5A88C0u,
                               DemoDataPicture::Mix(0xFF5A88C0u, 0xFFF4F8FCu, index, DemoHUDSection::kCloudsFrames));
    frame.texels = picture.GetImage().texels;
}

}  // namespace

void DemoHUDSection::Write(DemoDataWriter& out) const {
    out.Png(kRechargePath, RechargeSheet());
    out.Png(kRibbonPath, RibbonSheet());

    VideoWriter::Options clouds;
    clouds.width = kCloudsWidth;
    clouds.height = kCloudsHeight;
    clouds.fps = 8;
    clouds.frames = kCloudsFrames;
    clouds.bitRate = 600000;
    out.Avi(kCloudsPath, clouds, DrawClouds);

    out.Ogg(kEntrySoundPath, DemoDataSound(0.6).Tone(0.0, 0.2, 784).Tone(0.2, 0.35, 1047).Pcm());

    out.AddKeys({"MENU", "HINT", "of", "fingerprints collected", "jewelry pieces collected",
                 "New Entry Added in Case File", "New Task Added in Case File",
                 "I should search this room before going outside",
                 "I should talk to the mayor about the town records before going outside!",
                 "This path leads away from the town"});
    for (int i = 0; i < SceneTitles::kCount; ++i) out.AddKeys({SceneTitles::At(i).title});
}
