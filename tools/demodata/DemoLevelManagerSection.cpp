#include "tools/demodata/DemoLevelManagerSection.h"

#include <string>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// One popup of a tutorial sheet: a note along the top of its 512 x 384
// place, the rest clear. What lies in the scene is drawn over the popups (the
// house's arrival movie, its items, their sparkles from y 186 on under popup
// 1's place at y 150), and the house's spots name themselves from y 178: the
// words keep to the note's rows.
void Popup(DemoDataPicture& sheet, int x, int y, const char* text) {
    const int w = DemoLevelManagerSection::kPopupWidth, h = DemoLevelManagerSection::kPopupNoteHeight;
    sheet.Fill(x + 4, y + 1, w - 8, h - 2, 0xF8302010u);
    sheet.VerticalGradient(x + 7, y + 3, w - 14, h - 6, 0xFCF4E6C0u, 0xFCD8C090u);
    sheet.Caption(x + w / 2, y + 7, 2, text, 0xFF402810u, 0xFFF4E6C0u);
}

DemoDataPicture TutorialSheet(const char* const texts[4]) {
    DemoDataPicture sheet(kWidth, kHeight);
    for (int i = 0; i < 4; ++i) {
        Popup(sheet, (i % 2) * DemoLevelManagerSection::kPopupWidth, (i / 2) * DemoLevelManagerSection::kPopupHeight,
              texts[i]);
    }
    return sheet;
}

}  // namespace

void DemoLevelManagerSection::Write(DemoDataWriter& out) const {
    // Popups 1 to 4, then 5 to 8, in the order left, right, then the row below.
    const char* const kFirst[4] = {"TIP: CLICK THE ARROWS TO TRAVEL", "TIP: PICK UP WHAT SHINES",
                                   "TIP: DRAG ITEMS FROM THE BAR", "TIP: YOUR TASKS ARE IN THE JOURNAL"};
    const char* const kSecond[4] = {"TIP: THE MAP TAKES YOU ANYWHERE", "TIP: FIND EVERY HIDDEN OBJECT",
                                    "TIP: ASK FOR A HINT WHEN STUCK", "TIP: THE MENU IS DOWN HERE"};
    out.Png("./data/gfx/Common/Tutorial.png", TutorialSheet(kFirst));
    out.Png("./data/gfx/Common/Tutorial2.png", TutorialSheet(kSecond));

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
