#include "tools/demodata/DemoHUDSection.h"

#include <cmath>
#include <string>

#include "game/SceneTitles.h"
#include "tools/demodata/DemoDataSound.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCell = 128;
constexpr float kPi = 3.14159265f;

// 48 cells, numbered 1 to 48: a ring of 48 dots around the number, cell n
// with n dots filled clockwise from the top.
DemoDataPicture RechargeSheet() {
    DemoDataPicture sheet(kWidth, kHeight);
    const int cols = kWidth / kCell, cells = cols * (kHeight / kCell);
    for (int index = 0; index < cells; ++index) {
        const int cx = (index % cols) * kCell + kCell / 2, cy = (index / cols) * kCell + kCell / 2;
        sheet.Disc(cx, cy, 50, 0xA0203040u);
        for (int step = 0; step < cells; ++step) {
            const float a = -kPi / 2 + 2 * kPi * static_cast<float>(step) / static_cast<float>(cells);
            const int x = cx + static_cast<int>(std::lround(42 * std::cos(a)));
            const int y = cy + static_cast<int>(std::lround(42 * std::sin(a)));
            sheet.Disc(x, y, 2, step <= index ? 0xFFF0D060u : 0x60FFFFFFu);
        }
        sheet.Caption(cx, cy - 10, 3, std::to_string(index + 1), 0xFFFFFFFFu, 0xFF000000u);
    }
    return sheet;
}

// Three rows of 256 pixels: a ribbon with its label at the left, where the
// notice's text starts only behind it.
DemoDataPicture RibbonSheet() {
    DemoDataPicture sheet(kWidth, kHeight);
    const char* const kLabels[3] = {"PRINTS", "JEWELS", "CASE"};
    const uint32_t kColours[3][2] = {
        {0xF0A04030u, 0xF0602018u}, {0xF04070A0u, 0xF0203860u}, {0xF050803Cu, 0xF0284820u}};
    const int rowHeight = kHeight / 3;
    for (int row = 0; row < 3; ++row) {
        const int top = row * rowHeight;
        sheet.VerticalGradient(0, top + 16, kWidth, rowHeight - 32, kColours[row][0], kColours[row][1]);
        sheet.Frame(0, top + 16, kWidth, rowHeight - 32, 6, 0xFFE0C070u);
        sheet.Caption(110, top + rowHeight / 2 - 14, 4, kLabels[row], 0xFFFFFFFFu, 0xFF000000u);
    }
    return sheet;
}

// Soft clouds drifting right; the last frame leads back into the first.
void DrawClouds(int index, Image& frame) {
    DemoDataPicture picture(frame.width, frame.height);
    picture.VerticalGradient(0, 0, frame.width, frame.height, 0xFF5A88C0u, 0xFFB8D0E8u);
    const int shift = index * frame.width / DemoHUDSection::kCloudsFrames;
    const int kClouds[4][3] = {{120, 140, 70}, {480, 260, 90}, {820, 120, 60}, {300, 520, 80}};
    for (const auto& cloud : kClouds) {
        for (int copy = -1; copy <= 0; ++copy) {
            const int x = (cloud[0] + shift) % frame.width + copy * frame.width;
            for (int puff = 0; puff < 3; ++puff) {
                picture.Disc(x + puff * cloud[2] * 3 / 4, cloud[1] - (puff == 1 ? cloud[2] / 3 : 0), cloud[2],
                             0xFFF4F8FCu);
            }
        }
    }
    picture.Caption(frame.width / 2, frame.height - 60, 2, "CLOUDS " + std::to_string(index), 0xFFFFFFFFu,
                    0xFF304060u);
    frame.texels = picture.GetImage().texels;
}

}  // namespace

void DemoHUDSection::Write(DemoDataWriter& out) const {
    out.Png(kRechargePath, RechargeSheet());
    out.Png(kRibbonPath, RibbonSheet());

    VideoWriter::Options clouds;
    clouds.width = kWidth;
    clouds.height = kHeight;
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
