#include "tools/demodata/DemoInventorySection.h"

#include <algorithm>

#include "tools/demodata/DemoDataSound.h"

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
    DrawCell(sheet, 0, 1, DemoDataPicture::Mix(colour, 0xFFFFFFFFu, 3, 4), name, false);  // held
    DrawCell(sheet, 1, 1, DemoDataPicture::Mix(colour, 0xFFFFFFFFu, 1, 2), name, true);           // highlighted
    return sheet;
}

// "HudBase.png", 1024 x 450 so that its quads show it texel for texel: the
// collapsed base (v 0 to 0.333), the two side tabs below it and the items
// mode's base (v 0.666 to 1).
DemoDataPicture HudBase() {
    DemoDataPicture base(1024, 450);
    // The collapsed base's last rows stay clear: the side tabs' cells start
    // below them and a filtering device would pull them onto the tabs' tops.
    base.VerticalGradient(0, 0, 1024, 146, 0xFF5A3A20u, 0xFF2A1A10u);
    base.Frame(0, 0, 1024, 146, 3, 0xFFB08040u);
    // The side tabs (y 603 to 753) lie behind the case-file book, the hint
    // ring and the round buttons' labels: clear, so no edge of theirs runs
    // through a label.
    base.VerticalGradient(0, 300, 1024, 150, 0xFF3A5A30u, 0xFF1A2A10u);
    base.Frame(0, 300, 1024, 150, 3, 0xFF80B040u);
    return base;
}

// The round buttons' plate: the lower part of a corner cell (on screen from
// y 728 down; the MENU and HINT labels stand at 735 to 749), inset so the
// right corner's quad (x 890 to 1036) keeps it on the screen.
void Plate(DemoDataPicture& upper, int top, uint32_t face, uint32_t rim) {
    upper.VerticalGradient(8, top + 18, 124, 57, face, DemoDataPicture::Mix(face, 0xFF000000u, 1, 2));
    upper.Frame(8, top + 18, 124, 57, 2, rim);
}

// The book that opens the town map, in the upper rows of its cell (on screen y 620 to 706,
// above the MENU plate) and in from the screen's left edge.
void Book(DemoDataPicture& upper, int left, uint32_t cover, uint32_t label) {
    upper.Fill(left + 32, 12, 96, 86, 0xFF201008u);
    upper.Fill(left + 34, 14, 92, 82, cover);
    upper.Fill(left + 34, 14, 10, 82, DemoDataPicture::Mix(cover, 0xFF000000u, 1, 2));
    upper.Fill(left + 50, 28, 68, 30, 0xFFE8D8B0u);
    upper.Text(left + 84 - DemoDataPicture::TextWidth("TOWN", 1) / 2, 32, 1, "TOWN", label);
    upper.Text(left + 84 - DemoDataPicture::TextWidth("MAP", 1) / 2, 45, 1, "MAP", label);
}

// "HudUpper.png", 1024 x 150: the top row holds the cells at rest, the
// bottom row their highlights (corners, tabs, arrows); the book has a
// column of its own beside its highlight.
DemoDataPicture HudUpper() {
    DemoDataPicture upper(1024, 150);
    Plate(upper, 0, 0xFF806040u, 0xFFC8A060u);
    Plate(upper, 75, 0xFFB08850u, 0xFFF0E080u);
    struct Cell {
        int x0, x1;
        const char* label;
        const char* second;
        uint32_t colour;
    };
    const Cell cells[] = {
        {151, 349, "ITEMS", "GOALS", 0xFF4070B0u},  // items tab (top), objectives tab (bottom)
        {674, 769, "<", "<", 0xFF707070u},          // left arrow
        {771, 869, ">", ">", 0xFF707070u},          // right arrow
    };
    for (const Cell& c : cells) {
        upper.VerticalGradient(c.x0 + 2, 2, c.x1 - c.x0 - 4, 71, c.colour, DemoDataPicture::Mix(c.colour, 0xFF000000u, 1, 2));
        upper.VerticalGradient(c.x0 + 2, 77, c.x1 - c.x0 - 4, 71, 0xFFF0E080u, c.colour);
        upper.Caption((c.x0 + c.x1) / 2, 28, 2, c.label, 0xFFFFFFFFu, 0xFF101010u);
        upper.Caption((c.x0 + c.x1) / 2, 103, 2, c.second, 0xFFFFFFFFu, 0xFF101010u);
    }
    // The case-file book at rest (u 0.3418 to 0.488) and highlighted (to 0.634).
    Book(upper, 350, 0xFF703020u, 0xFF401808u);
    Book(upper, 500, 0xFFC06040u, 0xFF802010u);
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
        {"Venom.ivn", "Venom", "Venom"},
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
    // Centred 50 pixels above the screen's middle, the banner ends at y 390:
    // above the new line, which comes in at y 400.
    VideoWriter::Options options;
    options.width = kObjectiveVideoWidth;
    options.height = kObjectiveVideoHeight;
    options.fps = 10;
    options.frames = 20;
    out.Avi("./data/gfx/Videos/ObjectiveAdding.avi", options, [](int index, Image& frame) {
        DemoDataPicture p(frame.width, frame.height);
        p.VerticalGradient(0, 0, frame.width, frame.height, 0xFF806020u, 0xFF201008u);
        for (int star = 0; star < 6; ++star) {
            const int x = (star * 57 + index * 13) % frame.width, y = 10 + (star * 31) % (frame.height - 20);
            p.Disc(x, y, 3 + (index + star) % 3, 0xFFF8E8A0u);
        }
        p.Caption(frame.width / 2, frame.height / 2 - 10, 3, "NEW OBJECTIVE", 0xFFFFFFFFu, 0xFF000000u);
        frame.texels = p.GetImage().texels;
    });
    out.Ogg("./data/gfx/Videos/ObjectiveAdding.ogg", DemoDataSound(2.0).Tune({392, 494, 587}, 0.4, 0.15).Pcm());
    out.AddKeys({"Fix Wheel"});
    // The key's apostrophe is the Windows-1252 byte the fonts have no glyph for.
    out.AddString("Go to the farm to find miller\x92s wife", "Go to the farm to find miller's wife");
}
