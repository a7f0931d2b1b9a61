#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/Random.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelConversation.h"
#include "scenes/LevelPlace.h"
#include "scenes/puzzles/ChestRingClickRotate.h"
#include "scenes/puzzles/LockRotateTables.h"
#include "tests/support/AdventureScene.h"
#include "tests/support/BoxesScene.h"
#include "tests/support/CollectScene.h"
#include "tests/support/GameDriver.h"
#include "tests/support/MatchScene.h"
#include "tests/support/PlaceScene.h"
#include "tests/support/PuzzleScene.h"

// A scene asked for while a scene of its own name is current: both take the
// same layer names, and the old one's destructor removes them by name.
namespace {

constexpr const char* kEntry = "02_StreetV1";

LevelManager& Levels() { return GameDriver::Levels(); }

// A layer of the scene's group: its name, then "_" (or "#" and a number, the
// group an adventure scene takes beside a namesake).
bool InGroup(const std::string& layer, const std::string& group) {
    if (layer.rfind(group, 0) != 0 || layer.size() == group.size()) return false;
    return layer[group.size()] == '_' || layer[group.size()] == '#';
}

int GroupLayers(const std::string& group) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    int count = 0;
    for (int i = 0; i < layers->GetLayerCount(); ++i) count += InGroup(layers->GetLayerAt(i)->GetName(), group) ? 1 : 0;
    return count;
}

// What the scene shows and asks for: every live quad of its own and the
// shared layers (by layer name within the group), the request it made since
// asked (the name before) and whether it finished.
std::string Response(const std::string& group, const std::string& asked) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    std::vector<std::string> lines;
    for (int i = 0; i < layers->GetLayerCount(); ++i) {
        const Layer* layer = layers->GetLayerAt(i);
        const std::string& name = layer->GetName();
        const bool shared = name.rfind(std::string(LevelManager::kGroup) + "_", 0) == 0;
        if (!shared && !InGroup(name, group)) continue;
        std::string line = (shared ? name : name.substr(name.find('_', group.size()))) + " " +
                           std::to_string(layer->IsVisible());
        for (int s = 0; s < layer->GetSlotCount(); ++s) {
            if (layer->GetSlot(s).id == -1) continue;
            const LayerVertex* v = layer->GetVertices() + layer->GetSlot(s).firstVertex;
            for (int k = 0; k < 6; ++k) {
                char text[96];
                std::snprintf(text, sizeof text, " %.2f,%.2f,%.3f,%.3f,%08x", v[k].x, v[k].y, v[k].u, v[k].v,
                              static_cast<unsigned>(v[k].colour));
                line += text;
            }
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    const Level* current = Levels().GetCurrentLevel();
    const std::string& now = Levels().GetPendingName();
    out += "asked " + (now == asked ? std::string("-") : now) + " " + std::to_string(Levels().IsTransitionRunning()) +
           " finished " + std::to_string(current && current->IsFinished()) + "\n";
    return out;
}

// The switch asked for, run to its end: through the fade in mode 2, the
// random stream started afresh right before the update that makes the
// scene, so every way of getting there makes the same scene.
void Switch(const std::string& name, int mode) {
    Random::Seed(1);
    Levels().GoToLevel(name.c_str(), kEntry, mode);
    for (int i = 0; i < 200 && Levels().IsTransitionRunning(); ++i) {
        if (Levels().IsFadingToBlack() && Levels().GetTransitionAlpha() >= 1.0f) Random::Seed(1);
        GameDriver::Update(1, 1.0f);
    }
    // Made at once, or at the next update when a namesake had to go first.
    if (!Levels().GetCurrentLevel()) Random::Seed(1);
    GameDriver::Update(1, 1.0f);
}

// A scene, how it is asked for again while current, and a press on it that
// does something.
struct Row {
    const char* scene;
    // True: asked for again by the name it gave itself (a stored name),
    // false: by the name it was made from.
    bool byOwnName;
    std::function<void(Level&)> press;
};

std::function<void(Level&)> ClickAt(int x, int y) {
    return [x, y](Level&) { GameDriver::Click(x, y); };
}

// The lines of a that b lacks ("-") and those b adds ("+").
std::string Difference(const std::string& a, const std::string& b) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t at = 0;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            out.push_back(text.substr(at, end - at));
        }
        return out;
    };
    const std::vector<std::string> la = lines(a), lb = lines(b);
    std::string out;
    for (const std::string& line : la) {
        if (std::find(lb.begin(), lb.end(), line) == lb.end()) out += "- " + line + "\n";
    }
    for (const std::string& line : lb) {
        if (std::find(la.begin(), la.end(), line) == la.end()) out += "+ " + line + "\n";
    }
    return out;
}

struct Outcome {
    int layers = -1;
    std::string response;
};

// The scene made afresh from nothing (pressed or not), or made, then asked
// for again and pressed.
Outcome Play(const Row& row, int mode, bool again, bool press) {
    Levels().UnloadLevel();
    GameDriver::Update(2, 1.0f);
    GameDriver::PointerAt(1, 1);
    std::string name = row.scene;
    if (again) {
        Levels().GoToLevel(row.scene, kEntry, LevelManager::kAtOnceMode);
        GameDriver::Update(1, 1.0f);
        Level* first = Levels().GetCurrentLevel();
        if (!first) return {};
        if (row.byOwnName) name = first->GetName();
    }
    Switch(name, mode);
    Level* scene = Levels().GetCurrentLevel();
    if (!scene) return {};
    Outcome outcome;
    outcome.layers = GroupLayers(scene->GetName());
    const std::string asked = Levels().GetPendingName();
    // Past the entry's own fades.
    GameDriver::Update(30, 1.0f);
    if (press) {
        row.press(*scene);
    } else {
        GameDriver::PointerAt(1, 1);
    }
    GameDriver::Update(10, 1.0f);
    outcome.response = Response(scene->GetName(), asked);
    return outcome;
}

void CheckRows(const std::vector<Row>& rows) {
    // What a scene stores (a find, a stage) stays out of the next run; the
    // match fixture's game has no player.
    Profile* player = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    const std::optional<Profile> start = player ? std::optional<Profile>(*player) : std::nullopt;
    const auto restart = [player, &start] {
        if (player) *player = *start;
    };
    for (const Row& row : rows) {
        for (int mode : {LevelManager::kAtOnceMode, LevelManager::kFadeMode}) {
            SCOPED_TRACE(std::string(row.scene) + (row.byOwnName ? " by its own name" : "") + " in mode " +
                         std::to_string(mode));
            restart();
            const Outcome idle = Play(row, mode, false, false);
            restart();
            const Outcome fresh = Play(row, mode, false, true);
            restart();
            const Outcome again = Play(row, mode, true, true);
            ASSERT_GT(fresh.layers, 0);
            EXPECT_NE(fresh.response, idle.response) << "the press does nothing";
            EXPECT_EQ(again.layers, fresh.layers);
            EXPECT_EQ(Difference(fresh.response, again.response), "");
        }
    }
    Levels().UnloadLevel();
    GameDriver::Update(2, 1.0f);
    restart();
}

// A press on a ring once the rings rest (they take no press while turning).
std::function<void(Level&)> RingAt(int x, int y) {
    return [x, y](Level& scene) {
        auto& rings = dynamic_cast<ChestRingClickRotate&>(scene);
        for (int i = 0; i < 1000; ++i) {
            bool rest = true;
            for (int r = 0; r < 3; ++r) rest = rest && rings.GetRing(r).AtRest();
            if (rest) break;
            GameDriver::Update(1, 1.0f);
        }
        GameDriver::Click(x, y);
    };
}

Hotspot Travel(float x, float y, const std::string& target) {
    Hotspot spot;
    spot.active = 1;
    spot.type = static_cast<int32_t>(HotspotType::Travel);
    spot.subtype = 1;
    spot.x = x;
    spot.y = y;
    spot.w = 100;
    spot.h = 100;
    spot.target = target;
    return spot;
}

}  // namespace

TEST(SameNameSwitch, AnAdventureSceneAndAConversationComeBackWhole) {
    AdventureScene game;
    ASSERT_TRUE(game.Ready());
    LevelFile house;
    house.backgroundImage = "Background.png";
    house.hotspots = {Travel(100, 100, "03_MayorLounge")};
    game.WriteLevel("01_House", 1, house);
    game.WritePicture("./data/levels/01_House/01_HouseV1/Background.png");
    game.WritePicture(LevelConversation::kBackgroundImage);
    game.WriteVideo(std::string(LevelConversation::kVideoFolder) + "avi_Test.AVI", 600);
    CheckRows({
        {"01_House", false, ClickAt(150, 150)},
        {"01_House", true, ClickAt(150, 150)},
        // Its own name is "CONVERSATION_avi_Test.AVI", which makes nothing.
        // The skip button, its callback run as the Game's pending slot runs it.
        {"avi_Test.AVI", false,
         [](Level&) {
             GameDriver::Click(500, 50);
             GameDriver::Update(30, 1.0f);
             LevelConversation::OnSkip();
         }},
    });
}

TEST(SameNameSwitch, ObjectScenesComeBackWithTheirLayersAndTheirHits) {
    {
        CollectScene game;
        ASSERT_TRUE(game.Ready());
        game.WriteScene(CollectScene::SceneFile("TestHOLV1", {CollectScene::SheetObject(0, "Key", 300, 300)}));
        CheckRows({{"TestHOLV1", false, ClickAt(350, 350)}});
    }
    {
        PlaceScene game;
        ASSERT_TRUE(game.Ready());
        game.WriteLevel(PlaceScene::kTestBase, "TestPlaceV1", {PlaceScene::Object("a", 300, 300, 100)});
        const auto takeFirst = [](Level& scene) {
            auto& place = dynamic_cast<LevelPlace&>(scene);
            GameDriver::Click(static_cast<int>(place.GetBarX0()) + 1, static_cast<int>(place.GetBarY0()) + 1);
        };
        CheckRows({{PlaceScene::kTestBase, false, takeFirst}, {PlaceScene::kTestBase, true, takeFirst}});
    }
    {
        MatchScene game;
        ASSERT_TRUE(game.Ready());
        LevelFile file;
        file.sceneName = "Twin";
        file.objects = {MatchRecord("cup", "Cup", 140, 140, 60, 60)};
        file.slots = {MatchRecord("cupSlot", "cup", 400, 140, 60, 60)};
        ASSERT_TRUE(game.WriteLevel(file));
        CheckRows({{"Twin", false, ClickAt(160, 160)}});
    }
    {
        BoxesScene game;
        ASSERT_TRUE(game.Ready());
        LevelFile file;
        file.sceneName = "Level01";
        file.objects = {BoxRecord("Gold", 100, 100)};
        ASSERT_TRUE(game.WriteLevel(1, file));
        const std::string path = BoxesScene::Path(1);
        // By its fixed path and by the name it stores.
        CheckRows({{path.c_str(), false, ClickAt(150, 150)}, {path.c_str(), true, ClickAt(150, 150)}});
    }
}

TEST(SameNameSwitch, EachPuzzleComesBackWithItsLayersAndItsHits) {
    PuzzleScene game;
    ASSERT_TRUE(game.Ready());
    const LockKnob& knob = LockRotateTables::Knobs()[1];
    const int knobX = static_cast<int>(knob.hitLeft + knob.hitRight) / 2;
    const int knobY = static_cast<int>(knob.hitTop + knob.hitBottom) / 2;
    const auto turnKnob = [knobX, knobY](Level&) {
        GameDriver::PointerAt(knobX, knobY);
        Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
        GameDriver::PointerAt(knobX + 40, knobY);
        GameDriver::Update(1, 1.0f);
    };
    CheckRows({
        {"ChestRingClickRotate", false, RingAt(510, 352 + 210)},  // the outer ring
        {"EvilEye", false, RingAt(510, 375 + 199)},
        {"ImaginariumClubs", false, ClickAt(265, 180)},  // the first tile
        {"ImaginariumDust", false, ClickAt(265, 180)},
        {"ImaginariumZulaikha", false, ClickAt(265, 180)},
        {"CanvasFlip", false, ClickAt(200, 180)},
        {"PriestBox", false, ClickAt(640, 40)},  // gem 3
        {"WindmillFlowerCutting", false, ClickAt(200, 500)},
        {"DuckSmash", false, ClickAt(556, 382)},  // the lever
        {"MagicRoomLockRotate", false, turnKnob},
    });
}
