#include "tools/demodata/DemoAdventureSection.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "scenes/AdventureScriptTables.h"
#include "scenes/Hotspot.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoFlowSection.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

using Layout = DemoAdventureLayout;

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;
constexpr const char* kHiding = "Hiding.png";
constexpr const char* kBackAnimation = "Clouds.png";
constexpr const char* kHouseV1Folder = "./data/levels/01_House/01_HouseV1/";

struct Standalone {
    const char* base;
    const char* intro;
    const char* title;
};

// The scenes of the game flow's questions and its end, each at stage 1.
const Standalone kStandalone[] = {
    {"ModeQuestionLevel", "Which mode would you like to play?", "CHOOSE YOUR MODE"},
    {"TutorialQuestionLevel", "Would you like to play the tutorial?", "THE TUTORIAL"},
    {"EndLevel", "Thank you for playing the demo!", "THE END OF THE DEMO"},
};

// The travel commands' boxes, in a player's words.
const std::pair<const char*, const char*> kCommandWords[] = {
    {"SET_MODE_NORMAL", "NORMAL"},     {"SET_MODE_HARD", "HARD"},
    {"SET_TUTORIAL_ON", "YES, PLEASE"}, {"SET_TUTORIAL_OFF", "NO, THANKS"},
    {"ChapterEnd", "THE ENDING"},      {"MainMenu", "MAIN MENU"},
    {"GAMEEND", "QUIT THE GAME"},
};

const char* const kRefusals[] = {
    "This won't work here", "Maybe I should try something else", "This doesn't do the trick",
    "I should find the right thing to use here", "This does not have the desired effect", "I am unable to use it here",
};

Hotspot Make(const Layout::Spot& spot) {
    Hotspot h = DemoLevelsSection::MakeHotspot(static_cast<HotspotType>(spot.type), spot.subtype, spot.target,
                                               spot.rect.x, spot.rect.y, spot.rect.w, spot.rect.h);
    h.secondName = spot.secondName;
    h.thirdName = spot.thirdName;
    h.soundName = spot.soundName;
    return h;
}

std::string Version(const DemoLevelsSection::Level& level) { return level.name + "V" + std::to_string(level.stage); }

// The texts the scene scripts of the demo's adventure scenes show: entry and
// after-movie messages, objectives and tasks. The tables spell an apostrophe
// as the Windows-1252 byte 0x92, which the demo's letters lack: the bank
// gives a plain one.
void AddScriptTexts(DemoDataWriter& out) {
    auto add = [&out](const char* key) {
        if (!key) return;
        std::string shown = key;
        std::replace(shown.begin(), shown.end(), '\x92', '\'');
        out.AddString(key, shown);
        // The objectives bar keeps the text it showed and looks it up again.
        out.AddString(shown, shown);
    };
    auto addChange = [&add](const ObjectiveChange& change) {
        add(change.objectiveText);
        add(change.taskText);
    };
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::Adventure) continue;
        const std::string version = Version(level);
        for (const EntryActionRow* row : AdventureScriptTables::EntryActionsFor(version)) add(row->textKey);
        for (const AfterMovieRow* row : AdventureScriptTables::AfterMovieActionsFor(version)) {
            add(row->textKey);
            addChange(row->objectives);
        }
        for (const ConstructionExtraRow* row : AdventureScriptTables::ConstructionExtrasFor(version)) {
            addChange(row->objectives);
        }
    }
}

// Every examine and item-use text the scenes show.
std::vector<std::string> ShownTexts() {
    std::vector<std::string> keys;
    for (const Layout::Spot& spot : Layout::kHouseSpots) {
        if (spot.type == 2 || spot.type == 3) keys.emplace_back(spot.target);
    }
    keys.emplace_back(Layout::kRingsSpot.target);
    for (const Layout::Find& find : Layout::kFinds) keys.emplace_back(find.text);
    return keys;
}

// The hiding picture: a window frame with curtains down both sides, clear
// in the middle so the scene shows through.
DemoDataPicture HidingPicture() {
    DemoDataPicture p(1024, 768, kClear);
    p.VerticalGradient(0, 0, 1024, 14, 0xFF6A4020u, 0xFF3A2010u);
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 0 : 1024 - 14;
        p.VerticalGradient(x, 0, 14, 768, 0xE0A03040u, 0xE0602028u);
    }
    return p;
}

// The back animation's two strips (top and bottom halves): faint clouds on
// a clear sky, so the background and its labels show through them.
DemoDataPicture CloudStrips() {
    DemoDataPicture p(512, 256, kClear);
    for (int strip = 0; strip < 2; ++strip) {
        for (int i = 0; i < 4; ++i) {
            const int cx = 60 + 128 * i + 20 * strip, cy = 128 * strip + 40 + 20 * (i % 2);
            p.Disc(cx, cy, 26, 0x60F0F0F8u);
            p.Disc(cx + 24, cy + 6, 20, 0x60E8E8F0u);
        }
    }
    return p;
}

// A backdrop whose travel commands are boxes with their words; the title
// stands below the intro's banner (y 0 to 110).
DemoDataPicture CommandBackdrop(const std::string& scene, const std::string& title) {
    DemoDataPicture p = DemoDataPicture::Poster(1024, 768, 0xFF304060u, 0xFF101828u, "");
    p.Caption(512, 150, 3, title, kWhite, kBlack);
    for (const Layout::Command& c : Layout::kCommands) {
        if (scene != c.scene) continue;
        const int x = static_cast<int>(c.rect.x), y = static_cast<int>(c.rect.y);
        const int w = static_cast<int>(c.rect.w), h = static_cast<int>(c.rect.h);
        p.VerticalGradient(x, y, w, h, 0xFF6080B0u, 0xFF304870u);
        p.Frame(x, y, w, h, 4, 0xFFE0D090u);
        std::string words = c.word;
        for (const auto& [command, shown] : kCommandWords) {
            if (words == command) words = shown;
        }
        p.Caption(x + w / 2, y + h / 2 - 7, 2, words, kWhite, kBlack);
    }
    return p;
}

}  // namespace

std::vector<DemoLevelsSection::Level> DemoAdventureSection::Levels() {
    // The scissors raise the house; the lounge's puzzle and its rings raise
    // it twice in either order; the mayor's first talk raises the street;
    // the arena's first two tile boards raise it twice; so does a talk in the
    // shop. The fortune teller's talk there raises the shop and the
    // crossroad once more, and the town's arrows lead into whatever stage a
    // scene is at. The owl's popup hands its feather over when its movie ends.
    std::vector<DemoLevelsSection::Level> levels = {
        DemoLevelsSection::At("01_House", 2),         DemoLevelsSection::At("03_MayorLounge", 3),
        DemoLevelsSection::At("02_Street", 2),        DemoLevelsSection::At("11_CarnivalArena", 3),
        DemoLevelsSection::At("07_Shop", 3),          DemoLevelsSection::At("07_Shop", 4),
        DemoLevelsSection::At("08_Crossroad1", 2),    DemoLevelsSection::At("13_Bridge_OwlPopup", 1)};
    for (const Standalone& s : kStandalone) levels.push_back(DemoLevelsSection::At(s.base, 1));
    return levels;
}

bool DemoAdventureSection::IsStandalone(const std::string& baseName) {
    for (const Standalone& s : kStandalone) {
        if (baseName == s.base) return true;
    }
    return false;
}

void DemoAdventureSection::AddContent(const DemoLevelsSection::Level& level, LevelFile& file) {
    const std::string version = Version(level);
    if (level.name == "01_House") {
        const int bit = level.stage == 1 ? Layout::kStage1 : Layout::kStage2;
        for (const Layout::Spot& spot : Layout::kHouseSpots) {
            if (spot.stages & bit) file.hotspots.push_back(Make(spot));
        }
        if (level.stage == 1) {
            file.hidingImage = kHiding;
            file.backAnimationImage = kBackAnimation;
            file.backAnimationSpeed = 0.5f;
            file.backAnimationY = 20;
            file.initialMovie = kMovie;
        }
    }
    if (version == "03_MayorLoungeV1" || version == "03_MayorLoungeV2") {
        file.hotspots.push_back(Make(Layout::kRingsSpot));
    }
    for (const Layout::Find& find : Layout::kFinds) {
        if (version != find.scene) continue;
        file.hotspots.push_back(Make({Layout::kStage1, static_cast<int>(HotspotType::Examine), 10, find.text, "", "",
                                      find.soundName, find.rect}));
    }
    for (const Movie& movie : kMovies) {
        if (version == movie.scene) file.initialMovie = movie.file;
    }
    for (const Layout::Talk& talk : Layout::kTalks) {
        if (version != talk.scene) continue;
        file.hotspots.push_back(Make({Layout::kStage1, static_cast<int>(HotspotType::Travel), 10, talk.conversation,
                                      "", "", "", talk.rect}));
    }
    for (const Layout::Command& c : Layout::kCommands) {
        if (version != c.scene) continue;
        Layout::Spot spot{Layout::kStage1, static_cast<int>(HotspotType::Travel), 1, c.word, "", "", "", c.rect};
        file.hotspots.push_back(Make(spot));
    }
    for (const Standalone& s : kStandalone) {
        if (level.name == s.base) file.introTextKey = s.intro;
    }
    for (const Layout::Placement& p : Layout::kPlacements) {
        if (version != p.scene) continue;
        ItemPlacement placement;
        placement.itemKey = p.item;
        placement.x = p.x;
        placement.y = p.y;
        placement.w = Layout::kItemWidth;
        placement.h = Layout::kItemHeight;
        file.itemPlacements.push_back(placement);
    }
}

std::vector<std::string> DemoAdventureSection::HintTasks() {
    // The boutique's examine text, the mayor's first talk and the wheel's
    // arrival open these.
    return {"Open Boutique", "Find Book", "Find Miller's wife"};
}

void DemoAdventureSection::Write(DemoDataWriter& out) const {
    for (const DemoLevelsSection::Level& level : Levels()) {
        const LevelFile file = DemoLevelsSection::File(level);
        out.Binary(level.path, LevelFileWriter::Encode(file, level.layout));
        const std::string folder = level.path.substr(0, level.path.rfind('/') + 1);
        std::string title;
        for (const Standalone& s : kStandalone) {
            if (level.name == s.base) title = s.title;
        }
        const DemoDataPicture back = IsStandalone(level.name)
                                         ? CommandBackdrop(file.sceneName, title)
                                         : DemoLevelsSection::Backdrop(file, 0xFF607050u, 0xFF202818u);
        out.Jpeg(folder + "Background.jpg", back);
        out.AddKeys({file.introTextKey});
    }

    // The house's first visit: the hiding picture, the clouds and the movie
    // with its sound track ("%s.ogg" of the movie's path).
    const std::string house = kHouseV1Folder;
    out.Png(house + kHiding, HidingPicture());
    out.Png(house + kBackAnimation, CloudStrips());
    VideoWriter::Options movie;
    movie.width = kMovieWidth;
    movie.height = kMovieHeight;
    movie.fps = kMovieFps;
    movie.frames = kMovieFrames;
    out.Avi(house + kMovie, movie, [](int index, Image& frame) {
        DemoFlowSection::DrawVideoFrame(frame, index, 0xFF705030u, 0xFF201008u, "HOME AGAIN");
    });
    out.Ogg(house + kMovie + ".ogg", DemoDataSound(3.0).Tune({262, 330, 392}, 1.0, 0.15).Pcm());
    for (const Movie& m : kMovies) {
        const std::string scene = m.scene;
        const std::string path = "./data/levels/" + scene.substr(0, scene.rfind('V')) + "/" + scene + "/" + m.file;
        const std::string caption = m.caption;
        out.Avi(path, movie, [caption](int index, Image& frame) {
            DemoFlowSection::DrawVideoFrame(frame, index, 0xFF503070u, 0xFF100820u, caption);
        });
        out.Ogg(path + ".ogg", DemoDataSound(3.0).Tune({330, 294, 247}, 1.0, 0.15).Pcm());
    }

    // Examine and item-use sounds, one per sound name.
    double hz = 300;
    std::vector<std::string> sounds;
    for (const Layout::Spot& spot : Layout::kHouseSpots) {
        if (*spot.soundName) sounds.emplace_back(spot.soundName);
    }
    sounds.emplace_back(Layout::kRingsSpot.soundName);
    for (const Layout::Find& find : Layout::kFinds) {
        if (std::find(sounds.begin(), sounds.end(), find.soundName) == sounds.end()) sounds.emplace_back(find.soundName);
    }
    for (const std::string& name : sounds) {
        out.Ogg("./data/sfx/Hotspots/" + name + ".ogg", DemoDataSound(0.4).Glide(0, 0.35, hz, hz * 1.5, 0.3).Pcm());
        hz += 90;
    }
    // The sounds of a fitting item: by key, or by group name for a group.
    out.Ogg("./data/Inventory/sfx/Scissors.ogg", DemoDataSound(0.3).Hiss(0, 0.08, 0.4).Hiss(0.15, 0.08, 0.4).Pcm());
    out.Ogg("./data/Inventory/sfx/Key4.ogg", DemoDataSound(0.3).Tone(0, 0.1, 880, 0.3).Tone(0.12, 0.15, 660, 0.3).Pcm());
    out.Ogg("./data/Inventory/sfx/GoldenRingsGroup.ogg",
            DemoDataSound(0.6).Tone(0, 0.5, 1568, 0.25).Tone(0.1, 0.5, 2093, 0.2).Pcm());
    out.Ogg("./data/sfx/Common/ChapterEnd.ogg", DemoDataSound(0.8).Tone(0, 0.3, 392).Tone(0.3, 0.5, 523).Pcm());

    for (const std::string& task : HintTasks()) {
        out.Png("./data/gfx/Common/Hints/" + task + ".png",
                DemoDataPicture::Poster(512, 384, 0xFF504070u, 0xFF201830u, "HINT\n" + task));
    }

    out.AddKeys(ShownTexts());
    out.AddKeys(std::vector<std::string>(std::begin(kRefusals), std::end(kRefusals)));
    out.AddKeys({"Resume Game", "Quit to Main Menu", "Open boutique door", "Oh my! Who was that?"});
    AddScriptTexts(out);
}
