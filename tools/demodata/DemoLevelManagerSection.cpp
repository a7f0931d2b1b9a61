#include "tools/demodata/DemoLevelManagerSection.h"

#include <string>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// One popup of a tutorial sheet: a framed note with its number and a line
// of what it explains.
void Popup(DemoDataPicture& sheet, int x, int y, int number, const char* text) {
    const int w = DemoLevelManagerSection::kPopupWidth, h = DemoLevelManagerSection::kPopupHeight;
    sheet.Fill(x + 8, y + 8, w - 16, h - 16, 0xF0302010u);
    sheet.VerticalGradient(x + 14, y + 14, w - 28, h - 28, 0xF0F4E6C0u, 0xF0D8C090u);
    sheet.Frame(x + 14, y + 14, w - 28, h - 28, 4, 0xFF8A6030u);
    sheet.Caption(x + w / 2, y + 60, 4, "TUTORIAL " + std::to_string(number), 0xFFFFFFFFu, 0xFF402810u);
    sheet.Caption(x + w / 2, y + 180, 2, text, 0xFF402810u, 0xFFF4E6C0u);
}

DemoDataPicture TutorialSheet(int first, const char* const texts[4]) {
    DemoDataPicture sheet(kWidth, kHeight);
    for (int i = 0; i < 4; ++i) {
        Popup(sheet, (i % 2) * DemoLevelManagerSection::kPopupWidth, (i / 2) * DemoLevelManagerSection::kPopupHeight,
              first + i, texts[i]);
    }
    return sheet;
}

}  // namespace

void DemoLevelManagerSection::Write(DemoDataWriter& out) const {
    // Popups 1 to 4, then 5 to 8, in the order left, right, then the row below.
    const char* const kFirst[4] = {"CLICK THE ARROWS\nTO TRAVEL", "PICK UP WHAT\nSHINES", "DRAG ITEMS FROM\nTHE BAR",
                                   "YOUR TASKS ARE\nIN THE JOURNAL"};
    const char* const kSecond[4] = {"THE MAP TAKES\nYOU ANYWHERE", "FIND EVERY\nHIDDEN OBJECT",
                                    "ASK FOR A HINT\nWHEN STUCK", "THE MENU IS\nUP HERE"};
    out.Png("./data/gfx/Common/Tutorial.png", TutorialSheet(1, kFirst));
    out.Png("./data/gfx/Common/Tutorial2.png", TutorialSheet(5, kSecond));

    // Only the bottom rows are shown; the rest stays clear.
    DemoDataPicture hol(kWidth, kHeight);
    const int barHeight = kHeight - kHolBarTop;
    hol.VerticalGradient(0, kHolBarTop, kWidth, barHeight, 0xF0806040u, 0xF0402818u);
    hol.Fill(0, kHolBarTop, kWidth, 4, 0xFFD0A860u);
    hol.Frame(12, kHolBarTop + 14, kWidth - 24, barHeight - 24, 2, 0xC0F0D8A0u);
    out.Png("./data/gfx/Common/HOLUI.png", hol);

    // Behind the hint picture, over the whole screen.
    DemoDataPicture backdrop(kWidth, kHeight, 0xB0000000u);
    backdrop.Frame(0, 0, kWidth, kHeight, 6, 0xC0E0C070u);
    backdrop.Caption(kWidth / 2, kHeight - 60, 3, "NO HINT FOR NOW", 0xC0FFFFFFu, 0xC0000000u);
    out.Png("./data/gfx/Common/HintList.png", backdrop);

    // Shown whole over the screen, or its lower half over the lower half:
    // both show the bottom bar at the same place.
    DemoDataPicture bars(kWidth, kHeight);
    bars.Fill(0, 0, kWidth, kVideoBarHeight, 0xFF000000u);
    bars.Fill(0, kHeight - kVideoBarHeight, kWidth, kVideoBarHeight, 0xFF000000u);
    out.Png("./data/gfx/Common/VideoBars.png", bars);
}
