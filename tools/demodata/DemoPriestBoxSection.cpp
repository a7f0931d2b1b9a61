#include "tools/demodata/DemoPriestBoxSection.h"

#include <string>


namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

struct Socket {
    int x, y;  // a gem's top-left in it
    int wants;
};

// Left to right, the numbers that open the box.
const Socket kSockets[] = {{332, 288, 3}, {463, 287, 4}, {587, 293, 5}, {697, 323, 6}};
// Gems 0..3 in the sheet, top to bottom: their numbers and colours.
const int kValues[] = {5, 6, 3, 4};
const uint32_t kGemColours[] = {0xFFD03040u, 0xFF3070E0u, 0xFF30B050u, 0xFFE0B020u};

DemoDataPicture Background() {
    DemoDataPicture p = DemoDataPicture::Poster(1024, 768, 0xFF5A4030u, 0xFF1E140Cu, "");
    p.Fill(170, 170, 700, 330, 0xFF3A2414u);  // the box
    p.Frame(170, 170, 700, 330, 6, 0xFFB08040u);
    for (const Socket& s : kSockets) {
        p.Fill(s.x, s.y, 94, 72, 0xFF140C06u);
        p.Frame(s.x - 3, s.y - 3, 100, 78, 3, 0xFFC0A060u);
        p.Caption(s.x + 47, s.y + 84, 3, std::to_string(s.wants), kWhite, kBlack);
    }
    for (int i = 0; i < 4; ++i) p.Frame(200 + 131 * i - 3, 22, 100, 78, 2, 0xFF806040u);  // the row
    p.Caption(512, 700, 3, "PRIEST BOX", kWhite, kBlack);
    return p;
}

// Each gem a disc over its 94 x 72 cell with as many dots as its number.
DemoDataPicture Gems() {
    DemoDataPicture p(94, 288);
    for (int i = 0; i < 4; ++i) {
        const int top = 72 * i;
        p.Disc(47, top + 36, 33, kBlack);
        p.Disc(47, top + 36, 30, kGemColours[i]);
        for (int d = 0; d < kValues[i]; ++d) p.Disc(22 + 10 * d, top + 36, 3, kWhite);
    }
    return p;
}

}  // namespace

void DemoPriestBoxSection::Write(DemoDataWriter& out) const {
    const std::string folder = kFolder;
    out.Jpeg(folder + "Background_PB.jpg", Background());
    out.Png(folder + "Gems_PB.png", Gems());
}
