#include "tools/demodata/DemoLevelsSection.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/SceneTitles.h"
#include "tools/demodata/DemoAdventureSection.h"
#include "tools/demodata/DemoBoxesSection.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoMatchSection.h"
#include "tools/demodata/DemoPlaceSection.h"
#include "tools/demodata/DemoPuzzleSection.h"
#include "tools/demodata/DemoSoundSection.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
constexpr int kSheetCells = 4;  // objects sheets: 4 x 4 cells
constexpr const char* kBackground = "Background.jpg";
constexpr const char* kObjects = "Objects.png";

const char* const kObjectKeys[] = {"Candle", "Key", "Cup", "Coin", "Feather", "Bell", "Ring", "Book"};

uint32_t Shade(int i) {
    static const uint32_t kColours[] = {0xFFD04040u, 0xFF40A0D0u, 0xFFD0B040u, 0xFF50C060u,
                                        0xFFB060D0u, 0xFFE08030u, 0xFF60D0C0u, 0xFFC0C0C0u};
    return kColours[i % 8];
}

std::string Version(const std::string& base, int stage) { return base + "V" + std::to_string(stage); }

// The scene name the file stores: the name of the file without ".lvl", so
// the readers find their folder.
std::string StoredName(const DemoLevelsSection::Level& level) {
    const size_t slash = level.path.rfind('/') + 1;
    return level.path.substr(slash, level.path.size() - slash - 4);
}

// Where the pictures go: beside the level file.
std::string Folder(const DemoLevelsSection::Level& level) { return level.path.substr(0, level.path.rfind('/') + 1); }

LevelObject Object(int i, float x, float y, float size, const std::string& key) {
    LevelObject o;
    o.idName = key + std::to_string(i);
    o.displayKey = key;
    o.x = x;
    o.y = y;
    o.w = size;
    o.h = size;
    const float cell = 1.0f / kSheetCells;
    o.leftU = static_cast<float>(i % kSheetCells) * cell;
    o.topV = static_cast<float>(i / kSheetCells) * cell;
    o.rightU = o.leftU + cell;
    o.bottomV = o.topV + cell;
    return o;
}

// The chain scene a scene off the chain leads back to: the one its name
// extends, else the last one numbered below it.
const std::string* ChainSceneOf(const std::string& name, const std::vector<std::string>& scenes) {
    const std::string* below = nullptr;
    for (const std::string& scene : scenes) {
        if (name.rfind(scene, 0) == 0) return &scene;
        if (scene.substr(0, 2) < name.substr(0, 2)) below = &scene;
    }
    return below;
}

Hotspot Way(const std::string& target, const DemoLevelsSection::Rect& r, int arrow) {
    return DemoLevelsSection::MakeHotspot(HotspotType::Travel, arrow, target, r.x, r.y, r.w, r.h);
}

// An objects sheet: one labelled disc per cell on a clear ground.
DemoDataPicture ObjectSheet(int count, const char* const* keys, int keyCount) {
    DemoDataPicture sheet(512, 512);
    const int cell = 512 / kSheetCells;
    for (int i = 0; i < count; ++i) {
        const int cx = (i % kSheetCells) * cell + cell / 2;
        const int cy = (i / kSheetCells) * cell + cell / 2;
        sheet.Disc(cx, cy, cell / 2 - 6, kBlack);
        sheet.Disc(cx, cy, cell / 2 - 9, Shade(i));
        sheet.Caption(cx, cy - 7, 2, keys[i % keyCount], kWhite, kBlack);
    }
    return sheet;
}

}  // namespace

std::vector<DemoLevelsSection::Level> DemoLevelsSection::Levels() {
    std::vector<Level> levels;
    auto add = [&](const std::string& base, LevelFileLayout layout) { levels.push_back(At(base, 1, layout)); };
    for (const std::string& scene : DemoSoundSection::SceneNames()) add(scene, LevelFileLayout::Adventure);
    return levels;
}

DemoLevelsSection::Level DemoLevelsSection::At(const std::string& base, int stage, LevelFileLayout layout) {
    const std::string v = Version(base, stage);
    return {base, stage, layout, "./data/levels/" + base + "/" + v + "/" + v + ".lvl"};
}

Hotspot DemoLevelsSection::MakeHotspot(HotspotType type, int subtype, const std::string& target, float x, float y,
                                       float w, float h) {
    Hotspot hotspot;
    hotspot.active = 1;
    hotspot.type = static_cast<int32_t>(type);
    hotspot.subtype = subtype;
    hotspot.target = target;
    hotspot.x = x;
    hotspot.y = y;
    hotspot.w = w;
    hotspot.h = h;
    return hotspot;
}

std::vector<DemoLevelsSection::Level> DemoLevelsSection::AllLevels() {
    std::vector<Level> levels = Levels();
    for (const Level& later : DemoPuzzleSection::Levels()) levels.push_back(later);
    for (const Level& more : DemoAdventureSection::Levels()) levels.push_back(more);
    for (const Level& search : DemoCollectSection::Levels()) levels.push_back(search);
    levels.push_back({"Level02", 1, LevelFileLayout::Match, DemoMatchSection::kPath});
    for (const Level& place : DemoPlaceSection::Levels()) levels.push_back(place);
    for (const Level& boxes : DemoBoxesSection::Levels()) levels.push_back(boxes);
    return levels;
}

std::string DemoLevelsSection::PlaceName(const std::string& target) {
    // What a hotspot leads to, in a player's words: the scene titles, and
    // names for what the titles do not cover.
    static const std::pair<const char*, const char*> kNames[] = {
        {"HouseHOL", "Search the room"},      {"ChestRingClickRotate", "The chest"},
        {"EvilEye", "The evil eye"},          {"ImaginariumClubs", "Clubs board"},
        {"ImaginariumDust", "Dust board"},    {"ImaginariumZulaikha", "Zulaikha's board"},
        {"CanvasFlip", "The canvas"},         {"PriestBox", "The priest's box"},
        {"WindmillFlowerCutting", "Flowers"}, {"DuckSmash", "Hammer stall"},
        {"MagicRoomLockRotate", "Heart lock"}, {"Level02", "The shelf"},
        {"MagicPicture", "The picture"},      {"PotionPuzzle", "The potions"},
        {"InvPotionPuzzle", "The potions"},   {kLastMovie, "Onward"},
        {"avi_Shopkeeper1.AVI", "Talk to the shopkeeper"}, {kJournal, "JOURNAL"},
    };
    for (const auto& [name, words] : kNames) {
        if (target == name) return words;
    }
    if (target.find(".lvl") != std::string::npos) return "The boxes";
    if (*SceneTitles::Find(target)) return SceneTitles::Find(target);
    const std::string base = target.size() > 2 && target[target.size() - 2] == 'V' ? target.substr(0, target.size() - 2)
                                                                                     : target;
    if (*SceneTitles::Find(base)) return SceneTitles::Find(base);
    // A popup or a second area: the place it belongs to.
    for (size_t cut = base.rfind('_'); cut != std::string::npos && cut > 2; cut = base.rfind('_', cut - 1)) {
        if (*SceneTitles::Find(base.substr(0, cut))) return SceneTitles::Find(base.substr(0, cut));
    }
    return "Onward";
}

DemoDataPicture DemoLevelsSection::Backdrop(const LevelFile& file, uint32_t top, uint32_t bottom) {
    // Walls, a floor and the place's title at the top; a framed spot for
    // every hotspot, named in a player's words, so the player sees where to
    // look. Nothing large in the middle: an objective's line comes in there.
    DemoDataPicture picture = DemoDataPicture::Poster(1024, 768, top, bottom, "");
    picture.VerticalGradient(0, 600, 1024, 168, DemoDataPicture::Mix(bottom, 0xFF402818u, 1, 2), 0xFF100804u);
    picture.Fill(0, 598, 1024, 4, DemoDataPicture::Mix(top, 0xFFFFFFFFu, 1, 3));
    const std::string name = file.sceneName.size() > 2 ? file.sceneName.substr(0, file.sceneName.size() - 2)
                                                          : file.sceneName;
    picture.Caption(512, 20, 3, PlaceName(name), 0xFFF0E4C0u, 0xFF201008u);
    static const char* const kLook[] = {"", "", "Look", "Use"};
    for (const Hotspot& h : file.hotspots) {
        const int x = static_cast<int>(h.x), y = static_cast<int>(h.y);
        const int w = static_cast<int>(h.w), hh = static_cast<int>(h.h);
        picture.Frame(x, y, w, hh, 2, 0xC0F0E0A0u);
        const bool leads = h.type == static_cast<int32_t>(HotspotType::Link) ||
                           h.type == static_cast<int32_t>(HotspotType::Travel);
        const std::string label = leads ? PlaceName(h.target) : (h.type >= 2 && h.type <= 3 ? kLook[h.type] : "");
        // Large letters on one line where they fit the frame, on two where
        // the frame is tall enough, else small ones; where a spot leads, at
        // the frame's foot, clear of the game's own caption, which stands 45
        // to 60 pixels above the spot's centre when the pointer rests on it,
        // and of what covers the short spots' upper parts (popup 1's note
        // ends at y 178).
        // (The width keeps the letters' outlines inside the frame: a link's
        // frame reaches the screen's edge.)
        const int room = w - 6;
        const bool large = DemoDataPicture::TextWidth(label, 2) <= room ||
                           (hh >= 100 && !Wrapped(label, room, 2).empty());
        const int scale = large ? 2 : 1;
        const std::string lines = Wrapped(label, room, scale);
        const int count = lines.empty() ? 0 : 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
        // A spot that leads nowhere has no caption of the game's: its name
        // goes to its top, clear of a spot below it.
        const int top = leads ? y + hh - 2 - count * 9 * scale : y + 4;
        picture.Caption(x + w / 2, top, scale, lines, kWhite, kBlack);
    }
    return picture;
}

DemoLevelsSection::Rect DemoLevelsSection::NameBand(const Hotspot& h) {
    // Two lines of the large letters: 2 x 9 x 2 rows, and the outline.
    constexpr float kBand = 40;
    const bool leads = h.type == static_cast<int32_t>(HotspotType::Link) ||
                       h.type == static_cast<int32_t>(HotspotType::Travel);
    const float band = std::min(kBand, h.h);
    return {h.x, leads ? h.y + h.h - band : h.y, h.w, band};
}

std::string DemoLevelsSection::Wrapped(const std::string& text, int width, int scale) {
    // Lines of the 5 x 7 letters (6 x scale pixels a letter), broken at spaces.
    const size_t perLine = static_cast<size_t>(std::max(1, (width + scale) / (6 * scale)));
    std::string out, line, word;
    std::istringstream words(text);
    while (words >> word) {
        if (word.size() > perLine) return "";
        if (!line.empty() && line.size() + 1 + word.size() > perLine) {
            out += (out.empty() ? "" : "\n") + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    return out;
}

bool DemoLevelsSection::IsChainScene(const std::string& baseName) {
    if (DemoAdventureSection::IsStandalone(baseName)) return false;
    const std::vector<std::string> scenes = DemoSoundSection::SceneNames();
    return std::find(scenes.begin(), scenes.end(), baseName) != scenes.end();
}

LevelFile DemoLevelsSection::File(const Level& level) {
    // The house's search and the match scene write their own files.
    if (level.layout == LevelFileLayout::Collect && level.name == DemoCollectSection::kScene) {
        return DemoCollectSection::File();
    }
    if (level.layout == LevelFileLayout::Match && level.path == DemoMatchSection::kPath) return DemoMatchSection::File();
    if (level.layout == LevelFileLayout::Place) return DemoPlaceSection::File(level);
    if (level.layout == LevelFileLayout::BoxAndKeys) {
        const std::vector<Level> boxes = DemoBoxesSection::Levels();
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].path == level.path) return DemoBoxesSection::File(static_cast<int>(i) + 1);
        }
        return LevelFile{};
    }
    LevelFile f;
    f.kind = static_cast<int32_t>(level.layout);
    f.sceneName = StoredName(level);
    f.backgroundImage = kBackground;
    switch (level.layout) {
        case LevelFileLayout::Adventure: {
            if (!DemoAdventureSection::IsStandalone(level.name)) {
                // Each scene links to its neighbours in the list (the last
                // one on through the chapter's last movie to the end), and
                // one hotspot can be examined. A scene off the list (a popup,
                // a second area) links back to the scene its name extends.
                const std::vector<std::string> scenes = DemoSoundSection::SceneNames();
                size_t at = 0;
                while (at < scenes.size() && scenes[at] != level.name) ++at;
                if (at + 1 < scenes.size()) {
                    f.hotspots.push_back(Way(scenes[at + 1], kWayOn, kArrowEast));
                } else if (at < scenes.size()) {
                    f.hotspots.push_back(Way(kLastMovie, kWayOn, kArrowEast));
                }
                if (at < scenes.size()) {
                    if (at > 0) f.hotspots.push_back(Way(scenes[at - 1], kWayBack, kArrowWest));
                } else if (const std::string* back = ChainSceneOf(level.name, scenes)) {
                    f.hotspots.push_back(Way(*back, kWayBack, kArrowWest));
                }
                for (const Hotspot& puzzle : DemoPuzzleSection::Hotspots(level.name)) f.hotspots.push_back(puzzle);
                f.hotspots.push_back(MakeHotspot(HotspotType::Examine, 0, "Nothing unusual here", 412, 300, 200, 150));
                for (const Hotspot& travel : DemoBoxesSection::Hotspots(Version(level.name, level.stage))) {
                    f.hotspots.push_back(travel);
                }
            }
            DemoAdventureSection::AddContent(level, f);
            // The journal where a player looks for it: above the link on,
            // last, so no state character of the scene's own spots moves.
            if (IsChainScene(level.name)) {
                f.hotspots.push_back(MakeHotspot(HotspotType::Travel, 0, kJournal, kJournalSpot.x, kJournalSpot.y,
                                                 kJournalSpot.w, kJournalSpot.h));
            }
            break;
        }
        case LevelFileLayout::Collect:
            f.rewardItem = "Key";
            f.introTextKey = "Find the hidden objects";
            f.completionTextKey = "Well done";
            f.objectsImage = kObjects;
            for (int i = 0; i < 8; ++i) {
                f.objects.push_back(Object(i, 60.0f + 115.0f * static_cast<float>(i), 420.0f + 30.0f * (i % 3), 96,
                                           kObjectKeys[i]));
            }
            break;
        case LevelFileLayout::Place:
        case LevelFileLayout::Match:
            f.introTextKey = level.layout == LevelFileLayout::Place ? "Put everything back" : "Match the pieces";
            f.completionTextKey = "Well done";
            f.objectsImage = kObjects;
            f.fourthImage = level.layout == LevelFileLayout::Place ? "Slots.png" : "Placed.png";
            for (int i = 0; i < 4; ++i) {
                const float x = 80.0f + 160.0f * static_cast<float>(i);
                f.objects.push_back(Object(i, x, 380, 96, kObjectKeys[i]));
                if (level.layout == LevelFileLayout::Match) {
                    LevelObject slot = Object(i, x + 20, 120, 96, kObjectKeys[i]);
                    slot.idName = "Slot" + std::to_string(i);
                    slot.displayKey = kObjectKeys[i] + std::to_string(i);
                    f.slots.push_back(slot);
                }
            }
            break;
        case LevelFileLayout::BoxAndKeys:  // returned above
            break;
    }
    return f;
}

void DemoLevelsSection::Write(DemoDataWriter& out) const {
    int index = 0;
    for (const Level& level : Levels()) {
        const LevelFile file = File(level);
        out.Binary(level.path, LevelFileWriter::Encode(file, level.layout));
        const std::string folder = Folder(level);
        const uint32_t top = DemoDataPicture::Mix(0xFF5A7890u, 0xFF906040u, index % 7, 6);
        const uint32_t bottom = DemoDataPicture::Mix(0xFF203028u, 0xFF301828u, index % 5, 4);
        ++index;
        out.Jpeg(folder + kBackground, level.layout == LevelFileLayout::Adventure
                                           ? Backdrop(file, top, bottom)
                                           : DemoDataPicture::Poster(1024, 768, top, bottom, file.sceneName));
        if (level.layout == LevelFileLayout::Adventure) continue;
        out.Png(folder + kObjects, ObjectSheet(static_cast<int>(file.objects.size()), kObjectKeys, 8));
        out.Png(folder + "Hint.png", DemoDataPicture::Poster(256, 128, 0xFF404060u, 0xFF202030u, "HINT"));
        if (!file.fourthImage.empty()) {
            out.Png(folder + file.fourthImage, ObjectSheet(static_cast<int>(file.objects.size()), kObjectKeys, 8));
        }
        out.AddKeys({file.introTextKey, file.completionTextKey});
        for (const LevelObject& object : file.objects) out.AddKeys({object.displayKey});
    }
    out.AddKeys({"Nothing unusual here"});
}
