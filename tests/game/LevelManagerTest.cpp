#include "game/LevelManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/SceneTitles.h"
#include "game/ui/CaseFile.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "platform/FileSystem.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoBoxesSection.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoMatchSection.h"
#include "tools/demodata/DemoPlaceSection.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"

namespace {

const char* const kZeros = "0000000000000000000000000000000";

// The template profile: every scene these tests and the demo folder name, at
// stage 1.
std::string BlankProfile() {
    std::vector<std::string> scenes = {"03_MayorLounge", "PotionPuzzle", "V"};
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::BoxAndKeys) scenes.push_back(level.name);
    }
    std::string text = "Blank\r\n60\r\n70\r\n80\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n(null)\r\n(null)\r\n0\r\n";
    text += std::to_string(scenes.size()) + "\r\n";
    for (const std::string& scene : scenes) text += scene + "\r\n-1\r\n1\r\n" + kZeros + "\r\n";
    return text + "0\r\n0\r\n0\r\n";
}

std::string Png4x4(uint32_t argb) {
    Image image;
    image.width = image.height = 4;
    image.texels.assign(16, argb);
    const std::vector<uint8_t> bytes = ImageWriter::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// A game folder as the working directory, the Game started in it and a
// level manager made directly (the Game will own one later).
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(true, true); }
    void TearDown() override { Stop(); }

    void Start(bool transitionLayer, bool withProfile) {
        char buf[4096];
        oldCwd_ = getcwd(buf, sizeof buf) ? buf : ".";
        folder_ = std::make_unique<ScratchFolder>();
        folder_->Write("GameSequence.msf", "CHAPTER_BEGIN File ./data/Chapters/Garden.chp 1 CHAPTER_END\r\n");
        folder_->Write("data/gfx/Common/Dark.jpg", Png4x4(0xFF000000u));
        if (transitionLayer) folder_->Write("data/gfx/Common/LevelTransition.png", Png4x4(0xFF000000u));
        folder_->Write("data/gfx/Common/Tutorial.png", Png4x4(0xFFFFFFFFu));
        folder_->Write("data/gfx/Common/Tutorial2.png", Png4x4(0xFFFFFFFFu));
        folder_->Write("data/Blank.upf", BlankProfile());
        ASSERT_EQ(chdir(folder_->Path().c_str()), 0);
        UserFolders::SetBaseOverride(*folder_ / "user");
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(320, 240));
        // The game HUD's wait for its clouds (none here) sleeps on this clock.
        Clock::SetSource(&clock_);
        if (withProfile) { ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Tess")); }
        manager_ = std::make_unique<LevelManager>();
        manager_->SetChapterName("Garden");
        ProbeLevel::RegisterAll(*manager_, &log_, false, [this](ProbeLevel& p) { OnCreated(p); });
    }

    void Stop() {
        manager_.reset();
        Clock::SetSource(nullptr);
        if (app_) Game::Instance()->Shutdown();
        Game::DeleteGame();
        app_.reset();
        UserFolders::SetBaseOverride("");
        if (!oldCwd_.empty()) { EXPECT_EQ(chdir(oldCwd_.c_str()), 0); }
        folder_.reset();
    }

    virtual void OnCreated(ProbeLevel& probe) {
        if (probe.GetName() == requestFrom_) probe.onUpdate = requestHook_;
    }

    void WriteLevel(const std::string& gamePath, int kind) {
        LevelFile file = LevelFileWriter::Sample(LevelFileLayout::Collect, 1, 0, 0, 0);
        file.kind = kind;
        ASSERT_TRUE(LevelFileWriter::Write(*folder_ / gamePath.substr(2), file, LevelFileLayout::Collect));
    }
    void WriteScene(const std::string& base, int kind = 4, int stage = 1) {
        std::string path;
        ASSERT_TRUE(LevelManager::MakeLevelPath(base, stage, path));
        WriteLevel(path, kind);
    }
    Profile* CurrentProfile() { return Game::Instance()->GetProfileManager()->GetCurrentProfile(); }
    Layer* TransitionLayer() {
        return Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, LevelManager::kTransitionLayer);
    }

    // Makes the named scene current at once and forgets the log so far.
    void Enter(const std::string& name) {
        manager_->GoToLevel(name.c_str(), "start", 1);
        ASSERT_NE(manager_->GetCurrentLevel(), nullptr) << name;
        log_.clear();
    }

    // The log entries written since the mark.
    std::vector<std::string> Since(size_t from) const {
        return std::vector<std::string>(log_.begin() + static_cast<long>(from), log_.end());
    }

    std::unique_ptr<ScratchFolder> folder_;
    ManualClock clock_;
    std::string oldCwd_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<LevelManager> manager_;
    ProbeLevel::Log log_;
    std::string requestFrom_;
    ProbeLevel::Hook requestHook_;
};

TEST(LevelManagerRules, FactoryChoosesByNameThenByHeaderKind) {
    struct Case {
        const char* name;
        int headerKind;
        bool made;
        SceneClass expected;
    };
    const Case cases[] = {
        {"avi_Intro", 0, true, SceneClass::Conversation},
        {"avi_Intro", 4, true, SceneClass::Conversation},  // the name wins over the file
        {"aviIntro", 0, false, SceneClass::Adventure},     // no underscore: no conversation
        {"aviIntro", 4, true, SceneClass::Adventure},
        {"Avi_Intro", 0, false, SceneClass::Adventure},
        {"Conversation_Butler_1.avi", 0, true, SceneClass::Conversation},
        {"Conversation_Butler_2.avi", 0, false, SceneClass::Adventure},
        {"./data/levels/BoxesAndKeys01.lvl", 0, true, SceneClass::BoxAndKeys},
        {"./data/levels/BoxesAndKeys06.lvl", 3, true, SceneClass::BoxAndKeys},
        {"./data/levels/BoxesAndKeys07.lvl", 0, false, SceneClass::Adventure},
        {"EvilEye", 0, true, SceneClass::Puzzle},
        {"WindmillFlowerCutting", 1, true, SceneClass::Puzzle},
        {"evileye", 0, false, SceneClass::Adventure},
        {"x", 1, true, SceneClass::Collect},
        {"x", 2, true, SceneClass::Place},
        {"x", 3, true, SceneClass::Match},
        {"x", 4, true, SceneClass::Adventure},
        {"x", 5, false, SceneClass::Adventure},
        {"x", -1, false, SceneClass::Adventure},
        {"x", 0, false, SceneClass::Adventure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.headerKind));
        SceneClass got = SceneClass::Adventure;
        ASSERT_EQ(LevelManager::ChooseSceneClass(c.name, c.headerKind, got), c.made);
        if (c.made) { EXPECT_EQ(got, c.expected); }
    }
    EXPECT_EQ(LevelManager::KindOf(SceneClass::Conversation), 6);
    EXPECT_EQ(LevelManager::KindOf(SceneClass::BoxAndKeys), 5);
    EXPECT_EQ(LevelManager::KindOf(SceneClass::Puzzle), 5);
    EXPECT_EQ(LevelManager::KindOf(SceneClass::Place), 2);
}

TEST(LevelManagerRules, LevelPathCutsTheVersionAndRefusesUnsafeNames) {
    struct Case {
        const char* name;
        int stage;
        const char* path;  // null: refused
    };
    const Case cases[] = {
        {"01_HouseV1", 1, "./data/levels/01_House/01_HouseV1/01_HouseV1.lvl"},
        {"01_House", 1, "./data/levels/01_House/01_HouseV1/01_HouseV1.lvl"},
        {"13_BridgeV5", 2, "./data/levels/13_Bridge/13_BridgeV2/13_BridgeV2.lvl"},
        {"13_BridgeVX", 0, "./data/levels/13_Bridge/13_BridgeV0/13_BridgeV0.lvl"},  // any last character
        {"13_BridgeV", 3, "./data/levels/13_BridgeV/13_BridgeVV3/13_BridgeVV3.lvl"},
        {"V", 1, "./data/levels/V/VV1/VV1.lvl"},  // too short to cut
        {"V1", 1, nullptr},                       // cut to nothing
        {"", 1, nullptr},
        {"..", 1, nullptr},
        {"..V1", 1, nullptr},
        {"/etc/passwd", 1, nullptr},
        {"a/b", 1, nullptr},
        {"a\\b", 1, nullptr},
        {"C:evil", 1, nullptr},
        {"a..b", 1, "./data/levels/a..b/a..bV1/a..bV1.lvl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "untouched";
        ASSERT_EQ(LevelManager::MakeLevelPath(c.name, c.stage, path), c.path != nullptr);
        if (c.path) { EXPECT_EQ(path, c.path); }
    }
}

TEST_F(LevelManagerTest, FactoryMakesScenesFromNamesAndHeaders) {
    WriteScene("01_House", 4);
    WriteScene("HouseHOL", 1);
    WriteScene("PotionPuzzle", 2);
    WriteScene("Level02", 3);
    WriteScene("V", 4);
    WriteScene("02_Street", 7);  // no such kind
    WriteLevel("./data/levels/BoxesAndKeys02.lvl", 0);
    folder_->Write("data/levels/03_MayorLounge/03_MayorLoungeV1/03_MayorLoungeV1.lvl", std::string(7, '\4'));
    // Only a stage-0 file for a scene the profile has at stage 1: never read.
    WriteScene("07_Shop", 4, 0);
    struct Case {
        const char* name;
        int kind;  // 0: no scene
        const char* path;
    };
    const Case cases[] = {
        {"01_HouseV1", 4, "./data/levels/01_House/01_HouseV1/01_HouseV1.lvl"},
        {"01_House", 4, "./data/levels/01_House/01_HouseV1/01_HouseV1.lvl"},
        {"HouseHOLV1", 1, "./data/levels/HouseHOL/HouseHOLV1/HouseHOLV1.lvl"},
        {"PotionPuzzleV1", 2, "./data/levels/PotionPuzzle/PotionPuzzleV1/PotionPuzzleV1.lvl"},
        {"Level02V1", 3, "./data/levels/Level02/Level02V1/Level02V1.lvl"},
        {"V", 4, "./data/levels/V/VV1/VV1.lvl"},
        {"avi_Wedding", 6, "./data/levels/avi_Wedding/avi_WeddingV0/avi_WeddingV0.lvl"},
        {"EvilEye", 5, "./data/levels/EvilEye/EvilEyeV0/EvilEyeV0.lvl"},
        {"./data/levels/BoxesAndKeys02.lvl", 5, "./data/levels/BoxesAndKeys02.lvl"},
        {"02_Street", 0, nullptr},       // header kind 7
        {"03_MayorLounge", 0, nullptr},  // a header too short to hold the kind
        {"07_Shop", 0, nullptr},         // only a stage-0 file, and the stage is 1
        {"Nowhere", 0, nullptr},         // no file
        {"../01_House", 0, nullptr},
        {"avi_../../x", 0, nullptr},
        {"/tmp/01_House", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        std::unique_ptr<Level> level = manager_->CreateLevel("Garden", c.name);
        if (c.kind == 0) {
            EXPECT_EQ(level, nullptr);
            EXPECT_TRUE(log_.empty());
            continue;
        }
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetKind(), c.kind);
        // Made, given its kind, then left: a new scene starts hidden.
        const std::string n = c.name;
        const std::vector<std::string> expected = {n + ":new " + c.path, n + ":SetKind " + std::to_string(c.kind),
                                                   n + ":Leave"};
        EXPECT_EQ(log_, expected);
    }
}

TEST_F(LevelManagerTest, FactoryHandsTheChapterAndSkipsClassesWithoutACreator) {
    WriteScene("01_House", 4);
    std::string chapter;
    manager_->SetSceneCreator(SceneClass::Adventure, [&](const SceneRequest& r) -> std::unique_ptr<Level> {
        chapter = r.chapter;
        return std::make_unique<ProbeLevel>(r.name, nullptr);
    });
    manager_->SetSceneCreator(SceneClass::Puzzle, nullptr);
    EXPECT_NE(manager_->CreateLevel("Garden", "01_HouseV1"), nullptr);
    EXPECT_EQ(chapter, "Garden");
    EXPECT_EQ(manager_->CreateLevel("Garden", "EvilEye"), nullptr);
}

TEST_F(LevelManagerTest, AtOnceSwitchInsideASceneUpdateDeletesItAtTheNextUpdate) {
    WriteScene("01_House");
    WriteScene("02_Street");
    requestFrom_ = "01_HouseV1";
    requestHook_ = [this](ProbeLevel& self) {
        self.onUpdate = nullptr;
        manager_->GoToLevel("02_StreetV1", "01_HouseV1", 1);
        // The scene's own code goes on after the switch.
        log_.push_back(self.GetName() + ":still running");
    };
    Enter("01_HouseV1");
    CurrentProfile()->SetLevelFlags("02_Street", "0100000000000000000000000000000");

    EXPECT_EQ(manager_->Update(1.0f), 0);
    const std::vector<std::string> first = {
        "01_HouseV1:Update 1.000000",
        "01_HouseV1:Leave",
        "02_StreetV1:new ./data/levels/02_Street/02_StreetV1/02_StreetV1.lvl",
        "02_StreetV1:SetKind 4",
        "02_StreetV1:Leave",
        "02_StreetV1:SetEntry 01_HouseV1",
        "02_StreetV1:LoadState 0100000000000000000000000000000",
        "02_StreetV1:Enter",
        "01_HouseV1:still running",
    };
    EXPECT_EQ(log_, first);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), "02_StreetV1");
    EXPECT_EQ(manager_->GetPendingDeletions(), 1);
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "02_StreetV1");
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "01_HouseV1");

    log_.clear();
    manager_->Update(1.0f);
    const std::vector<std::string> second = {"01_HouseV1:delete", "02_StreetV1:Update 1.000000"};
    EXPECT_EQ(log_, second);
    EXPECT_EQ(manager_->GetPendingDeletions(), 0);
}

TEST_F(LevelManagerTest, TwoSwitchesBeforeAnUpdateDeleteBothReplacedScenes) {
    for (const char* s : {"01_House", "02_Street", "07_Shop"}) WriteScene(s);
    Enter("01_HouseV1");
    manager_->GoToLevel("02_StreetV1", "a", 1);
    manager_->GoToLevel("07_ShopV1", "b", 1);
    EXPECT_EQ(manager_->GetPendingDeletions(), 2);
    log_.clear();
    manager_->Update(1.0f);
    std::vector<std::string> deleted(log_.begin(), log_.end() - 1);
    std::sort(deleted.begin(), deleted.end());
    const std::vector<std::string> expected = {"01_HouseV1:delete", "02_StreetV1:delete"};
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(log_.back(), "07_ShopV1:Update 1.000000");
}

// A scene asked for while a scene of its name is current takes the same layer
// names, which the old one's destructor removes by name: the old one goes
// first. At once, from the old scene's own code, the new one waits for the
// next update, which deletes the old one; through the fade both happen in the
// switch's update. (Different names keep the order above: made, then deleted.)
TEST_F(LevelManagerTest, ASceneAskedForByTheCurrentScenesNameIsMadeAfterTheOldOneWent) {
    std::string path;
    ASSERT_TRUE(LevelManager::MakeLevelPath("01_House", 1, path));
    LevelFile file;
    file.kind = 4;
    file.sceneName = "01_HouseV1";  // the name the probe takes from the request
    ASSERT_TRUE(LevelFileWriter::Write(*folder_ / path.substr(2), file, LevelFileLayout::Adventure));
    const std::vector<std::string> made = {
        "01_HouseV1:new " + path,  "01_HouseV1:SetKind 4", "01_HouseV1:Leave", "01_HouseV1:SetEntry start",
        "01_HouseV1:LoadState " + std::string(kZeros), "01_HouseV1:Enter",
    };

    requestFrom_ = "01_HouseV1";
    requestHook_ = [this](ProbeLevel& self) {
        requestFrom_.clear();
        self.onUpdate = nullptr;
        manager_->GoToLevel("01_HouseV1", "start", 1);
        // The scene's own code goes on after the switch.
        log_.push_back(self.GetName() + ":still running");
    };
    Enter("01_HouseV1");
    manager_->Update(1.0f);
    const std::vector<std::string> first = {"01_HouseV1:Update 1.000000", "01_HouseV1:Leave",
                                            "01_HouseV1:still running"};
    EXPECT_EQ(log_, first);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_TRUE(manager_->IsActive());  // so the game goes on updating the manager
    EXPECT_EQ(manager_->GetPendingDeletions(), 1);

    log_.clear();
    manager_->Update(1.0f);
    std::vector<std::string> second = {"01_HouseV1:delete"};
    second.insert(second.end(), made.begin(), made.end());
    second.push_back("01_HouseV1:Update 1.000000");
    EXPECT_EQ(log_, second);
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetEntry(), "start");
    EXPECT_EQ(manager_->GetPendingDeletions(), 0);

    // Through the fade, from outside the scene's code.
    manager_->GoToLevel("01_HouseV1", "start", 2);
    std::vector<int> deletedAt, madeAt;
    for (int update = 1; update <= 30; ++update) {
        const size_t mark = log_.size();
        manager_->Update(1.0f);
        for (const std::string& entry : Since(mark)) {
            if (entry == "01_HouseV1:delete") deletedAt.push_back(update);
            if (entry == made.front()) madeAt.push_back(update);
        }
    }
    EXPECT_EQ(deletedAt, std::vector<int>{11});
    EXPECT_EQ(madeAt, std::vector<int>{11});

    // An unload drops a switch still waiting.
    manager_->GoToLevel("01_HouseV1", "start", 1);
    manager_->UnloadLevel();
    manager_->Update(1.0f);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsActive());
}

// The fade at dt 1: ten updates up to black, the switch in the eleventh, then
// thirteen down to the end in the twenty-fourth.
TEST_F(LevelManagerTest, FadeSwitchesInTheUpdateAfterBlackAndEndsTwelveUpdatesLater) {
    WriteScene("01_House");
    WriteScene("02_Street");
    Enter("01_HouseV1");
    manager_->GoToLevel("02_StreetV1", "01_HouseV1", 2);
    ASSERT_TRUE(manager_->IsTransitionRunning());
    Layer* layer = TransitionLayer();
    ASSERT_NE(layer, nullptr);
    const int quad = manager_->GetTransitionQuad();
    ASSERT_NE(quad, -1);
    ASSERT_NE(layer->FindQuadVertices(quad), nullptr);
    EXPECT_EQ(layer->FindQuadVertices(quad)[0].colour >> 24, 0u);

    // A request while the fade runs is dropped.
    manager_->GoToLevel("07_ShopV1", "x", 1);
    EXPECT_EQ(manager_->GetPendingName(), "02_StreetV1");

    std::vector<int> switchedAt, deletedAt;
    std::vector<uint32_t> alphaBytes;
    int endedAt = 0;
    for (int update = 1; update <= 30; ++update) {
        const size_t mark = log_.size();
        manager_->Update(1.0f);
        for (const std::string& entry : Since(mark)) {
            if (entry == "02_StreetV1:Enter") switchedAt.push_back(update);
            if (entry == "01_HouseV1:delete") deletedAt.push_back(update);
        }
        const LayerVertex* v = layer->FindQuadVertices(quad);
        alphaBytes.push_back(v ? v[0].colour >> 24 : 999u);
        if (!manager_->IsTransitionRunning() && endedAt == 0) endedAt = update;
    }
    EXPECT_EQ(switchedAt, std::vector<int>{11});
    EXPECT_EQ(deletedAt, std::vector<int>{12});
    EXPECT_EQ(endedAt, 24);
    EXPECT_EQ(alphaBytes[0], 25u);    // 0.1
    EXPECT_EQ(alphaBytes[4], 127u);   // 0.5
    EXPECT_EQ(alphaBytes[9], 255u);   // limited to 1
    EXPECT_EQ(alphaBytes[10], 255u);  // the switch update
    EXPECT_EQ(alphaBytes[11], 234u);  // 0.92
    EXPECT_EQ(alphaBytes[22], 10u);   // 0.04
    EXPECT_EQ(alphaBytes[23], 999u);  // cleared
    EXPECT_EQ(layer->GetSlotCount() - layer->GetRemovedCount(), 0);
    EXPECT_EQ(manager_->GetTransitionQuad(), -1);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), "02_StreetV1");
    EXPECT_EQ(manager_->GetCurrentLevel()->GetEntry(), "01_HouseV1");
}

class LevelManagerInputTest : public LevelManagerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { Start(GetParam(), true); }
};

// Refused from the request to the end of the fade, with or without the
// transition layer: the timeline runs either way.
TEST_P(LevelManagerInputTest, InputIsRefusedExactlyWhileTheFadeRuns) {
    WriteScene("01_House");
    WriteScene("02_Street");
    Enter("01_HouseV1");
    EXPECT_EQ(TransitionLayer() != nullptr, GetParam());
    Mouse* mouse = Game::Instance()->GetMouse();
    auto offerInput = [&] {
        const size_t mark = log_.size();
        manager_->OnMouseMove(mouse, 3, -2);
        manager_->OnLeftButton(mouse, 1);
        manager_->OnRightButton(mouse, 0);
        manager_->OnKey(57, 1);
        return log_.size() - mark;
    };
    EXPECT_EQ(offerInput(), 4u);
    const std::vector<std::string> calls(log_.end() - 4, log_.end());
    const std::vector<std::string> expected = {"01_HouseV1:OnMouseMove 3 -2", "01_HouseV1:OnLeftButton 1",
                                               "01_HouseV1:OnRightButton 0", "01_HouseV1:OnKey 57 1"};
    EXPECT_EQ(calls, expected);

    manager_->GoToLevel("02_StreetV1", "01_HouseV1", 2);
    EXPECT_EQ(offerInput(), 0u);
    std::vector<int> taken;
    for (int update = 1; update <= 26; ++update) {
        manager_->Update(1.0f);
        if (offerInput() == 4u) taken.push_back(update);
    }
    const std::vector<int> expectedTaken = {24, 25, 26};
    EXPECT_EQ(taken, expectedTaken);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), "02_StreetV1");
    EXPECT_EQ(manager_->GetTransitionQuad(), -1);
    // A new request is taken again.
    manager_->GoToLevel("01_HouseV1", "x", 2);
    EXPECT_TRUE(manager_->IsTransitionRunning());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutLayer, LevelManagerInputTest, ::testing::Bool());

TEST_F(LevelManagerTest, PersistentScreensAreReusedAndNeverDeleted) {
    WriteScene("01_House");
    Level* map = manager_->GetMap();
    Level* caseFile = manager_->GetCaseFile();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(caseFile, nullptr);
    EXPECT_EQ(map->GetName(), "MAP");
    EXPECT_EQ(caseFile->GetName(), "CASEFILE");
    EXPECT_EQ(map->GetKind(), 10);
    Enter("01_HouseV1");
    CurrentProfile()->SetSavedScene("01_HouseV1", "start");

    for (int visit = 0; visit < 2; ++visit) {
        manager_->GoToLevel("MAP", "01_HouseV1", 1);
        EXPECT_EQ(manager_->GetCurrentLevel(), map);
        EXPECT_EQ(map->GetEntry(), "01_HouseV1");
        manager_->Update(1.0f);
        manager_->GoToLevel("01_HouseV1", "MAP", 1);
        manager_->Update(1.0f);
    }
    manager_->GoToLevel("CASEFILE", "01_HouseV1", 1);
    EXPECT_EQ(manager_->GetCurrentLevel(), caseFile);
    // The persistent screens are no place to resume a game from.
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "01_HouseV1");
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "MAP");
    manager_->GoToLevel("MAP", "CASEFILE", 1);
    manager_->Update(1.0f);

    EXPECT_EQ(manager_->UnloadLevel(), 1);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsActive());
    EXPECT_EQ(manager_->GetMap(), map);
    EXPECT_EQ(manager_->GetCaseFile(), caseFile);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "01_HouseV1:delete"), 3);
    EXPECT_FALSE(manager_->GetMap()->IsOpen());
    EXPECT_EQ(manager_->Update(1.0f), -1);
}

TEST_F(LevelManagerTest, UnloadEndsTheSceneAtOnce) {
    WriteScene("01_House");
    Enter("01_HouseV1");
    EXPECT_EQ(manager_->UnloadLevel(), 1);
    const std::vector<std::string> expected = {"01_HouseV1:Leave", "01_HouseV1:delete"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_EQ(manager_->UnloadLevel(), 1);
}

TEST_F(LevelManagerTest, ARequestWithoutEntryCarriesNullTextAndOtherModesOnlyRecord) {
    WriteScene("01_House");
    manager_->GoToLevel("01_HouseV1", "kept", 3);
    EXPECT_EQ(manager_->GetPendingName(), "01_HouseV1");
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsTransitionRunning());

    manager_->GoToLevel("01_HouseV1", nullptr, 1);
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetEntry(), "(null)");
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "(null)");

    // A conversation is no place to resume from either.
    manager_->GoToLevel("avi_Wedding", "01_HouseV1", 1);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetKind(), 6);
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "01_HouseV1");
}

TEST_F(LevelManagerTest, ANameThatMakesNoSceneLeavesNoCurrentScene) {
    WriteScene("01_House");
    Enter("01_HouseV1");
    manager_->GoToLevel("Nowhere", "01_HouseV1", 1);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsActive());
    EXPECT_FALSE(manager_->IsFinished());
    EXPECT_EQ(manager_->Update(1.0f), -1);
    EXPECT_EQ(log_.back(), "01_HouseV1:delete");
    manager_->OnKey(1, 1);  // nothing to route to

    manager_->GoToLevel("01_HouseV1", "x", 1);
    static_cast<ProbeLevel*>(manager_->GetCurrentLevel())->updateResult = 7;
    EXPECT_EQ(manager_->Update(1.0f), 7);
    EXPECT_FALSE(manager_->IsFinished());
    static_cast<ProbeLevel*>(manager_->GetCurrentLevel())->Finish();
    EXPECT_TRUE(manager_->IsFinished());
}

TEST_F(LevelManagerTest, TravelRulesRefuseByTheProfileStages) {
    for (const char* s : {"01_House", "02_Street", "08_Crossroad1"}) WriteScene(s);
    Profile* profile = CurrentProfile();
    struct Case {
        const char* name;
        const char* stageOf;
        int stage;
        bool refused;
    };
    const Case cases[] = {
        {"02_Street", "HouseHOL", 1, true},       {"02_Street", "HouseHOL", 3, false},
        {"02_Street", "03_MayorLounge", 9, true}, {"02_Street", "03_MayorLounge", 8, false},
        {"08_Crossroad1", "07_Shop", 3, true},    {"08_Crossroad1", "07_Shop", 4, false},
        {"02_StreetV1", "HouseHOL", 1, false},  // the rules compare whole names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.stageOf + " " + std::to_string(c.stage));
        profile->SetLevelStage("HouseHOL", 3);
        profile->SetLevelStage("03_MayorLounge", 1);
        profile->SetLevelStage("07_Shop", 4);
        profile->SetLevelStage(c.stageOf, c.stage);
        Enter("01_HouseV1");
        manager_->GoToLevel(c.name, "01_HouseV1", 2);
        EXPECT_EQ(manager_->GetPendingName(), c.name);  // overwritten either way
        EXPECT_EQ(manager_->IsTransitionRunning(), !c.refused);
        while (manager_->IsTransitionRunning()) manager_->Update(1.0f);
        EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), c.refused ? "01_HouseV1" : c.name);
    }
}

TEST_F(LevelManagerTest, CrossroadRequestKeepsTheRainOffBeforeItsThirdStage) {
    WriteScene("08_Crossroad1");
    Profile* profile = CurrentProfile();
    profile->SetLevelStage("07_Shop", 4);
    profile->SetLevelStage("08_Crossroad1", 2);
    WriteScene("08_Crossroad1", 4, 2);
    manager_->GoToLevel("08_Crossroad1", "x", 1);
    EXPECT_TRUE(manager_->IsRainSuppressed());
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    profile->SetLevelStage("08_Crossroad1", 3);
    WriteScene("08_Crossroad1", 4, 3);
    manager_->GoToLevel("08_Crossroad1", "x", 1);
    EXPECT_FALSE(manager_->IsRainSuppressed());
}

class LevelManagerNoProfileTest : public LevelManagerTest {
protected:
    void SetUp() override { Start(true, false); }
};

// Without a profile the factory reads stage 0, the travel rules refuse
// nothing and no state is loaded or saved.
TEST_F(LevelManagerNoProfileTest, FactoryRulesAndSwitchSkipTheMissingProfile) {
    ASSERT_EQ(CurrentProfile(), nullptr);
    WriteScene("02_Street", 4, 0);
    manager_->GoToLevel("02_Street", "01_HouseV1", 1);
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    const std::vector<std::string> expected = {
        "02_Street:new ./data/levels/02_Street/02_StreetV0/02_StreetV0.lvl", "02_Street:SetKind 4",
        "02_Street:Leave", "02_Street:SetEntry 01_HouseV1", "02_Street:Enter"};
    EXPECT_EQ(log_, expected);
}

TEST_F(LevelManagerTest, SharedLayersAndTheSkipCanvasLiveInTheManagersGroup) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    Layer* transition = TransitionLayer();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetDepth(), 10000);
    // Pictures this game folder lacks leave their layers out.
    EXPECT_EQ(layers->FindLayer(LevelManager::kGroup, "HOLUI"), nullptr);
    ASSERT_NE(manager_->GetSkipCanvas(), nullptr);
    EXPECT_EQ(manager_->GetSkipCanvas()->GetGroup(), LevelManager::kGroup);
    manager_->Release();
    EXPECT_EQ(manager_->GetSkipCanvas(), nullptr);
    manager_->Release();
}

// Every demo level file makes its scene through the factory, reads back as
// written, and finds its background picture where its reader looks.
TEST_F(LevelManagerTest, DemoLevelFilesMakeTheirScenes) {
    DemoDataWriter out(folder_->Path());
    DemoLevelsSection().Write(out);
    // The sections that write the other kinds' files.
    DemoCollectSection().Write(out);
    DemoMatchSection().Write(out);
    DemoPlaceSection().Write(out);
    DemoBoxesSection().Write(out);
    ASSERT_TRUE(out.Ok()) << out.Error();
    ProbeLevel::RegisterAll(*manager_, nullptr, true);
    ASSERT_TRUE(FileSystem::Exists("./data/levels/01_House/01_HouseV1/01_HouseV1.lvl"));
    std::vector<DemoLevelsSection::Level> levels = DemoLevelsSection::Levels();
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        // The factory reads the stage the profile holds: 1 here.
        if (level.stage == 1 && level.layout != LevelFileLayout::Adventure) levels.push_back(level);
    }
    int kinds[7] = {};
    for (const DemoLevelsSection::Level& level : levels) {
        SCOPED_TRACE(level.name);
        std::unique_ptr<Level> made = manager_->CreateLevel("Garden", level.name);
        auto* probe = dynamic_cast<ProbeLevel*>(made.get());
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(probe->fileStatus, LevelFileStatus::Ok);
        LevelFile expected = DemoLevelsSection::File(level);
        LevelFileReader::ActivateFirstObjects(expected, level.layout);
        EXPECT_TRUE(probe->file == expected);
        const bool boxes = level.layout == LevelFileLayout::BoxAndKeys;
        EXPECT_EQ(probe->GetKind(), boxes ? 5 : static_cast<int>(level.layout));
        ++kinds[boxes ? 5 : static_cast<int>(level.layout)];
        const std::string folder = boxes ? "./data/gfx/" + expected.sceneName + "/"
                                         : LevelFile::LevelFolder(level.path, expected.sceneName);
        std::string picture;
        ASSERT_TRUE(LevelFile::JoinFolder(folder, expected.backgroundImage, picture));
        EXPECT_TRUE(FileSystem::Exists(picture)) << picture;
    }
    for (int kind = 1; kind <= 5; ++kind) EXPECT_GT(kinds[kind], 0) << kind;
}

// The hidden-object bar is one quad over the bottom 128 lines, taken from
// the bottom sixth of the sheet; hiding it clears the layer.
TEST_F(LevelManagerTest, HolUiShowsOneBarQuadAndHidesIt) {
    folder_->Write("data/gfx/Common/HOLUI.png", Png4x4(0xFF808080u));
    manager_.reset();
    manager_ = std::make_unique<LevelManager>();
    Layer* bar = Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, "HOLUI");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDepth(), 1000);
    manager_->ShowHolUi(true);
    manager_->ShowHolUi(true);
    ASSERT_EQ(bar->GetSlotCount() - bar->GetRemovedCount(), 1);
    const LayerVertex* v = bar->FindQuadVertices(bar->GetSlot(bar->GetSlotCount() - 1).id);
    ASSERT_NE(v, nullptr);
    float minV = 1.0f, maxV = 0.0f, minU = 1.0f, maxU = 0.0f;
    for (int i = 0; i < 6; ++i) {
        minU = std::min(minU, v[i].u), maxU = std::max(maxU, v[i].u);
        minV = std::min(minV, v[i].v), maxV = std::max(maxV, v[i].v);
    }
    EXPECT_FLOAT_EQ(minU, 0.0f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
    EXPECT_FLOAT_EQ(minV, 0.8333f);
    EXPECT_FLOAT_EQ(maxV, 1.0f);
    manager_->ShowHolUi(false);
    EXPECT_EQ(bar->GetSlotCount() - bar->GetRemovedCount(), 0);
}

// The crossroad rule turns the rain scenes' rain off until the crossroad is
// entered at its third stage; the rain scene keeps its group meanwhile.
TEST_F(LevelManagerTest, CrossroadRuleKeepsARainSceneDry) {
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    if (!sounds || !sounds->IsReady()) GTEST_SKIP() << "no audio device";
    const std::vector<uint8_t> ogg = SoundWriter::EncodeOgg(SoundWriter::Tone(220, 0.05, 22050, 1));
    folder_->Write("data/sfx/Background/Rain.ogg", std::string(ogg.begin(), ogg.end()));
    folder_->Write("data/sfx/Levels.slvl", "LevelStart 02_Street Outdoor Rain LevelEnd\r\n");
    WriteScene("02_Street");
    WriteScene("08_Crossroad1", 4, 2);
    WriteScene("08_Crossroad1", 4, 3);
    Profile* profile = CurrentProfile();
    profile->SetLevelStage("07_Shop", 4);
    profile->SetLevelStage("08_Crossroad1", 2);
    manager_->LoadMusic();
    manager_->LoadAmbience();
    ASSERT_GT(manager_->GetRain(), 0);
    manager_->StartMusic();
    manager_->Update(1.0f);

    manager_->GoToLevel("08_Crossroad1", "x", 1);
    manager_->GoToLevel("02_StreetV1", "x", 1);
    EXPECT_TRUE(manager_->GetCurrentGroups()[AmbientGroups::kRainGroup]);
    EXPECT_TRUE(manager_->IsRainFading());

    profile->SetLevelStage("08_Crossroad1", 3);
    manager_->GoToLevel("08_Crossroad1", "x", 1);
    manager_->GoToLevel("02_StreetV1", "x", 1);
    EXPECT_FALSE(manager_->IsRainFading());
    EXPECT_EQ(sounds->GetVolume(manager_->GetRain()), 100);
    manager_->UnloadLevel();
    EXPECT_EQ(manager_->GetRain(), -1);
}

}  // namespace

namespace {

Layer* TutorialLayer(const char* name) { return Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", name); }

int LiveQuads(const Layer* layer) { return layer->GetSlotCount() - layer->GetRemovedCount(); }

TEST_F(LevelManagerTest, TutorialStepsReadAndWriteByModeAndNumber) {
    for (bool on : {true, false}) {
        for (int step = 0; step <= 9; ++step) {
            SCOPED_TRACE(testing::Message() << "tutorial " << on << " step " << step);
            manager_->SetTutorialMode(true);
            for (int s = 1; s <= 8; ++s) manager_->SetTutorialStep(s, 0);
            manager_->SetTutorialMode(on);
            manager_->SetTutorialStep(step, 2);
            // Step 8 is written and read always, 1 to 7 only with the tutorial on.
            const bool kept = step == 8 || (on && step >= 1 && step <= 7);
            EXPECT_EQ(manager_->GetTutorialStep(step), kept ? 2 : 0);
            manager_->SetTutorialMode(true);
            EXPECT_EQ(manager_->GetTutorialStep(step), kept ? 2 : 0);  // nothing was stored behind it
        }
    }
    // What was stored with the tutorial on stays behind a closed tutorial.
    manager_->SetTutorialStep(3, 1);
    manager_->SetTutorialMode(false);
    EXPECT_EQ(manager_->GetTutorialStep(3), 0);
    manager_->SetTutorialMode(true);
    EXPECT_EQ(manager_->GetTutorialStep(3), 1);
}

TEST_F(LevelManagerTest, TutorialPopupsShowAtTheirPlacesAndFadeIn) {
    const struct {
        const char* layer;
        float left, top, right, bottom, u, v;
    } popups[8] = {
        {"TutorialLayer", 440, 150, 952, 534, 0, 0},      {"TutorialLayer", 60, 180, 572, 564, 0.5f, 0},
        {"TutorialLayer", 225, 345, 737, 729, 0, 0.5f},   {"TutorialLayer", 512, 30, 1024, 414, 0.5f, 0.5f},
        {"TutorialLayer2", 100, 170, 612, 554, 0, 0},     {"TutorialLayer2", 480, 350, 992, 734, 0.5f, 0},
        {"TutorialLayer2", 0, 290, 512, 674, 0, 0.5f},    {"TutorialLayer2", 430, 0, 942, 384, 0.5f, 0.5f},
    };
    manager_->SetTutorialMode(true);
    for (int popup = 1; popup <= 8; ++popup) {
        SCOPED_TRACE(popup);
        const auto& p = popups[popup - 1];
        manager_->ShowTutorialPopup(popup);
        ASSERT_TRUE(manager_->IsPopupShown());
        Layer* layer = TutorialLayer(p.layer);
        Layer* other = TutorialLayer(popup > 4 ? "TutorialLayer" : "TutorialLayer2");
        EXPECT_EQ(LiveQuads(layer), 1);
        EXPECT_EQ(LiveQuads(other), 0);
        const LayerVertex* quad = layer->FindQuadVertices(manager_->GetPopupQuad());
        ASSERT_NE(quad, nullptr);
        float minX = quad[0].x, minY = quad[0].y, maxX = quad[0].x, maxY = quad[0].y, minU = quad[0].u, minV = quad[0].v;
        for (int i = 0; i < 6; ++i) {
            minX = std::min(minX, quad[i].x);
            maxX = std::max(maxX, quad[i].x);
            minY = std::min(minY, quad[i].y);
            maxY = std::max(maxY, quad[i].y);
            minU = std::min(minU, quad[i].u);
            minV = std::min(minV, quad[i].v);
        }
        EXPECT_NEAR(minX, p.left, 0.5f);
        EXPECT_NEAR(minY, p.top, 0.5f);
        EXPECT_FLOAT_EQ(maxX - minX, p.right - p.left);
        EXPECT_FLOAT_EQ(maxY - minY, p.bottom - p.top);
        EXPECT_FLOAT_EQ(minU, p.u);
        EXPECT_FLOAT_EQ(minV, p.v);
        EXPECT_EQ(quad[0].colour >> 24, 0u);
        // 0.1 a dt unit up to 1.
        int updates = 0;
        while (manager_->GetPopupAlpha() < 1.0f && updates < 20) {
            manager_->Update(1.0f);
            ++updates;
        }
        EXPECT_GE(updates, 10);
        EXPECT_LE(updates, 11);
        EXPECT_EQ(manager_->GetPopupAlpha(), 1.0f);
        EXPECT_EQ(layer->FindQuadVertices(manager_->GetPopupQuad())[0].colour >> 24, 255u);
    }
}

// The clearing numbers: with the tutorial on they put every step not done
// back to 0; with it off popup 8 still shows and any other number only clears.
TEST_F(LevelManagerTest, ClearingPopupsResetOpenStepsOnlyWithTheTutorial) {
    const struct {
        bool on;
        int popup;
        bool shown;
        int step1, step2, step8;  // after: step 1 was shown, 2 done, 8 shown
    } cases[] = {
        {true, 0, false, 0, 2, 0},  {true, 9, false, 0, 2, 0},  {true, -1, false, 0, 2, 0},
        {false, 0, false, 0, 0, 1}, {false, 5, false, 0, 0, 1}, {false, 8, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " popup " << c.popup);
        manager_->SetTutorialMode(true);
        manager_->SetTutorialStep(1, 1);
        manager_->SetTutorialStep(2, 2);
        manager_->SetTutorialStep(8, 1);
        manager_->ShowTutorialPopup(3);
        ASSERT_EQ(LiveQuads(TutorialLayer("TutorialLayer")), 1);
        manager_->SetTutorialMode(c.on);
        manager_->ShowTutorialPopup(c.popup);
        EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer")), 0);
        EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer2")), c.shown ? 1 : 0);
        if (c.on || c.shown) {
            EXPECT_EQ(manager_->IsPopupShown(), c.shown);
        }
        EXPECT_EQ(manager_->GetTutorialStep(1), c.step1);
        EXPECT_EQ(manager_->GetTutorialStep(2), c.step2);
        EXPECT_EQ(manager_->GetTutorialStep(8), c.step8);
    }
}

TEST_F(LevelManagerTest, SceneSwitchMarksStepTwoDoneAndResetsShownSteps) {
    WriteScene("01_House");
    manager_->SetTutorialMode(true);
    manager_->SetTutorialStep(1, 1);
    manager_->SetTutorialStep(2, 1);
    manager_->SetTutorialStep(3, 2);
    manager_->SetTutorialStep(8, 1);
    manager_->ShowTutorialPopup(6);
    Enter("01_House");
    EXPECT_EQ(manager_->GetTutorialStep(1), 0);
    EXPECT_EQ(manager_->GetTutorialStep(2), 2);
    EXPECT_EQ(manager_->GetTutorialStep(3), 2);
    EXPECT_EQ(manager_->GetTutorialStep(8), 0);
    EXPECT_FALSE(manager_->IsPopupShown());
    EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer2")), 0);
    // Without the tutorial the switch only clears the popups.
    manager_->SetTutorialStep(8, 1);
    manager_->SetTutorialMode(false);
    manager_->ShowTutorialPopup(8);
    Enter("01_House");
    EXPECT_EQ(manager_->GetTutorialStep(8), 1);
    EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer2")), 0);
}

TEST(SceneTitlesTable, EveryIdGivesItsTitleAndOtherTextsNone) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"01_House", "Home"}, {"02_Street", "Street"}, {"03_MayorLounge", "Mayor's House"},
        {"04_MayorHallway", "Hallway"}, {"05_MagicRoom", "Secret Room"}, {"06_TownSquare", "Townsquare"},
        {"07_Shop", "Shop"}, {"08_Crossroad1", "Crossroad"}, {"09_CarnivalGate", "Carnival Entrance"},
        {"10_CarnivalStalls", "Carnival"}, {"11_CarnivalArena", "The Arena"}, {"12_CarnivalWagon", "Fortune teller"},
        {"avi_Mayor1.AVI", "Talk to the mayor"}, {"avi_Mayor2.AVI", "Talk to the mayor"},
        {"avi_Mayor3.AVI", "Talk to the mayor"}, {"avi_Shopkeeper1.AVI", "Talk to the shopkeeper"},
        {"avi_Clown1.AVI", "Talk to the clown"}, {"avi_Clown2.AVI", "Talk to the clown"},
        {"avi_Zulaikha1.AVI", "Talk to Zulaikha"}, {"avi_Zulaikha2.AVI", "Talk to Zulaikha"},
        {"avi_Zulaikha3.AVI", "Talk to Zulaikha"}, {"13_Bridge", "Bridge"}, {"14_HutsPath", "Huts"},
        {"15_Blacksmith", "Blacksmith's hut"}, {"16_Woodcutter", "Woodcutter's hut"},
        {"17_Crossroad2", "Crossroad 2"}, {"18_MillerFarm", "Miller's farm"}, {"19_MillerHouse", "Miller's house"},
        {"20_WindmillOutside", "Windmill"}, {"20_WindmillOutside2", "Windmill"},
        {"21_WindmillInside", "Inside Windmill"}, {"22_GraveyardGate", "Graveyard"}, {"23_Graves", "Graves"},
        {"25_TombEntrance", "Tomb"}, {"26_TombInside", "Amelia's Tomb"},
        {"avi_Blacksmith1.AVI", "Talk to the blacksmith"}, {"avi_Blacksmith2.AVI", "Talk to the blacksmith"},
        {"avi_Kid1.AVI", "Talk to the kid"}, {"avi_Mayor4.AVI", "Talk to the mayor"},
        {"avi_Mayor5.AVI", "Talk to the mayor"}, {"avi_Mayor6.AVI", "Talk to the mayor"},
        {"avi_Miller1.AVI", "Talk to the miller"}, {"avi_Miller2.AVI", "Talk to the miller"},
        {"avi_MillerWife1.AVI", "Talk to miller's wife"}, {"avi_Zulaikha4.AVI", "Stalls"},
        {"avi_Zulaikha5.AVI", "Talk to Zulaikha"}, {"avi_Zulaikha6.AVI", "Talk to Zulaikha"},
        {"avi_MrsEdward2.AVI", "Talk to Mrs. Edward"}, {"avi_MrsEdward3.AVI", "Talk to Mrs. Edward"},
        {"avi_Physician1.AVI", "Talk to the physician"}, {"avi_Physician2.AVI", "Talk to the physician"},
        {"avi_Secretary2.AVI", "Talk to the secretary"},
    };
    ASSERT_EQ(rows.size(), static_cast<size_t>(SceneTitles::kCount));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(SceneTitles::At(static_cast<int>(i)).id, rows[i].first) << i;
        EXPECT_STREQ(SceneTitles::Find(rows[i].first), rows[i].second.c_str()) << rows[i].first;
    }
    // Ids are exact base names.
    for (const char* id : {"01_HouseV1", "01_house", "avi_zulaikha4.AVI", "avi_Zulaikha4.avi", "", "Home"}) {
        EXPECT_STREQ(SceneTitles::Find(id), "") << id;
    }
}

TEST_F(LevelManagerTest, HardModeGoesIntoTheProfileAndTheRestoreSetsItBack) {
    EXPECT_STREQ(manager_->GetSceneTitle("avi_Zulaikha4.AVI"), "Stalls");
    EXPECT_STREQ(manager_->GetSceneTitle(nullptr), "");
    Profile* profile = CurrentProfile();
    ASSERT_NE(profile, nullptr);
    manager_->SetHardMode(true);
    EXPECT_TRUE(manager_->IsHardMode());
    EXPECT_TRUE(profile->IsHardMode());
    manager_->SetHardMode(false);
    EXPECT_FALSE(profile->IsHardMode());

    // The restore works on the Game's own level manager: tutorial off, every
    // step 0, hard mode from the profile.
    LevelManager* levels = Game::Instance()->GetLevelManager();
    levels->SetTutorialMode(true);
    for (int step = 1; step <= 8; ++step) levels->SetTutorialStep(step, 2);
    profile->SetHardMode(true);
    profile->ApplyToGame();
    EXPECT_FALSE(levels->IsTutorialMode());
    EXPECT_TRUE(levels->IsHardMode());
    EXPECT_FALSE(profile->IsRestoring());
    levels->SetTutorialMode(true);
    for (int step = 1; step <= 8; ++step) EXPECT_EQ(levels->GetTutorialStep(step), 0) << step;
}

}  // namespace
