#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelFile.h"
#include "tests/support/AdventureScene.h"
#include "tools/demodata/LevelFileWriter.h"

// Level files that make no scene, and what asking for their scene does.
namespace {

struct BadFile {
    const char* what;
    // Writes the file at the path; whole is what a good file of it holds.
    std::function<bool(const std::string& path, const std::string& whole)> make;
};

// Nothing at the path, its folder made.
bool Clear(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::filesystem::remove_all(path, ec);
    return !ec;
}

bool Bytes(const std::string& path, const std::string& bytes) {
    if (!Clear(path)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> kFiles = {
        {"missing", [](const std::string& path, const std::string&) { return Clear(path); }},
        {"a folder",
         [](const std::string& path, const std::string&) { return Clear(path) && std::filesystem::create_directory(path); }},
        {"a FIFO", [](const std::string& path, const std::string&) { return Clear(path) && mkfifo(path.c_str(), 0600) == 0; }},
        {"empty", [](const std::string& path, const std::string&) { return Bytes(path, ""); }},
        // An adventure header with junk behind it.
        {"garbage",
         [](const std::string& path, const std::string& whole) {
             return Bytes(path, whole.substr(0, 8) + std::string("\x7f\xff\xff\xff junk \x01\x02\xfe tail\n", 20));
         }},
        {"truncated",
         [](const std::string& path, const std::string& whole) { return Bytes(path, whole.substr(0, whole.size() / 2)); }},
    };
    return kFiles;
}

std::string LevelPath(const AdventureScene& game, const std::string& scene) {
    std::string path;
    LevelManager::MakeLevelPath(scene, 1, path);
    return game.Folder() / path.substr(2);
}

// The street's level file as the writer encodes it.
std::string WholeStreet() {
    LevelFile file;
    file.kind = static_cast<int32_t>(LevelFileLayout::Adventure);
    file.sceneName = "02_StreetV1";
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, LevelFileLayout::Adventure);
    return std::string(bytes.begin(), bytes.end());
}

Hotspot Travel(const char* target) {
    Hotspot h;
    h.type = static_cast<int32_t>(HotspotType::Travel);
    h.active = 1;
    h.x = 100;
    h.y = 100;
    h.w = 100;
    h.h = 100;
    h.target = target;
    return h;
}

// A scene is made only from a level file that names it: every kind of bad
// file says no before anything is made, and a whole file says yes.
TEST(UnmadeSceneTest, ASceneThatTakesNoNameIsNoScene) {
    AdventureScene game;
    ASSERT_TRUE(game.Ready());
    LevelManager& levels = game.Levels();
    const std::string path = LevelPath(game, "02_Street"), whole = WholeStreet();
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.what);
        ASSERT_TRUE(bad.make(path, whole));
        EXPECT_FALSE(levels.CanCreateLevel("02_Street"));
        EXPECT_FALSE(levels.CanCreateLevel("02_StreetV1"));
    }
    ASSERT_TRUE(Bytes(path, whole));
    EXPECT_TRUE(levels.CanCreateLevel("02_Street"));
}

// A travel spot to a scene whose level file makes no scene leaves the player
// in the scene she came from, which goes on taking clicks; stderr names the
// scene, and the saved position stays hers. A whole file then travels.
TEST(UnmadeSceneTest, ASceneThatCannotBeMadeKeepsThePlayerWhereSheIs) {
    AdventureScene game;
    ASSERT_TRUE(game.Ready());
    LevelFile house;
    house.hotspots.push_back(Travel("02_Street"));
    game.WriteLevel("01_House", 1, house);
    LevelAdventure* scene = game.Enter("01_House");
    ASSERT_NE(scene, nullptr);
    LevelManager& levels = game.Levels();
    const std::string path = LevelPath(game, "02_Street"), whole = WholeStreet();
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.what);
        ASSERT_TRUE(bad.make(path, whole));
        testing::internal::CaptureStderr();
        game.Click(150, 150);
        game.Update(30);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot make the scene 02_Street"), std::string::npos) << said;
        EXPECT_EQ(game.Current(), scene);
        EXPECT_FALSE(levels.IsTransitionRunning());
        EXPECT_FALSE(levels.IsSceneMissing());
        EXPECT_EQ(game.Player().GetSavedScene(), "01_HouseV1");
    }
    ASSERT_TRUE(Bytes(path, whole));
    game.Click(150, 150);
    game.Update(30);
    ASSERT_NE(game.Current(), nullptr);
    EXPECT_EQ(game.Current()->GetName(), "02_StreetV1");
    EXPECT_EQ(game.Player().GetSavedScene(), "02_StreetV1");
}

}  // namespace
