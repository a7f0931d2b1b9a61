/*
 * Builds the hidden-object level: its level file, pictures, sounds and texts. One table, kThings,
 * drives it: ObjectSheet paints thing i into cell i of the object and hint sheets, File gives
 * object i the texture rectangle of that same cell, and ObjectCentre finds it on the scene
 * picture. Write calls File first and takes the background, objects, hiding and cloud picture
 * names from it, so what lands on disk matches what the level file refers to.
 */
#include "tools/demodata/DemoCollectSection.h"

#include <string>
#include <vector>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;

// One row feeds both the sheet and the level file. The key is the caption on the disc, the display
// key and the start of the object's id.
struct Thing {
    const char* key;
    // Top-left corner on the 1024 x 768 scene picture, not on the objects sheet, where the place
    // follows from the index alone.
    int x, y;
    uint32_t colour;
};

// File order; the three spoons are one group, the umbrella is stored
// inactive (drawn, never listed).
const Thing kThings[] = {
    {"Candle", 90, 120, 0xFFE0C040u},   {"Book", 260, 300, 0xFF9040A0u},    {"Spoon", 420, 90, 0xFFC0C0D0u},
    {"Clock", 600, 210, 0xFF40A0D0u},   {"Spoon", 780, 330, 0xFFC0C0D0u},   {"Glasses", 120, 420, 0xFF50C060u},
    {"Scissors", 330, 480, 0xFFD04040u}, {"Spoon", 540, 420, 0xFFC0C0D0u},  {"Hat", 860, 110, 0xFF806040u},
    {"Lamp", 700, 500, 0xFFE08030u},    {"Shoe", 40, 260, 0xFF604020u},     {"Vase", 460, 260, 0xFF60D0C0u},
    {"Umbrella", 880, 470, 0xFF3050A0u},
};
constexpr int kThingCount = static_cast<int>(std::size(kThings));

// Ends in a slash, so file names are appended directly.
std::string Folder() { return "./data/levels/HouseHOL/HouseHOLV1/"; }

// Each object in the top-left 100 x 100 of its 128-pixel cell: a disc, so
// the corners of its rectangle are clear texels.
DemoDataPicture ObjectSheet(bool hint) {
    DemoDataPicture sheet(1024, 768, kClear);
    for (int i = 0; i < kThingCount; ++i) {
        // Eight cells to a row: the hat, i = 8, starts the second row at (0, 128) and the
        // umbrella, i = 12, lies at (512, 128). File repeats this arithmetic for the texture
        // rectangles, so both must change together.
        const int left = (i % 8) * DemoCollectSection::kCell, top = (i / 8) * DemoCollectSection::kCell;
        const int c = DemoCollectSection::kObjectSize / 2;
        // Goes down before the disc, which would otherwise be painted over. On the hint sheet it
        // fills the corners that stay clear on the objects sheet.
        if (hint) sheet.Fill(left, top, 100, 100, 0xFF302840u);
        sheet.Disc(left + c, top + c, 46, kBlack);
        sheet.Disc(left + c, top + c, 43, kThings[i].colour);
        sheet.Caption(left + c, top + c - 7, 1, kThings[i].key, kWhite, kBlack);
    }
    return sheet;
}

DemoDataPicture Background() {
    DemoDataPicture p = DemoDataPicture::Poster(1024, 768, 0xFF6080A0u, 0xFF3A2818u, "");
    p.Fill(0, 560, 1024, 80, 0xFF4A3020u);  // the floor
    for (int x = 40; x < 1024; x += 180) p.Frame(x, 380, 120, 150, 4, 0xFF2A1A10u);
    return p;
}

// Furniture edges over parts of some objects.
DemoDataPicture Hiding() {
    DemoDataPicture p(1024, 768, kClear);
    p.Fill(230, 360, 150, 24, 0xFF5A3A22u);
    p.Fill(570, 280, 24, 110, 0xFF5A3A22u);
    p.Fill(820, 400, 90, 20, 0xFF5A3A22u);
    return p;
}

// Two bands of clouds: the top half is strip A, the bottom half strip B.
DemoDataPicture Clouds() {
    DemoDataPicture p(800, 600, kClear);
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < 5; ++i) {
            // The centres stay 60 or 100 rows below the top of their half, so with radius 34 the
            // clouds keep to rows 26 to 134 and 326 to 434 and no strip shows a piece of the
            // other.
            const int cx = 80 + 160 * i + 40 * half, cy = 300 * half + 60 + (i % 2) * 40;
            p.Disc(cx, cy, 34, 0xB0F0F0F8u);
            p.Disc(cx + 36, cy + 8, 26, 0xB0F0F0F8u);
        }
    }
    return p;
}

}  // namespace

std::vector<DemoLevelsSection::Level> DemoCollectSection::Levels() {
    return {{kScene, 1, LevelFileLayout::Collect, Folder() + "HouseHOLV1.lvl"}};
}

LevelFile DemoCollectSection::File() {
    LevelFile f;
    f.kind = static_cast<int32_t>(LevelFileLayout::Collect);
    f.rewardItem = "Key1";
    f.sceneName = "HouseHOLV1";
    f.introTextKey = "Search the room for the things on the list";
    f.backgroundImage = "Background.jpg";
    f.objectsImage = "Objects.png";
    f.hidingImage = "Hiding.png";
    f.backAnimationImage = "Clouds.png";
    f.backAnimationSpeed = 0.4f;
    f.backAnimationY = 10;
    for (int i = 0; i < kThingCount; ++i) {
        LevelObject o;
        // Goes by position, not by name: whatever stands at index 12 or later is stored inactive.
        // A new listed thing belongs before the umbrella, with this limit raised by one.
        o.active = i < 12 ? 1 : 0;
        // The index keeps the ids apart where the key repeats: the spoons become Spoon2, Spoon4
        // and Spoon7 but share the display key "Spoon".
        o.idName = std::string(kThings[i].key) + std::to_string(i);
        o.displayKey = kThings[i].key;
        o.x = static_cast<float>(kThings[i].x);
        o.y = static_cast<float>(kThings[i].y);
        o.w = static_cast<float>(kObjectSize);
        o.h = static_cast<float>(kObjectSize);
        // The cell's corner as a fraction of the sheet, so 1024 and 768 must match the size in
        // ObjectSheet. For the lamp, i = 9, the corner (128, 128) gives 0.125 and about 0.167.
        o.leftU = static_cast<float>((i % 8) * kCell) / 1024.0f;
        o.topV = static_cast<float>((i / 8) * kCell) / 768.0f;
        o.rightU = o.leftU + static_cast<float>(kObjectSize) / 1024.0f;
        o.bottomV = o.topV + static_cast<float>(kObjectSize) / 768.0f;
        f.objects.push_back(o);
    }
    return f;
}

std::vector<Hotspot> DemoCollectSection::Hotspots(const std::string& scene) {
    if (scene != "01_House") return {};
    Hotspot h;
    h.active = 1;
    h.type = 1;
    h.subtype = 10;
    h.target = kScene;
    h.x = 600;
    h.y = 420;
    h.w = 200;
    h.h = 140;
    return {h};
}

// The index must be 0 to 12, as it goes straight into the table. Index 0, the candle at (90, 120),
// gives (140, 170).
void DemoCollectSection::ObjectCentre(int index, int& x, int& y) {
    x = kThings[index].x + kObjectSize / 2;
    y = kThings[index].y + kObjectSize / 2;
}

void DemoCollectSection::Write(DemoDataWriter& out) const {
    const LevelFile file = File();
    out.Binary(Levels()[0].path, LevelFileWriter::Encode(file, LevelFileLayout::Collect));
    out.Jpeg(Folder() + file.backgroundImage, Background());
    out.Png(Folder() + file.objectsImage, ObjectSheet(false));
    // The same layout as the objects sheet, so an object's one texture rectangle fits both.
    out.Png(Folder() + "Hint.png", ObjectSheet(true));
    out.Png(Folder() + file.hidingImage, Hiding());
    out.Png(Folder() + file.backAnimationImage, Clouds());

    const std::string common = "./data/sfx/Common/";
    out.Ogg(common + "ItemSuccess1.ogg", DemoDataSound(0.3).Tone(0, 0.1, 784).Tone(0.1, 0.18, 1047).Pcm());
    out.Ogg(common + "ItemSuccess2.ogg", DemoDataSound(0.3).Tone(0, 0.1, 880).Tone(0.1, 0.18, 1175).Pcm());
    out.Ogg(common + "ItemSuccess3.ogg", DemoDataSound(0.3).Tone(0, 0.1, 988).Tone(0.1, 0.18, 1319).Pcm());
    out.Ogg(common + "Penalty.ogg", DemoDataSound(1.0).Tone(0, 0.1, 220, 0.3).Tone(0.5, 0.1, 196, 0.3).Pcm());
    out.Ogg("./data/sfx/Ambient/MusicBox.ogg", DemoDataSound(2.0).Tune({523, 659, 784, 659}, 0.5, 0.12).Pcm());

    out.AddKeys({file.introTextKey, "Important item found, adding to inventory!", "remaining", "Resume Game",
                 "Quit to Main Menu",
                 "Vision without action is a daydream. Action without vision is a nightmare.",
                 "Failure is only the opportunity to begin again more intelligently.",
                 "We are fools whether we dance or not, so we might as well dance!",
                 "Patience is a virtue, Virtue is a grace. Both put together make a very pretty face.",
                 "If you aim at nothing, you will hit it every time!"});
    for (const LevelObject& object : file.objects) out.AddKeys({object.displayKey});
}
