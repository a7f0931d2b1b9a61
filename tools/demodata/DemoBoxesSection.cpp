#include "tools/demodata/DemoBoxesSection.h"

#include <string>
#include <vector>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;
constexpr uint32_t kWood = 0xFF8A5A2Cu, kDarkWood = 0xFF4A2E14u, kBrass = 0xFFD8B040u;

const char* const kLockWords[] = {"Amen", "Gold", "King", "Mage", "Salt", "Seal"};
// The box view's key row, in the order the scene lays it out.
const char kKeyLetters[] = {'A', 'T', 'S', 'O', 'N', 'M', 'L', 'K', 'I', 'G', 'E', 'D'};

// Where the word pictures sit in their sheet (3 x 2 cells, each 0.3125 wide
// and 0.5 high).
struct WordCell {
    const char* word;
    float u, v;
};
const WordCell kWordCells[] = {{"Gold", 0.0f, 0.0f},    {"Amen", 0.3125f, 0.0f}, {"Seal", 0.625f, 0.0f},
                               {"King", 0.0f, 0.5f},    {"Salt", 0.3125f, 0.5f}, {"Mage", 0.625f, 0.5f}};

// The box view's lock slots, as the scene aims at them.
const int kSlots[4][2] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};

// The places a file's boxes take, clear of the MENU and HINT buttons; file n
// starts its words n places on, so no two files look alike.
const int kPlaces[7][2] = {{120, 120}, {330, 90}, {560, 130}, {150, 300}, {380, 280}, {590, 320}, {280, 450}};

std::string Path(int n) { return "./data/levels/BoxesAndKeys0" + std::to_string(n) + ".lvl"; }

// The first file's scene is the one the game flow names; the others have
// names of their own, so each has its own picture folder.
std::string SceneName(int n) { return n == 1 ? "Level01" : "Boxes0" + std::to_string(n); }

std::string Folder(int n) { return "./data/gfx/" + SceneName(n) + "/"; }

uint32_t Shade(int i) {
    static const uint32_t kColours[] = {0xFF9A6030u, 0xFF7A4A8Au, 0xFF3A7A5Au, 0xFF8A3A30u,
                                        0xFF3A5A9Au, 0xFF8A7A30u, 0xFF606060u};
    return kColours[i % 7];
}

// A small chest filling its rectangle: body, lid band, clasp and its word.
void DrawBox(DemoDataPicture& p, int x, int y, int w, int h, uint32_t colour, const std::string& word) {
    p.Fill(x, y, w, h, kBlack);
    p.Fill(x + 3, y + 3, w - 6, h - 6, colour);
    p.Fill(x + 3, y + h / 3, w - 6, 4, kDarkWood);
    p.Fill(x + w / 2 - 7, y + h / 3 - 4, 14, 14, kBrass);
    p.Caption(x + w / 2, y + h / 2 + 6, 2, word, kWhite, kBlack);
}

DemoDataPicture ObjectsPicture(const LevelFile& file) {
    DemoDataPicture p(800, 600, kClear);
    int i = 0;
    for (const LevelObject& box : file.objects) {
        DrawBox(p, static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w),
                static_cast<int>(box.h), Shade(i++), box.idName);
    }
    return p;
}

// The box view's chest: a large closed box whose lock plate carries the four
// slots where the scene seats the keys.
DemoDataPicture ClosedBox() {
    DemoDataPicture p(800, 600, 0xFF201810u);
    p.VerticalGradient(0, 0, 800, 600, 0xFF302418u, 0xFF100C08u);
    p.Fill(150, 170, 500, 260, kBlack);
    p.VerticalGradient(154, 174, 492, 252, kWood, kDarkWood);
    p.Fill(154, 240, 492, 8, kDarkWood);
    p.Frame(150, 170, 500, 260, 4, kBrass);
    // The lock plate runs up to the right, as the slots do.
    p.Fill(350, 260, 210, 100, 0xFF806020u);
    p.Frame(350, 260, 210, 100, 3, kBrass);
    for (const auto& slot : kSlots) {
        p.Disc(slot[0], slot[1], 12, kBlack);
        p.Fill(slot[0] - 3, slot[1], 6, 16, kBlack);
    }
    p.Caption(400, 390, 2, "OPEN THE LOCK", kWhite, kBlack);
    return p;
}

DemoDataPicture OpenedBox() {
    DemoDataPicture p(800, 600, 0xFF201810u);
    p.VerticalGradient(0, 0, 800, 600, 0xFF403020u, 0xFF100C08u);
    // The lid stands open behind the body, the treasure shines inside.
    p.Fill(150, 60, 500, 130, kBlack);
    p.VerticalGradient(154, 64, 492, 122, kDarkWood, kWood);
    p.Fill(150, 240, 500, 190, kBlack);
    p.VerticalGradient(154, 244, 492, 182, kWood, kDarkWood);
    p.Fill(170, 190, 460, 60, 0xFF181008u);
    for (int i = 0; i < 9; ++i) p.Disc(200 + 50 * i, 215 + 10 * (i % 2), 18, 0xFFF0D050u);
    p.Frame(150, 240, 500, 190, 4, kBrass);
    p.Caption(400, 320, 3, "OPEN", kWhite, kBlack);
    return p;
}

// The word pictures: each word's cell framed, with a sign of the word and the word itself.
DemoDataPicture WordImages() {
    DemoDataPicture p(1024, 512, kClear);
    int i = 0;
    for (const WordCell& cell : kWordCells) {
        const int x = static_cast<int>(cell.u * 1024.0f), y = static_cast<int>(cell.v * 512.0f);
        const uint32_t colour = Shade(i++);
        p.Fill(x + 16, y + 16, 288, 224, DemoDataPicture::Mix(colour, kWhite, 1, 3));
        p.Frame(x + 16, y + 16, 288, 224, 6, kBrass);
        p.Disc(x + 160, y + 100, 50, colour);
        p.Caption(x + 160, y + 170, 4, cell.word, kWhite, kBlack);
    }
    return p;
}

// A key sheet of 4 x 3 cells, letter i of the row in cell i. The looks: 0 lying
// straight in the row, 1 turned in its lock, 2 lifted by the pointer.
DemoDataPicture KeySheet(int look) {
    constexpr int kCell = 128;
    DemoDataPicture p(4 * kCell, 3 * kCell, kClear);
    const uint32_t metal = look == 1 ? 0xFFB09030u : look == 2 ? 0xFFFFE070u : kBrass;
    for (int i = 0; i < 12; ++i) {
        const int cx = (i % 4) * kCell + kCell / 2, top = (i / 4) * kCell;
        const std::string letter(1, kKeyLetters[i]);
        if (look == 2) p.Disc(cx, top + 40, 36, 0x60FFF0A0u);
        p.Disc(cx, top + 40, 28, kBlack);
        p.Disc(cx, top + 40, 25, metal);
        if (look == 1) {
            // Turned: the shaft goes in sideways, the bit out of sight.
            p.Fill(cx - 4, top + 66, 8, 40, kBlack);
            p.Fill(cx - 2, top + 66, 4, 38, metal);
        } else {
            p.Fill(cx - 5, top + 64, 10, 56, kBlack);
            p.Fill(cx - 3, top + 64, 6, 54, metal);
            p.Fill(cx + 3, top + 100, 14, 6, metal);
            p.Fill(cx + 3, top + 110, 10, 6, metal);
        }
        p.Caption(cx, top + 33, 2, letter, kWhite, kBlack);
    }
    return p;
}

}  // namespace

std::vector<std::string> DemoBoxesSection::Words() {
    std::vector<std::string> words(std::begin(kLockWords), std::end(kLockWords));
    words.emplace_back(kOtherWord);
    return words;
}

std::vector<DemoLevelsSection::Level> DemoBoxesSection::Levels() {
    std::vector<DemoLevelsSection::Level> levels;
    // The fixed path is both the scene's name and its file.
    for (int n = 1; n <= kFiles; ++n) levels.push_back({Path(n), 1, LevelFileLayout::BoxAndKeys, Path(n)});
    return levels;
}

std::vector<Hotspot> DemoBoxesSection::Hotspots(const std::string& scene) {
    if (scene != kEntranceScene) return {};
    return {DemoLevelsSection::MakeHotspot(HotspotType::Travel, 1, Path(1), kEntranceX, kEntranceY, kEntranceW,
                                           kEntranceH)};
}

LevelFile DemoBoxesSection::File(int n) {
    LevelFile f;
    f.kind = 0;
    f.sceneName = SceneName(n);
    // Shown as written: no string-bank keys.
    f.introTextKey = "Find the boxes hidden in the room. Click one, then put the letters of its word into the lock.";
    f.completionTextKey = "The box is open! Well done.";
    f.backgroundImage = "Background.jpg";
    f.objectsImage = "Objects.png";
    f.hidingImage = "Hiding.png";
    const std::vector<std::string> words = Words();
    for (size_t i = 0; i < words.size(); ++i) {
        const int* place = kPlaces[(i + static_cast<size_t>(n)) % 7];
        LevelObject box;
        box.idName = words[i];
        box.displayKey = words[i];
        box.x = static_cast<float>(place[0]);
        box.y = static_cast<float>(place[1]);
        box.w = static_cast<float>(kBoxWidth);
        box.h = static_cast<float>(kBoxHeight);
        // Drawn where it lies: the texture rectangle is the rectangle itself.
        box.leftU = box.x / 800.0f;
        box.topV = box.y / 600.0f;
        box.rightU = (box.x + box.w) / 800.0f;
        box.bottomV = (box.y + box.h) / 600.0f;
        f.objects.push_back(box);
    }
    return f;
}

bool DemoBoxesSection::BoxPoint(int n, const std::string& word, int& x, int& y) {
    if (n < 1 || n > kFiles) return false;
    for (const LevelObject& box : File(n).objects) {
        if (box.idName != word) continue;
        // Off the caption, on the body's plain colour.
        x = static_cast<int>(box.x) + 20;
        y = static_cast<int>(box.y) + kBoxHeight - 15;
        return true;
    }
    return false;
}

void DemoBoxesSection::Write(DemoDataWriter& out) const {
    for (int n = 1; n <= kFiles; ++n) {
        const LevelFile file = File(n);
        out.Binary(Path(n), LevelFileWriter::Encode(file, LevelFileLayout::BoxAndKeys));
        const std::string folder = Folder(n);
        const uint32_t top = DemoDataPicture::Mix(0xFF6A5A40u, 0xFF405A70u, n - 1, 5);
        DemoDataPicture back = DemoDataPicture::Poster(800, 600, top, 0xFF181410u, "");
        back.Caption(400, 560, 2, "FIND THE BOXES", kWhite, kBlack);
        out.Jpeg(folder + file.backgroundImage, back);
        const DemoDataPicture objects = ObjectsPicture(file);
        out.Png(folder + file.objectsImage, objects);
        DemoDataPicture hiding(800, 600, kClear);
        hiding.Frame(0, 0, 800, 600, 10, 0xFF402818u);
        out.Png(folder + file.hidingImage, hiding);
        out.Png(folder + "Hint.png", objects);
    }

    out.Png("./data/gfx/Special/BoxesAndKeysClosedBox.png", ClosedBox());
    out.Png("./data/gfx/Special/BoxesAndKeysOpenedBox.png", OpenedBox());
    out.Png("./data/gfx/Special/BoxesAndKeysImages.png", WordImages());
    out.Png("./data/gfx/Special/KeysStraight.png", KeySheet(0));
    out.Png("./data/gfx/Special/KeysInserted.png", KeySheet(1));
    out.Png("./data/gfx/Special/KeysPicked.png", KeySheet(2));
    // The water drop and butterfly sheets come with the sprites; the key's
    // click ("buttonClick") is the common button click, found case-blind;
    // the success, wrong and well-done sounds come with their own sections.
    out.Ogg("./data/sfx/Ambient/SlowPiano.ogg",
            DemoDataSound(8.0)
                .Tone(0.0, 1.8, 262, 0.25)
                .Tone(1.0, 1.8, 330, 0.2)
                .Tone(2.0, 1.8, 392, 0.2)
                .Tone(3.0, 1.8, 330, 0.2)
                .Tone(4.0, 1.8, 294, 0.25)
                .Tone(5.0, 1.8, 349, 0.2)
                .Tone(6.0, 1.8, 440, 0.2)
                .Pcm());
    out.Ogg("./data/sfx/Garden/Drop.ogg", DemoDataSound(0.3).Glide(0, 0.12, 1400, 600, 0.4).Pcm());
    out.AddKeys({"MENU", "HINT", "Close", "Resume Game", "Quit to Main Menu", "Select Another Box",
                 "Click on a box and try to open it!"});
}
