#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "scenes/LevelFile.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSoundSection.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// One generated game folder for the suite; the template read as the game
// reads it.
class DemoProfile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchFolder();
        generated_ = DemoFolder::Write(*scratch_ / "game");
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(generated_);
        std::string text;
        ASSERT_TRUE(FileSystem::ReadText(*scratch_ / "game/data/Blank.upf", text));
        ASSERT_TRUE(blank_.Parse(text));
    }
    int RecordsNamed(const std::string& name) const {
        int count = 0;
        for (const SceneRecord& scene : blank_.GetScenes()) count += scene.name == name ? 1 : 0;
        return count;
    }

    static ScratchFolder* scratch_;
    static bool generated_;
    Profile blank_{"Blank"};
};

ScratchFolder* DemoProfile::scratch_ = nullptr;
bool DemoProfile::generated_ = false;

// Records are only updated, never added: a scene missing from the template
// could never leave its first stage.
TEST_F(DemoProfile, EveryLevelFileOfTheDemoHasItsSceneOnceAtStageOne) {
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        SCOPED_TRACE(level.name);
        if (level.layout == LevelFileLayout::BoxAndKeys) {
            // Named by its level-file path, which a profile record cannot
            // hold; the scene keeps nothing in the profile.
            EXPECT_EQ(RecordsNamed(level.name), 0);
            continue;
        }
        EXPECT_EQ(RecordsNamed(level.name), 1);
        EXPECT_EQ(blank_.GetLevelStage(level.name), 1);
    }
    for (const std::string& scene : DemoSoundSection::SceneNames()) EXPECT_EQ(RecordsNamed(scene), 1) << scene;
}

// The factory makes the level path from the profile's stage: every scene of
// the template finds a level file there.
TEST_F(DemoProfile, EveryTemplateSceneHasALevelFileAtItsStage) {
    ASSERT_FALSE(blank_.GetScenes().empty());
    for (const SceneRecord& scene : blank_.GetScenes()) {
        // A closed scene (stage 0) is made only once a story step opens it.
        if (scene.stage == 0) continue;
        std::string path;
        ASSERT_TRUE(LevelFile::MakePath(scene.name, scene.stage, path)) << scene.name;
        EXPECT_TRUE(FileSystem::Exists(FileSystem::Resolve(DemoDataWriter(*scratch_ / "game").HostPath(path))))
            << path;
    }
}

// An adventure scene switches off each hotspot whose character is '0', and
// its character 10 marks the initial movie as played: every hotspot starts
// on, and the movies of the house, the magic room, the owl's popup, the
// hallway's second stage and the crossroad's second stage are still to play.
// Other scenes start with nothing found.
TEST_F(DemoProfile, AdventureScenesStartWithEveryHotspotOnAndTheHouseMovieToPlay) {
    std::string on(31, '1');
    std::string movie = on;
    movie[10] = '0';
    for (const SceneRecord& scene : blank_.GetScenes()) {
        SCOPED_TRACE(scene.name);
        bool adventure = false, anyMovie = false;
        for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
            if (level.name != scene.name || level.layout != LevelFileLayout::Adventure) continue;
            adventure = true;
            anyMovie = anyMovie || !DemoLevelsSection::File(level).initialMovie.empty();
        }
        EXPECT_EQ(anyMovie, scene.name == "01_House" || scene.name == "05_MagicRoom" ||
                                scene.name == "13_Bridge_OwlPopup" || scene.name == "04_MayorHallway" ||
                                scene.name == "08_Crossroad1");
        const std::string expected = !adventure ? std::string(31, '0') : anyMovie ? movie : on;
        EXPECT_EQ(scene.stateText, expected);
    }
    EXPECT_EQ(blank_.GetLevelFlags("01_HouseV1"), movie);
    EXPECT_EQ(blank_.GetLevelFlags("EndLevel"), on);
}

TEST_F(DemoProfile, NewPlayersStartFromTheDemoTemplateWithEveryScene) {
    ScratchFolder user;
    WorkingFolder working(*scratch_ / "game", user.Path());
    ASSERT_TRUE(working.Entered());
    {
        ProfileManager players;
        players.Init();
        ASSERT_TRUE(players.SelectOrCreate("Ann"));
        const Profile* ann = players.GetCurrentProfile();
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->GetName(), "Ann");
        ASSERT_EQ(ann->GetScenes().size(), blank_.GetScenes().size());
        for (size_t i = 0; i < blank_.GetScenes().size(); ++i) {
            EXPECT_EQ(ann->GetScenes()[i].name, blank_.GetScenes()[i].name);
            EXPECT_EQ(ann->GetScenes()[i].stage, blank_.GetScenes()[i].stage);
            EXPECT_EQ(ann->GetScenes()[i].stateText, blank_.GetScenes()[i].stateText);
        }
    }
    Game::DeleteGame();
}

}  // namespace
