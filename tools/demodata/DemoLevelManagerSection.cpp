#include "tools/demodata/DemoLevelManagerSection.h"

#include <algorithm>
#include <string>

#include "game/TutorialPopups.h"
#include "tools/demodata/DemoDataGlyphs.h"
#include "tools/demodata/DemoLevelsSection.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

constexpr int kNoteScale = 2, kNoteMargin = 6;

// The popups of one sheet (the first, 1 to 4, or the second, 5 to 8): each
// note drawn into its popup's cell where the popup's quad puts it on the
// screen. What lies in the scene is drawn over the popups (items, their
// sparkles, the house's movie), so the notes keep clear of all of it.
DemoDataPicture TutorialSheet(int first) {
    DemoDataPicture sheet(kWidth, kHeight);
    for (int popup = first; popup < first + 4; ++popup) {
        const TutorialPopups::Row* row = TutorialPopups::Find(popup);
        const DemoLevelManagerSection::Note& note = DemoLevelManagerSection::kNotes[popup - 1];
        const int x = static_cast<int>(row->uLeft * kWidth) + note.x - static_cast<int>(row->left);
        const int y = static_cast<int>(row->vTop * kHeight) + note.y - static_cast<int>(row->top);
        sheet.Fill(x, y, note.w, note.h, 0xF8302010u);
        sheet.VerticalGradient(x + 3, y + 2, note.w - 6, note.h - 4, 0xFCF4E6C0u, 0xFCD8C090u);
        const std::string lines = DemoLevelManagerSection::NoteLines(note);
        const int count = 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
        const int pitch = (DemoDataGlyphs::kHeight + 2) * kNoteScale;
        const int top = y + (note.h - count * pitch + 2 * kNoteScale) / 2;
        sheet.Caption(x + note.w / 2, top, kNoteScale, lines, 0xFF402810u, 0xFFF4E6C0u);
    }
    return sheet;
}

}  // namespace

std::string DemoLevelManagerSection::NoteLines(const Note& note) {
    return DemoLevelsSection::Wrapped(note.text, note.w - 2 * kNoteMargin, kNoteScale);
}

void DemoLevelManagerSection::Write(DemoDataWriter& out) const {
    out.Png("./data/gfx/Common/Tutorial.png", TutorialSheet(1));
    out.Png("./data/gfx/Common/Tutorial2.png", TutorialSheet(5));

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
