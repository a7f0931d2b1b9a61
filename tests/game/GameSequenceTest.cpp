#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "platform/Clock.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoCinematicSection.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// Bytes of no text file: control bytes, a NUL, bytes above 0x7F, a few blanks.
const char kGarbage[] = "\x7f\x00\x13\xfe\xff junk\x01 \x02\x03 tail\n";

// The live copies of the menu music, as the sound manager reports them.
class MenuMusicCopies : public SoundListener {
public:
    void OnSoundEvent(const char* event, int id, const std::string& path, int, float) override {
        if (path.find("MainMenu.ogg") == std::string::npos) return;
        if (std::string(event) == "load" && id > 0) live.insert(id);
        if (std::string(event) == "remove") live.erase(id);
    }
    int Playing(const SoundManager& sounds) const {
        int playing = 0;
        for (const int id : live) playing += sounds.IsPlaying(id) ? 1 : 0;
        return playing;
    }
    std::set<int> live;
};

// A game of the demo folder run through its real frames on the software
// device (a frame of 100 ms, dt about 6), with probes for every scene and a
// game sequence of the test's own.
class GameSequenceTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        ASSERT_TRUE(DemoFolder::Write(*folder_ / "game"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    // Writes the sequence, starts the game and leaves it at the main menu
    // once the intro has ended.
    void Start(const std::vector<std::string>& sequence) {
        {
            std::ofstream file(*folder_ / "game/GameSequence.msf");
            for (const std::string& line : sequence) file << line << "\n";
        }
        working_ = std::make_unique<WorkingFolder>(*folder_ / "game", user_ / "user");
        ASSERT_TRUE(working_->Entered());
        {
            // A player, as a previous run leaves one: the scenes' stages come
            // from the demo template.
            ProfileManager players;
            players.Init();
            ASSERT_TRUE(players.SelectOrCreate("Ann"));
            players.SaveList();
        }
        Game::DeleteGame();  // the profile manager reached the singleton
        setenv("SDL_RENDER_DRIVER", "software", 1);
        app_ = std::make_unique<Application>();
        const bool made = app_->CreateGameWindow(320, 240);
        unsetenv("SDL_RENDER_DRIVER");
        ASSERT_TRUE(made);
        game_ = Game::Instance();
        game_->SetSoundListener(&music_);
        // The wait for the intro's first frame sleeps for real: the hand clock
        // comes in after it.
        while (!game_->AreLogosOver()) game_->UpdateLogos(6.0f);
        ASSERT_NE(game_->GetIntroVideo(), nullptr);
        Clock::SetSource(&clock_);
        game_->GetIntroVideo()->Stop();  // the intro's end
        Frame();
        ASSERT_NE(game_->GetMainMenu(), nullptr);
        levels_ = game_->GetLevelManager();
        ProbeLevel::RegisterAll(*levels_, &log_);
    }
    void TearDown() override {
        Clock::SetSource(nullptr);
        if (game_) {
            game_->SetSoundListener(nullptr);
            game_->Shutdown();
        }
        Game::DeleteGame();
        app_.reset();
        working_.reset();
    }
    void Frame() {
        clock_.Advance(100);
        game_->Frame();
    }
    // The current scene's name after up to the given frames of waiting for it.
    std::string WaitForScene(const std::string& name, int frames = 40) {
        for (int i = 0; i < frames && CurrentScene() != name; ++i) Frame();
        return CurrentScene();
    }
    std::string CurrentScene() const {
        return levels_ && levels_->GetCurrentLevel() ? levels_->GetCurrentLevel()->GetName() : "";
    }
    void Play() {
        game_->RequestPlay();
        for (int i = 0; i < 40 && game_->GetMainMenu(); ++i) Frame();
        ASSERT_EQ(game_->GetMainMenu(), nullptr);
    }
    // Start Game, twice: each time stderr says so and the main menu is back
    // with nothing active, its music playing once, at the first entry.
    void StartGameLeadsBackToTheMenu(const std::string& said) {
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            testing::internal::CaptureStderr();
            game_->RequestPlay();
            for (int i = 0; i < 20; ++i) Frame();
            const std::string text = testing::internal::GetCapturedStderr();
            EXPECT_NE(text.find(said), std::string::npos) << text;
            ASSERT_NE(game_->GetMainMenu(), nullptr);
            EXPECT_FALSE(game_->IsTransitionActive());
            EXPECT_FALSE(levels_->IsActive());
            EXPECT_FALSE(levels_->IsSceneMissing());
            EXPECT_EQ(game_->GetSequenceIndex(), 0);
            if (game_->GetSoundManager()->IsReady()) {
                EXPECT_EQ(music_.Playing(*game_->GetSoundManager()), 1);
            }
        }
    }
    static std::vector<std::string> Block(const char* kind, const std::string& path, int number) {
        return {std::string(kind) + "_BEGIN", "File " + path + " " + std::to_string(number), std::string(kind) + "_END"};
    }
    static bool Write(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return bool(out);
    }
    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> blocks) {
        std::vector<std::string> lines;
        for (const auto& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
        return lines;
    }

    static ScratchFolder* folder_;
    ScratchFolder user_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    ManualClock clock_{100000};
    MenuMusicCopies music_;
    ProbeLevel::Log log_;
    Game* game_ = nullptr;
    LevelManager* levels_ = nullptr;
};

ScratchFolder* GameSequenceTest::folder_ = nullptr;

// A level entry asks for a faded scene change while no scene is current (the
// game's own fade is at black); the change must still happen, and the game
// must not refuse every later request.
TEST_F(GameSequenceTest, ALevelEntryStartsWithNoSceneCurrent) {
    struct Case {
        const char* what;
        std::vector<std::string> sequence;
        // Brings the game from the main menu to the moment the level entry
        // should start.
        std::function<void(GameSequenceTest&)> lead;
        const char* scene;
    };
    const Case cases[] = {
        {"the first entry", Join({Block("LEVEL", "05_MagicRoom", 1)}), [](GameSequenceTest& t) { t.Play(); },
         "05_MagicRoom"},
        {"after a cinematic",
         Join({Block("CINEMATIC", DemoCinematicSection::kScriptPath, 1), Block("LEVEL", "05_MagicRoom", 2)}),
         [](GameSequenceTest& t) {
             t.Play();
             ASSERT_EQ(t.game_->GetSequenceIndex(), 0);
             // What the cinematic's end does once the fade is black.
             t.game_->AdvanceSequence();
         },
         "05_MagicRoom"},
        {"after a finished level",
         Join({Block("LEVEL", "ChestRingClickRotate", 1), Block("LEVEL", "05_MagicRoom", 2)}),
         [](GameSequenceTest& t) {
             t.Play();
             ASSERT_EQ(t.WaitForScene("ChestRingClickRotate"), "ChestRingClickRotate");
             static_cast<ProbeLevel*>(t.levels_->GetCurrentLevel())->Finish();
         },
         "05_MagicRoom"},
        {"after a return to the main menu",
         Join({Block("LEVEL", "05_MagicRoom", 1), Block("LEVEL", "06_TownSquare", 2)}),
         [](GameSequenceTest& t) {
             t.Play();
             ASSERT_EQ(t.WaitForScene("05_MagicRoom"), "05_MagicRoom");
             t.game_->ReturnToMainMenu();
             ASSERT_NE(t.game_->GetMainMenu(), nullptr);
             EXPECT_EQ(t.CurrentScene(), "");
             // Choosing a player starts the sequence over.
             ASSERT_TRUE(t.game_->GetProfileManager()->SelectOrCreate("Ann"));
             ASSERT_EQ(t.game_->GetSequenceIndex(), -1);
             t.Play();
         },
         "05_MagicRoom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.sequence);
        c.lead(*this);
        EXPECT_EQ(WaitForScene(c.scene), c.scene);
        // The fade that brought it has ended: requests are taken again.
        for (int i = 0; i < 40 && levels_->IsTransitionRunning(); ++i) Frame();
        EXPECT_FALSE(levels_->IsTransitionRunning());
        levels_->GoToLevel("06_TownSquare", nullptr, 1);
        EXPECT_EQ(CurrentScene(), "06_TownSquare");
        TearDown();
        game_ = nullptr;
        levels_ = nullptr;
        log_.clear();
    }
}

// A scene's fade still running when the game returns to the menu is dropped
// with the scene: the next play starts the sequence, not the old request.
TEST_F(GameSequenceTest, ReturningToTheMenuDropsAFadeTheSceneAskedFor) {
    Start(Join({Block("LEVEL", "05_MagicRoom", 1)}));
    Play();
    ASSERT_EQ(WaitForScene("05_MagicRoom"), "05_MagicRoom");
    for (int i = 0; i < 40 && levels_->IsTransitionRunning(); ++i) Frame();
    levels_->GoToLevel("06_TownSquare", nullptr, 2);
    ASSERT_TRUE(levels_->IsTransitionRunning());
    game_->ReturnToMainMenu();
    EXPECT_FALSE(levels_->IsTransitionRunning());
    EXPECT_FALSE(levels_->IsActive());
    ASSERT_TRUE(game_->GetProfileManager()->SelectOrCreate("Ann"));
    Play();
    EXPECT_EQ(WaitForScene("05_MagicRoom"), "05_MagicRoom");
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(CurrentScene(), "05_MagicRoom");
}

// However often the game returns to the menu, one copy of the menu music
// plays, and none once play starts.
TEST_F(GameSequenceTest, OneCopyOfTheMenuMusicWhateverTheReturns) {
    Start(Join({Block("LEVEL", "05_MagicRoom", 1)}));
    SoundManager& sounds = *game_->GetSoundManager();
    ASSERT_TRUE(sounds.IsReady());
    EXPECT_EQ(music_.live.size(), 1u);
    EXPECT_EQ(music_.Playing(sounds), 1);
    for (int returns = 1; returns <= 2; ++returns) {
        SCOPED_TRACE(returns);
        game_->ReturnToMainMenu();
        Frame();
        EXPECT_EQ(music_.live.size(), 1u);
        EXPECT_EQ(music_.Playing(sounds), 1);
    }
    Play();
    EXPECT_EQ(music_.live.size(), 0u);
    ASSERT_EQ(WaitForScene("05_MagicRoom"), "05_MagicRoom");
    // Back from the scene: the menu's one copy again.
    game_->ReturnToMainMenu();
    game_->ReturnToMainMenu();
    EXPECT_EQ(music_.live.size(), 1u);
    EXPECT_EQ(music_.Playing(sounds), 1);
}

// A chapter that cannot be loaded is said on stderr and Start Game leads back
// to the main menu, each time it is chosen: never a black screen that no key
// or click can leave.
TEST_F(GameSequenceTest, AChapterThatCannotBeLoadedLeadsBackToTheMainMenu) {
    const struct {
        const char* what;
        const char* path;
        std::function<bool(const std::string& file)> make;  // null: no file
    } cases[] = {
        {"missing", "./data/Chapters/Missing.chp", nullptr},
        {"empty", "./data/Chapters/Empty.chp", [](const std::string& file) { return Write(file, ""); }},
        {"garbage", "./data/Chapters/Garbage.chp",
         [](const std::string& file) {
             return Write(file, std::string(kGarbage, sizeof kGarbage - 1));
         }},
        {"a folder", "./data/Chapters/Folder.chp",
         [](const std::string& file) { return std::filesystem::create_directory(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = *folder_ / ("game/" + std::string(c.path).substr(2));
        if (c.make) { ASSERT_TRUE(c.make(file)); }
        Start(Join({Block("CHAPTER", c.path, 1)}));
        StartGameLeadsBackToTheMenu(std::string("cannot load the chapter ") + c.path);
        TearDown();
        game_ = nullptr;
        levels_ = nullptr;
        std::filesystem::remove(file);
    }
}

// A level entry whose scene cannot be made is said on stderr and leads back
// to the main menu, each time Start Game is chosen: nothing else would show
// and nothing could leave the black screen.
TEST_F(GameSequenceTest, ALevelEntryThatMakesNoSceneLeadsBackToTheMainMenu) {
    const struct {
        const char* what;
        const char* scene;
        std::function<bool(const std::string& file)> make;  // its level file; null: none
    } cases[] = {
        {"missing", "17_Nowhere", nullptr},
        {"garbage", "18_Garbage",
         [](const std::string& file) {
             std::filesystem::create_directories(std::filesystem::path(file).parent_path());
             return Write(file, std::string(kGarbage, sizeof kGarbage - 1));
         }},
        {"a folder", "19_Folder", [](const std::string& file) { return std::filesystem::create_directories(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        ASSERT_TRUE(LevelManager::MakeLevelPath(c.scene, 0, path));  // no stage in the template
        const std::string file = *folder_ / ("game/" + path.substr(2));
        if (c.make) { ASSERT_TRUE(c.make(file)); }
        Start(Join({Block("LEVEL", c.scene, 1)}));
        StartGameLeadsBackToTheMenu(std::string("cannot make the scene ") + c.scene);
        TearDown();
        game_ = nullptr;
        levels_ = nullptr;
        std::filesystem::remove_all(*folder_ / ("game/data/levels/" + std::string(c.scene)));
    }
}

}  // namespace
