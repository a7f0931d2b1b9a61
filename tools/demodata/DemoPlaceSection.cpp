/*
 * Writes the levels of a turning-picture puzzle and of the potion-pouring puzzles, one adventure
 * stage, and the videos and ambient loops that go with them. Levels is the list that Write walks:
 * for each entry File builds the level record, and Write encodes it and puts the pictures into the
 * folder of the level's path. The scene name made by File is also the key by which Write finds the
 * scene's script, whose pouring order becomes a hint on the background. Cell and the two sheet
 * functions share one 2 x 2 layout, so they have to change together.
 */
#include "tools/demodata/DemoPlaceSection.h"

#include <array>
#include <set>
#include <string>

#include "tools/demodata/DemoConversationSection.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoFlowSection.h"
#include "tools/demodata/LevelFileWriter.h"
#include "scenes/PlaceScripts.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;
constexpr const char* kBackground = "Background.jpg";
constexpr const char* kObjects = "Objects.png";
constexpr const char* kSlots = "Slots.png";
constexpr float kPi = 3.1415927f;

// The name serves as the object's id, as the label on the bottle and as the word in the pouring
// hint.
struct Potion {
    const char* name;
    uint32_t colour;
};

// Bar positions 0..3; the order tests ask for them by position.
const Potion kPotions[] = {{"BLUE", 0xFF4060E0u}, {"GREEN", 0xFF40C060u}, {"RED", 0xFFD04040u},
                           {"GOLD", 0xFFE0B030u}};

const char* const kPotionScenes[] = {"PotionPuzzle", "InvPotionPuzzle"};

std::string Version(const std::string& base, int stage) { return base + "V" + std::to_string(stage); }

// The versioned name is used for both the folder and the file: MagicPicture at stage 1 gives
// "./data/levels/MagicPicture/MagicPictureV1/MagicPictureV1.lvl".
std::string PathOf(const std::string& base, int stage) {
    const std::string v = Version(base, stage);
    return "./data/levels/" + base + "/" + v + "/" + v + ".lvl";
}

// Keeps the last slash, so a file name can be appended directly. A path without a slash gives an
// empty folder, because npos + 1 wraps to 0.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// A 2 x 2 sheet of 256-pixel cells: objects and bar pictures share it.
LevelObject Cell(int i, const std::string& id, float x, float y, float size, float angle) {
    LevelObject o;
    o.idName = id;
    o.displayKey = id;
    o.x = x;
    o.y = y;
    o.w = size;
    o.h = size;
    o.angle = angle;
    // The index runs from 0 to 3 in reading order, and a cell is half the sheet each way: cell 3
    // starts at (0.5, 0.5) and ends at (1, 1).
    o.leftU = static_cast<float>(i % 2) * 0.5f;
    o.topV = static_cast<float>(i / 2) * 0.5f;
    o.rightU = o.leftU + 0.5f;
    o.bottomV = o.topV + 0.5f;
    return o;
}

DemoDataPicture PotionSheet() {
    DemoDataPicture sheet(512, 512, kClear);
    for (int i = 0; i < 4; ++i) {
        const int x = (i % 2) * 256, y = (i / 2) * 256;
        sheet.Fill(x + 108, y + 30, 40, 60, kBlack);
        sheet.Disc(x + 128, y + 150, 90, kBlack);
        sheet.Disc(x + 128, y + 150, 84, kPotions[i].colour);
        // The coloured neck comes last so that it cuts through the black rim of the round part;
        // drawn before the black disc, its lower end would be covered.
        sheet.Fill(x + 112, y + 34, 32, 60, kPotions[i].colour);
        sheet.Caption(x + 128, y + 140, 3, kPotions[i].name, kWhite, kBlack);
    }
    return sheet;
}

// One piece of the turning picture: a numbered tile with an arrow that
// shows which way is up.
DemoDataPicture PictureSheet() {
    static const uint32_t kShades[] = {0xFF7050A0u, 0xFF508070u, 0xFFA06040u, 0xFF4070A0u};
    DemoDataPicture sheet(512, 512, kClear);
    for (int i = 0; i < 4; ++i) {
        const int x = (i % 2) * 256, y = (i / 2) * 256;
        sheet.Fill(x, y, 256, 256, kShades[i]);
        sheet.Frame(x, y, 256, 256, 6, kBlack);
        sheet.Triangle(x + 128, y + 20, x + 78, y + 90, x + 178, y + 90, kWhite);
        sheet.Fill(x + 113, y + 90, 30, 60, kWhite);
        sheet.Caption(x + 128, y + 170, 5, std::to_string(i + 1), kWhite, kBlack);
    }
    return sheet;
}

// Where the pieces go and how each lies there: the player turns each piece
// in the hand by quarter turns until it matches.
const float kPieceAngles[] = {0.0f, kPi / 2, kPi, 3 * kPi / 2};

// The order holds bar positions in pouring sequence: {2, 0, 3, 1} reads "POUR: RED, BLUE, GOLD,
// GREEN". Each entry indexes kPotions unchecked and so must be 0 to 3.
DemoDataPicture PotionBackground(const std::array<int, 4>& order) {
    DemoDataPicture p = DemoDataPicture::Poster(1024, 768, 0xFF302040u, 0xFF100818u, "");
    p.Fill(180, 310, 664, 24, 0xFF805030u);
    // Each frame reaches ten pixels past either side of the 100-pixel potion that File puts at x
    // 222 + 150 * i, and its bottom edge at y 310 meets the shelf.
    for (int i = 0; i < 4; ++i) p.Frame(212 + 150 * i, 180, 120, 130, 3, 0xFFA0A0A0u);
    std::string hint = "POUR: ";
    for (int k = 0; k < 4; ++k) hint += std::string(kPotions[order[static_cast<size_t>(k)]].name) + (k < 3 ? ", " : "");
    p.Caption(512, 420, 3, "THE POTION SHELF", kWhite, kBlack);
    p.Caption(512, 480, 3, hint, kWhite, kBlack);
    p.Caption(512, 540, 2, "RIGHT BUTTON PUTS A POTION BACK", kWhite, kBlack);
    return p;
}

DemoDataPicture PictureBackground() {
    DemoDataPicture p = DemoDataPicture::Poster(1024, 768, 0xFF403020u, 0xFF181008u, "");
    // Leaves ten pixels on every side of the 400 x 400 block of pieces that File lays out from
    // (312, 184).
    p.Frame(302, 174, 420, 420, 8, 0xFFC0A060u);
    p.Caption(512, 610, 2, "THE MAGIC PICTURE: THE RIGHT BUTTON TURNS A PIECE", kWhite, kBlack);
    return p;
}

// A video with its sound track beside it.
void WriteMovie(DemoDataWriter& out, const std::string& path, const VideoWriter::Options& options,
                const VideoWriter::DrawArgb& draw, double pitch) {
    out.Avi(path, options, draw);
    // The cast keeps the fraction of a second even if both values are whole numbers: 20 frames at
    // 8 a second would last 2.5 seconds, not 2. The frame rate must not be zero.
    const double seconds = static_cast<double>(options.frames) / options.fps;
    // The tone stops at nine tenths of the length, which leaves a short silence at the end. The
    // sound's path comes from PlaceScripts::TrackOf, so the naming rule is not repeated here.
    out.Ogg(PlaceScripts::TrackOf(path.c_str()), DemoDataSound(seconds).Tone(0, seconds * 0.9, pitch, 0.2).Pcm());
}

}  // namespace

std::vector<DemoLevelsSection::Level> DemoPlaceSection::Levels() {
    std::vector<DemoLevelsSection::Level> levels;
    levels.push_back({"MagicPicture", 1, LevelFileLayout::Place, PathOf("MagicPicture", 1)});
    for (const char* scene : kPotionScenes) {
        for (int stage = 1; stage <= 2; ++stage) levels.push_back({scene, stage, LevelFileLayout::Place, PathOf(scene, stage)});
    }
    levels.push_back({"04_MayorHallway", 2, LevelFileLayout::Adventure, PathOf("04_MayorHallway", 2)});
    return levels;
}

// Leaves an adventure level to DemoLevelsSection and builds the others itself. Any of these not
// named MagicPicture is treated as a potion level, so a new kind of place scene needs a branch
// here and in Write.
LevelFile DemoPlaceSection::File(const DemoLevelsSection::Level& level) {
    if (level.layout == LevelFileLayout::Adventure) return DemoLevelsSection::File(level);
    LevelFile f;
    f.kind = static_cast<int32_t>(LevelFileLayout::Place);
    f.sceneName = Version(level.name, level.stage);
    f.backgroundImage = kBackground;
    f.objectsImage = kObjects;
    f.fourthImage = kSlots;
    // The intro key differs for each version, because Write gives each its own entry; the
    // completion key is shared.
    f.introTextKey = f.sceneName + " intro";
    f.completionTextKey = "Well done";
    if (level.name == "MagicPicture") {
        // Piece i goes to column i % 2 and row i / 2 in steps of 200 pixels: "Piece4" (i = 3) lies
        // at (512, 384), turned by three quarters.
        for (int i = 0; i < 4; ++i) {
            f.objects.push_back(Cell(i, "Piece" + std::to_string(i + 1), 312.0f + 200.0f * static_cast<float>(i % 2),
                                     184.0f + 200.0f * static_cast<float>(i / 2), 200, kPieceAngles[i]));
        }
    } else {
        // The potions stand in the order of kPotions, so an object's index equals the bar position
        // that the pouring order refers to.
        for (int i = 0; i < 4; ++i) {
            f.objects.push_back(Cell(i, kPotions[i].name, 222.0f + 150.0f * static_cast<float>(i), 200, 100, 0));
        }
    }
    return f;
}

void DemoPlaceSection::Write(DemoDataWriter& out) const {
    for (const DemoLevelsSection::Level& level : Levels()) {
        const LevelFile file = File(level);
        out.Binary(level.path, LevelFileWriter::Encode(file, level.layout));
        const std::string folder = FolderOf(level.path);
        if (level.layout == LevelFileLayout::Adventure) {
            // An adventure stage gets its backdrop alone; the continue skips the script lookup,
            // the sheets and the intro text of the place levels.
            out.Jpeg(folder + kBackground, DemoLevelsSection::Backdrop(file, 0xFF304050u, 0xFF101820u));
            continue;
        }
        const bool picture = level.name == "MagicPicture";
        const PlaceScript& script = PlaceScripts::Find(file.sceneName);
        // The potionTest pointer is followed for potion levels only, so each of their scripts must
        // have one, while the turning picture's script may do without.
        out.Jpeg(folder + kBackground, picture ? PictureBackground()
                                               : PotionBackground(script.potionTest->successOrder));
        const DemoDataPicture sheet = picture ? PictureSheet() : PotionSheet();
        out.Png(folder + kObjects, sheet);
        // Both pictures are the same sheet, so a cell's texture rectangle fits either of them.
        out.Png(folder + kSlots, sheet);
        // Loaded with the scene, though no window of the game shows it yet.
        out.Png(folder + "Hint.png", DemoDataPicture::Poster(256, 192, 0xFF504070u, 0xFF201830u, "HINT"));
        out.AddString(file.introTextKey, picture ? "Put the picture together. The right button turns a piece."
                                                 : "Pour the potions in the order the shelf shows.");
    }

    struct TestVideo {
        const char* path;
        const char* caption;
    };
    const TestVideo videos[] = {{"./data/gfx/Videos/PotionPuzzleSuccess.avi", "THE POTION GLOWS"},
                                {"./data/gfx/Videos/PotionPuzzleFailed.avi", "THE POTION FIZZLES"},
                                {"./data/gfx/Videos/InvPotionPuzzleSuccess.avi", "THE POTION GLOWS"},
                                {"./data/gfx/Videos/InvPotionPuzzleFailed.avi", "THE POTION FIZZLES"}};
    VideoWriter::Options test;
    test.width = kVideoWidth;
    test.height = kVideoHeight;
    test.frames = kVideoFrames;
    // The pitch climbs by 60 per video, to 300, 360, 420 and 480, so the sound tracks can be told
    // apart by ear.
    double pitch = 300;
    for (const TestVideo& video : videos) {
        const std::string caption = video.caption;
        WriteMovie(out, video.path, test, [caption](int index, Image& frame) {
            DemoFlowSection::DrawVideoFrame(frame, index, 0xFF206040u, 0xFF081810u, caption);
        }, pitch);
        pitch += 60;
    }

    // The talk the potions' success leads to: a short voice and one subtitle.
    VideoWriter::Options talk;
    talk.width = DemoConversationSection::kWidth;
    talk.height = DemoConversationSection::kHeight;
    talk.fps = DemoConversationSection::kFps;
    talk.frames = kTalkFrames;
    const std::string zulaikha = std::string(DemoConversationSection::kFolder) + kTalk;
    WriteMovie(out, zulaikha, talk, [](int index, Image& frame) {
        DemoConversationSection::DrawPortrait(frame, index, 0xFF603048u, 0xFF180810u, "ZULAIKHA");
    }, 220);
    // The subtitle file is named by the video's whole path, extension included, with ".txt" added.
    out.Text(zulaikha + ".txt", {"5", "The potion worked. Now cross the bridge."});

    // The find sounds ("ItemSuccess1" to "3") come with the house's search.

    // The loops the place scenes' rows name (the rain of "Level03").
    std::set<std::string> loops;
    // A null loop is skipped, and insert reports true only for a path not met before, so a loop
    // named by several scripts is written once. The set holds std::string, so paths are compared
    // by content and not by pointer.
    for (int i = 0; i < PlaceScripts::Count(); ++i) {
        const char* loop = PlaceScripts::At(i).ambientLoop;
        if (loop && loops.insert(loop).second) {
            out.Ogg(loop, DemoDataSound(3.0).Hiss(0, 3.0, 0.15).Hiss(1.0, 0.05, 0.3).Hiss(2.2, 0.05, 0.3).Pcm());
        }
    }

    out.AddKeys({"Close", "Resume Game", "Quit to Main Menu", "Yes", "No",
                 "Sorry, no hints are available for this level. Do you want to skip this level instead?"});
}
