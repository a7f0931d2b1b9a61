#include <gtest/gtest.h>
#include <unistd.h>

#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "tests/support/DemoData.h"
#include "tests/support/DemoSoundSection.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(DemoProfile, NewPlayersStartFromTheDemoTemplateWithEveryScene) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoData::Generate(scratch / "game").ok);
    std::string text;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "game/data/Blank.upf", text));
    Profile blank("Blank");
    ASSERT_TRUE(blank.Parse(text));

    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir((scratch / "game").c_str()), 0);
    UserFolders::SetBaseOverride(scratch / "user");
    {
        ProfileManager players;
        players.Init();
        ASSERT_TRUE(players.SelectOrCreate("Ann"));
        const Profile* ann = players.GetCurrentProfile();
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->GetName(), "Ann");
        const auto scenes = DemoSoundSection::SceneNames();
        ASSERT_EQ(ann->GetScenes().size(), scenes.size());
        for (size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(ann->GetScenes()[i].name, scenes[i]);
    }
    UserFolders::SetBaseOverride("");
    ASSERT_EQ(chdir(old.c_str()), 0);
    Game::DeleteGame();
}

}  // namespace
