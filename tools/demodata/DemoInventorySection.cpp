#include "tools/demodata/DemoInventorySection.h"

#include <algorithm>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoFlowSection.h"

namespace {

// Four colours per item: the scene cell, the bar icon, the held picture and
// the highlighted bar icon share the shape and differ in colour.
const uint32_t kItemColours[] = {0xFFD04040u, 0xFF40A040u, 0xFF4060D0u, 0xFFD0A030u, 0xFFA040C0u,
                                 0xFF30B0B0u, 0xFFC07040u, 0xFF8080F0u, 0xFF60C060u, 0xFFE060A0u};

std::string Spaced(const char* text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

// One cell. The scene and held cells centre the item (the held picture is
// centred on the pointer); the bar cells keep it in their top-left corner,
// the part a bar slot shows. The rest stays clear.
void DrawCell(DemoDataPicture& sheet, int cx, int cy, uint32_t colour, const std::string& label, bool light) {
    const int x = cx * DemoInventorySection::kCellWidth;
    const int y = cy * DemoInventorySection::kCellHeight;
    const bool bar = cx == 1;
    const int mx = bar ? x + 52 : x + 256, my = bar ? y + 48 : y + 190, r = bar ? 40 : 70;
    const uint32_t rim = light ? 0xFFFFFFF0u : 0xFF202020u;
    sheet.Disc(mx, my, r, rim);
    sheet.Disc(mx, my, r - 6, colour);
    sheet.Disc(mx - r / 4, my - r / 4, r / 4, DemoDataPicture::Mix(colour, 0xFFFFFFFFu, 1, 2));
    if (bar) {
        sheet.Caption(mx, my + r + 4, 1, label, 0xFFFFFFFFu, 0xFF101010u);
    } else {
        sheet.Caption(mx, my + r + 10, 3, label, 0xFFFFFFFFu, 0xFF101010u);
    }
}

DemoDataPicture ItemSheet(const DemoInventorySection::Item& item, uint32_t colour) {
    DemoDataPicture sheet(1024, 768);
    const std::string name = Spaced(item.displayName);
    DrawCell(sheet, 0, 0, colour, name, false);                                                    // in the scene
    DrawCell(sheet, 1, 0, DemoDataPicture::Mix(colour, 0xFF000000u, 3, 4), name, false);          // bar icon
    DrawCell(sheet, 0, 1, DemoDataPicture::Mix(colour, 0xFFFFFFFFu, 3, 4), name + " held", false);  // held
    DrawCell(sheet, 1, 1, DemoDataPicture::Mix(colour, 0xFFFFFFFFu, 1, 2), name, true);           // highlighted
    return sheet;
}

// "HudBase.png", 1024 x 450 so that its quads show it texel for texel: the
// collapsed base (v 0 to 0.333), the two side tabs below it and the items
// mode's base (v 0.666 to 1).
DemoDataPicture HudBase() {
    DemoDataPicture base(1024, 450);
    base.VerticalGradient(0, 0, 1024, 150, 0xFF5A3A20u, 0xFF2A1A10u);
    base.Frame(0, 0, 1024, 150, 3, 0xFFB08040u);
    // The side tabs frame the game HUD's round buttons, which lie below
    // them: only their rims are drawn.
    base.Frame(4, 154, 120, 142, 5, 0xFF6A4A28u);
    base.Frame(132, 154, 120, 142, 5, 0xFF6A4A28u);
    base.VerticalGradient(0, 300, 1024, 150, 0xFF3A5A30u, 0xFF1A2A10u);
    base.Frame(0, 300, 1024, 150, 3, 0xFF80B040u);
    return base;
}

// "HudUpper.png", 1024 x 150: the top row holds the cells at rest, the
// bottom row their highlights (corners, tabs, arrows); the book has a
// column of its own beside its highlight.
DemoDataPicture HudUpper() {
    DemoDataPicture upper(1024, 150);
    struct Cell {
        int x0, x1;
        const char* label;
        uint32_t colour;
    };
    const Cell cells[] = {
        {0, 149, "", 0xFF806040u},          // corners
        {151, 349, "ITEMS", 0xFF4070B0u},   // items tab (top), objectives tab (bottom)
        {674, 769, "<", 0xFF707070u},       // left arrow
        {771, 869, ">", 0xFF707070u},       // right arrow
    };
    for (const Cell& c : cells) {
        upper.VerticalGradient(c.x0 + 2, 2, c.x1 - c.x0 - 4, 71, c.colour, DemoDataPicture::Mix(c.colour, 0xFF000000u, 1, 2));
        upper.VerticalGradient(c.x0 + 2, 77, c.x1 - c.x0 - 4, 71, 0xFFF0E080u, c.colour);
        if (*c.label) {
            upper.Caption((c.x0 + c.x1) / 2, 28, 2, c.label, 0xFFFFFFFFu, 0xFF101010u);
            const char* second = c.x0 == 151 ? "GOALS" : c.label;
            upper.Caption((c.x0 + c.x1) / 2, 103, 2, second, 0xFFFFFFFFu, 0xFF101010u);
        }
    }
    // The case-file book at rest (u 0.3418 to 0.488) and highlighted (to 0.634).
    upper.Fill(354, 10, 140, 130, 0xFF703020u);
    upper.Caption(424, 65, 2, "BOOK", 0xFFFFFFFFu, 0xFF101010u);
    upper.Fill(504, 10, 140, 130, 0xFFC06040u);
    upper.Caption(574, 65, 2, "BOOK", 0xFFFFFF80u, 0xFF101010u);
    return upper;
}

}  // namespace

const std::vector<DemoInventorySection::Item>& DemoInventorySection::Items() {
    static const std::vector<Item> kItems = {
        {"Banana.ivn", "Banana", "Banana"},
        {"Card.ivn", "Playing_Card", "Card"},
        {"Coins.ivn", "Coins", "Coins"},
        {"GoldenRing1.ivn", "Golden_Ring", "GoldenRing1"},
        {"GoldenRing2.ivn", "Golden_Ring", "GoldenRing2"},
        {"key1.ivn", "Brass_Key", "Key1"},
        {"Key2.ivn", "Iron_Key", "Key2"},
        {"key3.ivn", "Silver_Key", "Key3"},
        {"Key4.ivn", "Golden_Key", "Key4"},
        {"OwlFeather.ivn", "Owl_Feather", "OwlFeather"},
        {"Scissors.ivn", "Scissors", "Scissors"},
        {"Wheel.ivn", "Wheel", "Wheel"},
        {"WishingCoin.ivn", "Wishing_Coin", "WishingCoin"},
    };
    return kItems;
}

std::string DemoInventorySection::ItemFilePath(const Item& item) { return std::string(".\\data\\inventory\\") + item.file; }

std::string DemoInventorySection::PicturePath(const Item& item) {
    return std::string("./data/gfx/Inventory/") + item.key + ".png";
}

void DemoInventorySection::Write(DemoDataWriter& out) const {
    out.Png("./data/gfx/Common/UI/HudBase.png", HudBase());
    out.Png("./data/gfx/Common/UI/HudUpper.png", HudUpper());
    DemoDataPicture backdrop(256, 192, 0xC0000000u);
    out.Png("./data/gfx/Common/VideoBackground.png", backdrop);

    std::vector<std::string> names;
    size_t index = 0;
    for (const Item& item : Items()) {
        out.Png(PicturePath(item), ItemSheet(item, kItemColours[index++ % std::size(kItemColours)]));
        out.Text(ItemFilePath(item), {std::string(item.displayName) + " " + item.key + " " + PicturePath(item)});
        names.push_back(Spaced(item.displayName));
    }
    // The caption looks the display name up.
    out.AddKeys(names);

    // The objectives' video and its sound (a plain ".ogg" beside it), and the
    // objective texts the bar shows.
    VideoWriter::Options options;
    options.width = 320;
    options.height = 240;
    options.fps = 10;
    options.frames = 20;
    out.Avi("./data/gfx/Videos/ObjectiveAdding.avi", options, [](int index, Image& frame) {
        DemoFlowSection::DrawVideoFrame(frame, index, 0xFF806020u, 0xFF201008u, "NEW OBJECTIVE");
    });
    out.Ogg("./data/gfx/Videos/ObjectiveAdding.ogg", DemoDataSound(2.0).Tune({392, 494, 587}, 0.4, 0.15).Pcm());
    out.AddKeys({"Fix Wheel", "Go to the farm to find miller\x92s wife"});
}
