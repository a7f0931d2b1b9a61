#include "tests/game/LevelManagerTest.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Level.h"
#include "game/Profile.h"
#include "platform/FileSystem.h"
#include "tests/support/FileOpenCount.h"
#include "tests/support/RefusalLines.h"
#include "tools/demodata/DemoBoxesSection.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoMatchSection.h"
#include "tools/demodata/DemoPlaceSection.h"
#include "tools/demodata/LevelFileWriter.h"

// The scene factory: the class a name makes, the level file it reads and
// the creators it makes scenes through.

namespace {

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
    // A FIFO where the level file belongs: refused without waiting for a writer.
    std::string pipe;
    ASSERT_TRUE(LevelManager::MakeLevelPath("08_Pipe", CurrentProfile()->GetLevelStage("08_Pipe"), pipe));
    ASSERT_TRUE(FileSystem::CreateDirectories(*folder_ / pipe.substr(2, pipe.rfind('/') - 2)));
    ASSERT_EQ(::mkfifo((*folder_ / pipe.substr(2)).c_str(), 0644), 0);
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
        {"08_Pipe", 0, nullptr},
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

// The start-up installs the scene classes on the Game: the level manager the
// Game owns takes them at once and every new one starts with them. The
// lookup of a stored boxes-and-keys name counts only when it answers one of
// the six fixed paths.
TEST_F(LevelManagerTest, InstalledScenesReachEveryLevelManager) {
    WriteScene("01_House");
    WriteLevel(LevelManager::BoxAndKeysPath(2), 0);
    LevelManager* owned = Game::Instance()->GetLevelManager();
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(owned->CanCreateLevel("01_HouseV1"));

    SceneCatalog catalog;
    catalog.SetCreator(SceneClass::Adventure, ProbeLevel::Creator(&log_));
    catalog.SetCreator(SceneClass::BoxAndKeys, ProbeLevel::Creator(&log_));
    catalog.SetSceneNamer([](const SceneRequest& request) { return request.name; });
    catalog.SetStoredBoxesFinder([](const std::string& name, std::string& path) {
        path = name == "Level02" ? LevelManager::BoxAndKeysPath(2) : "01_HouseV1";
        return name == "Level02" || name == "Elsewhere";
    });
    Game::Instance()->InstallScenes(catalog);
    EXPECT_TRUE(owned->CanCreateLevel("01_HouseV1"));
    EXPECT_FALSE(owned->CanCreateLevel("EvilEye"));  // no puzzle creator

    manager_.reset();
    manager_ = std::make_unique<LevelManager>();
    log_.clear();
    std::unique_ptr<Level> boxes = manager_->CreateLevel("", "Level02");
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->GetKind(), 5);
    const std::string path = LevelManager::BoxAndKeysPath(2);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), path + ":new " + path);
    EXPECT_EQ(manager_->CreateLevel("", "Elsewhere"), nullptr);
    EXPECT_EQ(manager_->CreateLevel("", "Level09"), nullptr);
    EXPECT_NE(manager_->CreateLevel("", "01_HouseV1"), nullptr);
}

// A start-up that forgot the scenes makes none, and says so once.
TEST_F(LevelManagerTest, WithoutInstalledScenesNoSceneIsMadeAndStderrSaysSoOnce) {
    WriteScene("01_House");
    manager_.reset();
    manager_ = std::make_unique<LevelManager>();
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager_->CreateLevel("Garden", "01_HouseV1"), nullptr);
    manager_->GoToLevel("01_HouseV1", "x", 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    const size_t first = said.find("no scene classes are installed");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("no scene classes", first + 1), std::string::npos) << said;
}

// A file of no scene kind is named once, however often it is asked for; a
// name with no file, or one made by its name alone, says nothing of a file.
TEST_F(LevelManagerTest, ALevelFileOfNoSceneKindIsNamedOnce) {
    WriteScene("07_Shop", 7);
    folder_->Write("data/levels/03_MayorLounge/03_MayorLoungeV1/03_MayorLoungeV1.lvl", std::string(7, '\4'));
    const std::string said = RefusalLines::During([&] {
        for (int i = 0; i < 2; ++i) {
            for (const char* name : {"07_Shop", "03_MayorLounge", "Nowhere", "EvilEye"}) {
                manager_->GoToLevel(name, "start", 1);
            }
        }
    });
    const std::vector<std::string> expected = {
        "morvalene: refused ./data/levels/07_Shop/07_ShopV1/07_ShopV1.lvl: kind 7 names no scene (1 to 4)",
        "morvalene: refused ./data/levels/03_MayorLounge/03_MayorLoungeV1/03_MayorLoungeV1.lvl: too short to hold "
        "its kind",
    };
    EXPECT_EQ(RefusalLines::All(said), expected) << said;
}

// A switch reads the new scene's level file once, whichever way it comes:
// the check that the scene can be made reads it, and the scene made decodes
// those bytes. Each used to read it again: the check, the switch learning
// the new scene's name, the factory's header and the scene's own read.
TEST_F(LevelManagerTest, ASwitchReadsItsLevelFileOnce) {
    ProbeLevel::RegisterAll(*manager_, &log_, true);
    auto write = [this](const std::string& base, int stage) {
        std::string path;
        EXPECT_TRUE(LevelManager::MakeLevelPath(base, stage, path));
        LevelFile file = LevelFileWriter::Sample(LevelFileLayout::Adventure, 2, 0, 3, 1);
        file.kind = 4;
        file.sceneName = base + "V" + std::to_string(stage);
        EXPECT_TRUE(LevelFileWriter::Write(*folder_ / path.substr(2), file, LevelFileLayout::Adventure));
        return *folder_ / path.substr(2);
    };
    auto settle = [this](const std::string& name) {
        for (int i = 0; i < 40 && (!manager_->GetCurrentLevel() || manager_->GetCurrentLevel()->GetName() != name ||
                                   manager_->IsTransitionRunning());
             ++i) {
            manager_->Update(1.0f);
        }
    };
    struct Case {
        const char* scene;
        std::function<void(const char* name)> switchTo;
    };
    const Case cases[] = {
        {"01_House", [this](const char* name) { manager_->GoToLevel(name, "start", 1); }},
        {"06_TownSquare", [this](const char* name) { manager_->GoToLevel(name, "start", 2); }},
        // As a chapter resumes its saved scene: asked whether it can be made first.
        {"03_MayorLounge",
         [this](const char* name) {
             ASSERT_TRUE(manager_->CanCreateLevel(name));
             manager_->GoToLevel(name, "start", 1);
         }},
        // As the game sequence starts an entry: the name the scene gives
        // itself learned from its file, then asked for.
        {"07_Shop",
         [this](const char* name) {
             const std::string learned = manager_->LearnSceneName(name);
             ASSERT_EQ(learned, name);
             manager_->GoToLevel(learned.c_str(), nullptr, 2);
         }},
        // The scene asked for takes the current one's name: it is made in the
        // next update, once the old one went.
        {"05_MagicRoom",
         [this](const char* name) {
             manager_->SetSceneNamer([](const SceneRequest& request) { return request.name; });
             manager_->GoToLevel(name, "start", 1);
             ASSERT_TRUE(manager_->IsSwitchWaiting());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string file = write(c.scene, 1);
        if (std::string(c.scene) == "05_MagicRoom") Enter(c.scene);
        FileOpenCount opens(file);
        ASSERT_TRUE(opens.Watching());
        c.switchTo(c.scene);
        settle(c.scene);
        ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
        EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), c.scene);
        EXPECT_EQ(opens.Opens(), 1);
        // The scene decoded the file from the bytes the check read.
        const auto* probe = dynamic_cast<const ProbeLevel*>(manager_->GetCurrentLevel());
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->fileStatus, LevelFileStatus::Ok);
        EXPECT_EQ(probe->file.sceneName, std::string(c.scene) + "V1");
        EXPECT_EQ(probe->file.hotspots.size(), 3u);
    }
}

// What a check read serves its switch only while the name's stage still
// gives that file: a stage raised during the fade makes the scene of the new
// stage, from its own file.
TEST_F(LevelManagerTest, AStageRaisedDuringTheFadeMakesTheSceneOfTheNewStage) {
    ProbeLevel::RegisterAll(*manager_, &log_, true);
    for (int stage : {1, 2}) {
        std::string path;
        ASSERT_TRUE(LevelManager::MakeLevelPath("06_TownSquare", stage, path));
        LevelFile file = LevelFileWriter::Sample(LevelFileLayout::Adventure, 1, 0, stage, 0);
        file.kind = 4;
        file.sceneName = "06_TownSquareV" + std::to_string(stage);
        ASSERT_TRUE(LevelFileWriter::Write(*folder_ / path.substr(2), file, LevelFileLayout::Adventure));
    }
    manager_->GoToLevel("06_TownSquare", "start", 2);
    manager_->Update(1.0f);
    CurrentProfile()->SetLevelStage("06_TownSquare", 2);
    for (int i = 0; i < 30 && !manager_->GetCurrentLevel(); ++i) manager_->Update(1.0f);
    const auto* probe = dynamic_cast<const ProbeLevel*>(manager_->GetCurrentLevel());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(log_.front(), "06_TownSquare:new ./data/levels/06_TownSquare/06_TownSquareV2/06_TownSquareV2.lvl");
    EXPECT_EQ(probe->file.sceneName, "06_TownSquareV2");
    EXPECT_EQ(probe->file.hotspots.size(), 2u);
}

}  // namespace
