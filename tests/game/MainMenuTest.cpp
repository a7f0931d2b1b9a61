#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/GameDriver.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// Scan codes of the letters used below.
constexpr int kA = 30, kB = 48, kC = 46, kN = 49, kE = 18, kZ = 44, kDigit1 = 2, kMinus = 12, kSpace = 57;

// A started game in a generated demo folder, brought to its main menu the
// way the flow gets there (logos, then the intro ends), with a clock moved by
// hand and the pointer read in logical pixels.
class MainMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        ASSERT_TRUE(DemoFolder::Write(*folder_ / "game"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        working_ = std::make_unique<WorkingFolder>(*folder_ / "game", scratch_ / "user");
        ASSERT_TRUE(working_->Entered());
    }
    void TearDown() override {
        if (game_) SetCapsLock(false);
        if (game_) game_->Shutdown();
        Game::DeleteGame();
        app_.reset();
        Clock::SetSource(nullptr);
        working_.reset();
    }

    // Players made before the game starts, as a previous run would leave them.
    void MakePlayers(const std::vector<std::string>& names) {
        ProfileManager profiles;
        profiles.Init();
        for (const std::string& name : names) ASSERT_TRUE(profiles.SelectOrCreate(name)) << name;
        profiles.SaveList();
        Game::DeleteGame();  // the profile manager reached the singleton
    }

    void StartAtMenu() {
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(320, 240));
        game_ = Game::Instance();
        // The wait for the intro's first frame sleeps for real, so the hand
        // clock comes in only after it.
        for (int i = 0; i < 2000 && !game_->AreLogosOver(); ++i) game_->UpdateLogos(1.0f);
        ASSERT_NE(game_->GetIntroVideo(), nullptr);
        Clock::SetSource(&clock_);
        game_->GetIntroVideo()->Stop();  // the intro's end
        Frame();
        ASSERT_NE(Menu(), nullptr);
        // The full-screen game window takes the pointer as it is.
        Mouse* mouse = game_->GetMouse();
        mouse->SetDisplayMode(true, game_->IsDesktopResolution());
        mouse->SetScale(1.0f);
        mouse->SetOffset(0, 0);
    }

    MainMenu* Menu() const { return game_->GetMainMenu(); }
    ProfileManager& Profiles() const { return *game_->GetProfileManager(); }
    SoundManager& Sound() const { return *game_->GetSoundManager(); }
    Layer* MenuLayer(const char* name) const { return game_->GetLayerManager()->FindLayer("MAINMENU", name); }
    static int LiveQuads(const Layer* layer) {
        return layer ? layer->GetSlotCount() - layer->GetRemovedCount() : -1;
    }

    void Frame(uint32_t ms = 17) {
        clock_.Advance(ms);
        game_->Frame();
    }
    // Enough frames for a button's press shine to run out and its callback to
    // run, at the longest frame time.
    void Settle() {
        for (int i = 0; i < 8; ++i) Frame(100);
    }
    Mouse& PointerAt(int x, int y) {
        GameDriver::PointerAt(x, y);
        return *game_->GetMouse();
    }
    // A press and release at a logical position (the move and the press in
    // one poll), then the frames that serve it.
    void Click(int x, int y) {
        ASSERT_NE(Menu(), nullptr);
        GameDriver::Click(x, y);
        Settle();
    }
    // A key pressed in one poll and let go in the next.
    void Key(int scanCode) {
        ASSERT_NE(Menu(), nullptr);
        GameDriver::Key(scanCode, true);
        GameDriver::Key(scanCode, false);
    }
    void Type(const std::vector<int>& scanCodes) {
        for (int code : scanCodes) Key(code);
    }
    // Holds or lets go of the left Shift as the keyboard polls it.
    void HoldShift(bool down) { GameDriver::Key(42, down); }
    // Caps Lock turned on or off by a tap of its key (58), as the keyboard's
    // own modifier state says it; the state outlives the game, so every test
    // leaves it off.
    void SetCapsLock(bool on) {
        if (game_->GetWindow()->Input().IsCapsLockOn() == on) return;
        GameDriver::Key(58, true);
        GameDriver::Key(58, false);
    }

    int ButtonCount(const char* style) const {
        int count = 0;
        UICanvas* canvas = Menu()->GetCanvas();
        for (int i = 0; i < canvas->GetCount(); ++i) {
            UIElement* element = canvas->GetAt(i);
            if (element->IsDead() || element->GetKind() != UIElementKind::Button) continue;
            if (static_cast<UIButton*>(element)->GetStyle() == style) ++count;
        }
        return count;
    }
    bool ProfileFileExists(const std::string& name) const {
        return FileSystem::Exists(Profiles().GetFolder() + "\\" + ProfileManager::ProfileFileName(name) + ".upf");
    }

    static ScratchFolder* folder_;
    ScratchFolder scratch_;
    std::unique_ptr<WorkingFolder> working_;
    ManualClock clock_{100000};
    std::unique_ptr<Application> app_;
    Game* game_ = nullptr;
};

ScratchFolder* MainMenuTest::folder_ = nullptr;

// Title buttons (LARGE, 220 x 60 at y 700) and the screens' buttons, by centre.
constexpr int kTitleY = 730;
constexpr int kStartX = 140, kOptionsX = 385, kChangePlayerX = 630, kExitX = 875;
constexpr int kOkX = 341, kDeleteX = 516, kNewX = 691, kPlayerButtonsY = 520;
constexpr int kCreateX = 424, kCancelX = 594, kDialogButtonsY = 438;

TEST_F(MainMenuTest, BuildsItsLayersFromTheDemoFolder) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    struct Expected {
        const char* name;
        int depth;
    };
    for (const Expected& e : {Expected{"MainMenuTitle", 105}, Expected{"MainMenuTransitionCover", 1000},
                              Expected{"TheoraVideoLayer", 101}, Expected{"MainMenuBigFont", 500},
                              Expected{"CreditsLayer", 290}, Expected{"CanvasLayer_MainMenuCanvas", 300},
                              Expected{"CanvasFontLayer_MainMenuCanvas", 302}}) {
        Layer* layer = MenuLayer(e.name);
        ASSERT_NE(layer, nullptr) << e.name;
        EXPECT_EQ(layer->GetDepth(), e.depth) << e.name;
        if (std::string(e.name) != "TheoraVideoLayer") {
            EXPECT_GT(layer->GetTextureWidth(), 0) << e.name;  // the picture loaded
        }
    }
    EXPECT_EQ(LiveQuads(MenuLayer("CreditsLayer")), 0);
    EXPECT_EQ(LiveQuads(MenuLayer("MainMenuTitle")), 1);
    EXPECT_STREQ(game_->GetCursor(), "NORMAL");
    EXPECT_EQ(ButtonCount("LARGE"), 4);
    // The video loops in the background.
    VideoLayer* video = Menu()->GetMenuVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsLooping());
    for (int i = 0; i < 200 && !video->HasFrame(); ++i) {
        video->Update(1.0f);
        usleep(10000);
    }
    EXPECT_TRUE(video->HasFrame());
}

TEST_F(MainMenuTest, WelcomeLineIsCentredAndTheCoverFadesWhileTheMasterVolumeRises) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    const int firstText = FontLayer::PeekNextTextId();
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    FontLayer* big = Menu()->GetBigFont();
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->GetTextCount(), 1);
    const std::string welcome = DemoDataWriter::ShownText("Welcome") + " - Ann";
    bool found = false;
    for (int id = firstText; id < FontLayer::PeekNextTextId(); ++id) {
        if (big->GetTextQuads(id) == nullptr) continue;
        found = true;
        EXPECT_EQ(big->GetTextX(id), static_cast<float>(512 - big->MeasureText(welcome) / 2));
        EXPECT_EQ(big->GetTextY(id), 640.0f);
    }
    EXPECT_TRUE(found);

    // Step by step as the menu computes it, from the master volume the music started at.
    MainMenu* menu = Menu();
    Sound().SetMasterVolume(0.0f);
    float level = menu->GetCoverLevel();
    float master = 0.0f;
    for (int i = 0; i < 50; ++i) {
        menu->Update(1.0f);
        master = std::min(master + 0.01f, 1.0f);
        level -= 0.01f;
    }
    EXPECT_FLOAT_EQ(menu->GetCoverLevel(), level);
    EXPECT_FLOAT_EQ(Sound().GetMasterVolume(), master);
    ASSERT_NE(MenuLayer("MainMenuTransitionCover"), nullptr);
    for (int i = 0; i < 60; ++i) menu->Update(1.0f);
    EXPECT_EQ(menu->GetCoverLevel(), 0.0f);
    EXPECT_EQ(Sound().GetMasterVolume(), 1.0f);
    EXPECT_EQ(MenuLayer("MainMenuTransitionCover"), nullptr);
}

TEST_F(MainMenuTest, WithoutPlayersTheDialogOpensAndCannotBeCancelled) {
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    MainMenu* menu = Menu();
    EXPECT_TRUE(menu->IsNewPlayerOpen());
    EXPECT_EQ(menu->GetNameBuffer(), "_");
    EXPECT_EQ(LiveQuads(MenuLayer("ProfileDialog")), 1);
    ASSERT_NE(MenuLayer("ProfileNameFont"), nullptr);
    EXPECT_EQ(MenuLayer("ProfileNameFont")->GetDepth(), 433);
    EXPECT_EQ(ButtonCount("MEDIUM"), 2);
    Click(kCancelX, kDialogButtonsY);
    EXPECT_TRUE(Menu()->IsNewPlayerOpen());
    // Create and Enter with nothing typed do nothing either.
    Click(kCreateX, kDialogButtonsY);
    Key(28);
    EXPECT_TRUE(Menu()->IsNewPlayerOpen());
    EXPECT_EQ(Profiles().GetCount(), 0);
}

TEST_F(MainMenuTest, LettersFollowCapsLockAndShift) {
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    struct Case {
        bool capsLock;
        bool shift;
        const char* expected;
    };
    for (const Case& c : {Case{false, false, "a"}, Case{false, true, "A"}, Case{true, false, "A"},
                          Case{true, true, "a"}}) {
        Key(14);  // the previous case's letter goes
        HoldShift(c.shift);
        SetCapsLock(c.capsLock);
        Key(kA);
        EXPECT_EQ(Menu()->GetNameBuffer(), std::string(c.expected) + "_") << c.capsLock << c.shift;
        HoldShift(false);
    }
}

// Capitals typed the way on-screen keyboards and remote desktops type them:
// Shift pressed and let go around the letter within one frame, so that both
// change in the same poll, the left Shift before the letter by scan code and
// the right one after it.
TEST_F(MainMenuTest, AShiftAroundALetterWithinOneFrameTypesACapital) {
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Window& window = *game_->GetWindow();
    const auto typeInOneFrame = [&](int letter, int shift) {
        if (shift != 0) window.InjectKey(shift, true);
        window.InjectKey(letter, true);
        window.InjectKey(letter, false);
        if (shift != 0) window.InjectKey(shift, false);
        GameDriver::Poll();
    };
    typeInOneFrame(kB, 42);
    typeInOneFrame(24, 0);  // 'o'
    typeInOneFrame(kB, 54);
    GameDriver::Poll();
    EXPECT_EQ(Menu()->GetNameBuffer(), "BoB_");
}

TEST_F(MainMenuTest, OnlyLettersAreAddedAndEveryCharacterKeyPlaysATypingSound) {
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    MainMenu* menu = Menu();
    EXPECT_EQ(menu->GetTypingSound(), 0);
    Type({kZ, kDigit1, kSpace});
    EXPECT_EQ(menu->GetNameBuffer(), "z_");
    EXPECT_EQ(menu->GetTypingSound(), 0);  // three sounds, round again
    Type({kMinus});  // no character: ignored, no sound
    EXPECT_EQ(menu->GetTypingSound(), 0);
    menu->OnKey(kB, 0);  // releases change nothing
    EXPECT_EQ(menu->GetNameBuffer(), "z_");

    // Backspace removes the last letter without a sound, and does nothing
    // on an empty name.
    Type({14});
    EXPECT_EQ(menu->GetNameBuffer(), "_");
    Type({14});
    EXPECT_EQ(menu->GetNameBuffer(), "_");
    EXPECT_EQ(menu->GetTypingSound(), 0);
    // The name on screen is the buffer, redrawn in place.
    FontLayer* font = dynamic_cast<FontLayer*>(MenuLayer("ProfileNameFont"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetTextCount(), 1);
    EXPECT_EQ(font->GetTextX(menu->GetNameText()), 460.0f);
    EXPECT_EQ(font->GetTextY(menu->GetNameText()), 335.0f);
}

TEST_F(MainMenuTest, NamesStopAtNineCharacters) {
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    MainMenu* menu = Menu();
    Type({kA, kB, kC, kA, kB, kC, kA, kB, kC});
    EXPECT_EQ(menu->GetNameBuffer(), "abcabcabc_");
    const int sound = menu->GetTypingSound();
    Type({kE, kDigit1});  // ignored completely, without a sound
    EXPECT_EQ(menu->GetNameBuffer(), "abcabcabc_");
    EXPECT_EQ(menu->GetTypingSound(), sound);
    Type({14, kE});
    EXPECT_EQ(menu->GetNameBuffer(), "abcabcabe_");
}

TEST_F(MainMenuTest, EnterCreatesThePlayerAndTheTitleWelcomesIt) {
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    HoldShift(true);
    Type({kA});
    HoldShift(false);
    Type({kN, kN, 28});
    EXPECT_FALSE(Menu()->IsNewPlayerOpen());
    EXPECT_EQ(MenuLayer("ProfileDialog"), nullptr);
    EXPECT_EQ(MenuLayer("ProfileNameFont"), nullptr);
    ASSERT_NE(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), "Ann");
    EXPECT_TRUE(ProfileFileExists("Ann"));
    EXPECT_TRUE(FileSystem::Exists(Profiles().GetFolder() + "\\7719380.plf"));
    EXPECT_EQ(Menu()->GetBigFont()->GetTextCount(), 1);  // the welcome line
    EXPECT_EQ(ButtonCount("LARGE"), 4);
}

TEST_F(MainMenuTest, TypingAnExistingNameSelectsThatPlayer) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Bo", "Cy"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    ASSERT_EQ(Profiles().GetCurrentProfile()->GetName(), "Cy");
    Menu()->ShowNewPlayer();
    HoldShift(true);
    Type({kB});
    HoldShift(false);
    Type({24});  // 'o'
    Click(kCreateX, kDialogButtonsY);
    EXPECT_FALSE(Menu()->IsNewPlayerOpen());
    EXPECT_EQ(Profiles().GetCount(), 2);
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), "Bo");
}

// A player deleted on the players screen and typed again starts over from
// the template; her old game lies aside under a kept name.
TEST_F(MainMenuTest, ADeletedPlayerTypedAgainStartsOver) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann", "Bo"}));
    const std::string folder = scratch_ / "user/MVDTN/OVLEN/Profiles";
    const std::string number = ProfileManager::ProfileFileName("Bo");
    {
        Profile played("Bo");
        ASSERT_TRUE(played.Load(folder, number));
        played.AddFingerprint();
        ASSERT_TRUE(played.Save(folder, number));
    }
    const std::string playedBytes = scratch_.Read("user/MVDTN/OVLEN/Profiles/" + number + ".upf");
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    ASSERT_EQ(Profiles().GetCurrentProfile()->GetFingerprints(), 1);

    Click(kChangePlayerX, kTitleY);
    ASSERT_EQ(Menu()->GetSelectedRow(), 1);
    Click(kDeleteX, kPlayerButtonsY);
    ASSERT_EQ(Profiles().GetCount(), 1);
    Click(kNewX, kPlayerButtonsY);
    ASSERT_TRUE(Menu()->IsNewPlayerOpen());
    HoldShift(true);
    Type({kB});
    HoldShift(false);
    Type({24, 28});  // 'o', Enter
    EXPECT_FALSE(Menu()->IsNewPlayerOpen());
    ASSERT_NE(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), "Bo");
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetFingerprints(), 0);
    EXPECT_EQ(scratch_.Read("user/MVDTN/OVLEN/Profiles/" + number + "_kept1.upf"), playedBytes);
}

// Without the template no player is made: the dialog stays, stderr says why
// and nothing is written in the profile folder.
TEST_F(MainMenuTest, WithoutTheTemplateTheDialogStaysAndNothingIsWritten) {
    const std::string blank = *folder_ / "game/data/Blank.upf";
    ASSERT_EQ(std::rename(blank.c_str(), (blank + ".away").c_str()), 0);
    struct PutBack {
        std::string path;
        ~PutBack() { std::rename((path + ".away").c_str(), path.c_str()); }
    } putBack{blank};
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    ASSERT_TRUE(Menu()->IsNewPlayerOpen());
    const std::map<std::string, std::string> before = scratch_.Entries("user");
    HoldShift(true);
    Type({kA});
    HoldShift(false);
    testing::internal::CaptureStderr();
    Type({kN, kN, 28});
    Click(kCreateX, kDialogButtonsY);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Menu()->IsNewPlayerOpen());
    EXPECT_EQ(Menu()->GetNameBuffer(), "Ann_");
    EXPECT_EQ(Profiles().GetCount(), 0);
    EXPECT_EQ(scratch_.Entries("user"), before);
    const std::string line = "morvalene: ./data/Blank.upf: the new-player template is not read (it is missing); "
                             "no player Ann is made\n";
    EXPECT_EQ(said, line + line);  // Enter, then Create
}

TEST_F(MainMenuTest, ThePlayersScreenListsHighlightsAndSelectsByRow) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann", "Bo", "Cy"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kChangePlayerX, kTitleY);
    MainMenu* menu = Menu();
    ASSERT_TRUE(menu->IsPlayersOpen());
    EXPECT_EQ(menu->GetSelectedRow(), 2);  // the current player
    EXPECT_EQ(menu->GetBigFont()->GetTextCount(), 3);
    EXPECT_EQ(LiveQuads(MenuLayer("ProfileBase")), 1);
    EXPECT_EQ(LiveQuads(MenuLayer("ProfileNameHighlight")), 1);

    struct Case {
        int x, y;
        int row;  // expected selection afterwards
        const char* current;
    };
    const Case cases[] = {
        {500, 250, 0, "Ann"},  // y 245 to 300 is row 0
        {500, 301, 1, "Bo"},
        {745, 383, 2, "Cy"},   // the last row's lowest line
        {500, 384, 2, "Cy"},   // below the last row: nothing
        {289, 250, 2, "Cy"},   // left of the rows
    };
    for (const Case& c : cases) {
        menu->OnLeftButton(&PointerAt(c.x, c.y), 1);
        EXPECT_EQ(menu->GetSelectedRow(), c.row) << c.x << "," << c.y;
        EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), c.current) << c.x << "," << c.y;
        EXPECT_EQ(LiveQuads(MenuLayer("ProfileNameHighlight")), 1);
    }
    // The volumes follow the player over.
    Sound().SetChannelVolume(1, 35);
    menu->OnLeftButton(&PointerAt(500, 260), 1);
    int music = 0, effects = 0, voice = 0;
    Profiles().GetCurrentProfile()->GetVolumes(music, effects, voice);
    EXPECT_EQ(music, 35);

    Click(kOkX, kPlayerButtonsY);
    EXPECT_FALSE(Menu()->IsPlayersOpen());
    EXPECT_EQ(Menu()->GetSelectedRow(), -1);
    EXPECT_EQ(MenuLayer("ProfileBase"), nullptr);
    EXPECT_EQ(MenuLayer("ProfileNameHighlight"), nullptr);
    EXPECT_EQ(ButtonCount("LARGE"), 4);
}

TEST_F(MainMenuTest, RowsAnswerOnlyOnThePlayersScreenAndOpeningItDropsAStaleSelection) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann", "Bo"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    // On the title screen the list area is just screen.
    Menu()->OnLeftButton(&PointerAt(500, 300), 1);
    EXPECT_EQ(Menu()->GetSelectedRow(), -1);
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), "Bo");

    // A selection made on the screen does not outlive it: delete the current
    // player, so that reopening finds no row to highlight.
    Click(kChangePlayerX, kTitleY);
    Menu()->OnLeftButton(&PointerAt(500, 310), 1);
    ASSERT_EQ(Menu()->GetSelectedRow(), 1);
    Click(kDeleteX, kPlayerButtonsY);
    ASSERT_TRUE(Menu()->IsPlayersOpen());
    EXPECT_EQ(Menu()->GetSelectedRow(), -1);
    EXPECT_EQ(Profiles().GetCount(), 1);
    // The deleted player stays current, so OK does nothing until a row is chosen.
    Click(kOkX, kPlayerButtonsY);
    EXPECT_TRUE(Menu()->IsPlayersOpen());
    Menu()->OnLeftButton(&PointerAt(500, 260), 1);
    EXPECT_EQ(Profiles().GetCurrentProfile()->GetName(), "Ann");
    Click(kOkX, kPlayerButtonsY);
    EXPECT_FALSE(Menu()->IsPlayersOpen());
}

TEST_F(MainMenuTest, WithNoPlayersLeftNoRowIsHit) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kChangePlayerX, kTitleY);
    ASSERT_EQ(Menu()->GetSelectedRow(), 0);
    Click(kDeleteX, kPlayerButtonsY);
    ASSERT_EQ(Profiles().GetCount(), 0);
    // The area is then the single line y 245, which would still compute row 0.
    Menu()->OnLeftButton(&PointerAt(500, 245), 1);
    EXPECT_EQ(Menu()->GetSelectedRow(), -1);
    EXPECT_EQ(LiveQuads(MenuLayer("ProfileNameHighlight")), 0);
    Click(kOkX, kPlayerButtonsY);
    Click(kDeleteX, kPlayerButtonsY);
    EXPECT_TRUE(Menu()->IsPlayersOpen());
    Click(kNewX, kPlayerButtonsY);
    EXPECT_TRUE(Menu()->IsNewPlayerOpen());
}

TEST_F(MainMenuTest, NewOpensTheDialogBelowFivePlayersAndASixthIsRefused) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Aa", "Bb", "Cc", "Dd"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kChangePlayerX, kTitleY);
    Click(kNewX, kPlayerButtonsY);
    ASSERT_TRUE(Menu()->IsNewPlayerOpen());
    Type({kE, kE, 28});
    ASSERT_EQ(Profiles().GetCount(), 5);
    EXPECT_FALSE(Menu()->IsNewPlayerOpen());

    Click(kChangePlayerX, kTitleY);
    EXPECT_EQ(Menu()->GetBigFont()->GetTextCount(), 5);
    Click(kNewX, kPlayerButtonsY);
    EXPECT_TRUE(Menu()->IsPlayersOpen());
    EXPECT_FALSE(Menu()->IsNewPlayerOpen());

    // However the dialog was reached, the sixth name is refused and it stays.
    Menu()->ClosePlayers();
    Menu()->ShowNewPlayer();
    Type({kZ, kZ, 28});
    EXPECT_TRUE(Menu()->IsNewPlayerOpen());
    EXPECT_EQ(Profiles().GetCount(), 5);
    EXPECT_FALSE(ProfileFileExists("zz"));
    // With players there, Cancel leads back to the list.
    Click(kCancelX, kDialogButtonsY);
    EXPECT_TRUE(Menu()->IsPlayersOpen());
}

TEST_F(MainMenuTest, VolumesMoveInStepsOfFiveWithinZeroToHundred) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kOptionsX, kTitleY);
    ASSERT_TRUE(Menu()->IsOptionsOpen());
    struct Case {
        int channel;
        int start;
        int x, y;  // the button pressed
        int expected;
    };
    const Case cases[] = {
        {1, 100, 695, 230, 100}, {1, 3, 625, 230, 0},  {1, 60, 695, 230, 65},
        {3, 70, 625, 290, 65},   {3, 98, 695, 290, 100}, {4, 80, 695, 350, 85},
        {4, 0, 625, 350, 0},
    };
    for (const Case& c : cases) {
        Sound().SetChannelVolume(c.channel, c.start);
        Click(c.x, c.y);
        EXPECT_EQ(Sound().GetChannelVolume(c.channel), c.expected) << c.channel << " from " << c.start;
        int volumes[5] = {};
        Profiles().GetCurrentProfile()->GetVolumes(volumes[1], volumes[3], volumes[4]);
        EXPECT_EQ(volumes[c.channel], c.expected);
    }
    // Three labels, "-", "+" and the number per volume, and the three switch labels.
    const int switchTexts = game_->GetLayerManager()->IsLowDesktop() ? 2 : 3;
    EXPECT_EQ(Menu()->GetBigFont()->GetTextCount(), 12 + switchTexts);
}

// Volumes far outside 0..100 in the player's file: the options show the
// nearest end and step from it (an addition to the stored value would
// overflow).
TEST_F(MainMenuTest, VolumesOutOfRangeInTheProfileStepFromTheirNearestEnd) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    {
        ProfileManager profiles;
        ASSERT_TRUE(profiles.Init());
        std::string text = profiles.GetCurrentProfile()->Format();
        const std::string volumes = "\r\n60\r\n70\r\n80\r\n";
        const size_t at = text.find(volumes);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, volumes.size(), "\r\n2147483647\r\n-2147483648\r\n150\r\n");
        ASSERT_TRUE(FileSystem::ReplaceFile(profiles.GetFolder() + "\\" + ProfileManager::ProfileFileName("Ann") + ".upf",
                                            profiles.GetFolder() + "\\edit.tmp", text));
    }
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kOptionsX, kTitleY);
    ASSERT_TRUE(Menu()->IsOptionsOpen());
    std::vector<std::string> texts = Menu()->GetBigFont()->GetTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "100"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0"), 1);
    struct Step {
        int channel;
        int x, y;  // the button pressed
        int expected;
    };
    const Step steps[] = {
        {1, 695, 230, 100}, {1, 625, 230, 95}, {3, 625, 290, 0}, {3, 695, 290, 5}, {4, 695, 350, 100},
        {4, 625, 350, 95},
    };
    for (const Step& c : steps) {
        Click(c.x, c.y);
        EXPECT_EQ(Sound().GetChannelVolume(c.channel), c.expected) << c.channel << " at " << c.x;
        int volumes[5] = {};
        Profiles().GetCurrentProfile()->GetVolumes(volumes[1], volumes[3], volumes[4]);
        EXPECT_EQ(volumes[c.channel], c.expected);
    }
    texts = Menu()->GetBigFont()->GetTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2147483647"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "95"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "5"), 1);
}

// Without a sound device the sound manager holds no volumes (it answers 0
// for each): the options show the player's own from her profile and step
// them there, and they carry over to the player chosen next as they do with
// a device.
TEST_F(MainMenuTest, WithoutASoundDeviceTheOptionsShowAndStepTheProfilesVolumes) {
    {
        ProfileManager profiles;
        profiles.Init();
        const struct {
            const char* name;
            unsigned music, effects, voice;
        } players[] = {{"Bo", 30, 35, 40}, {"Ann", 50, 45, 85}};  // Ann is current
        for (const auto& p : players) {
            ASSERT_TRUE(profiles.SelectOrCreate(p.name));
            profiles.GetCurrentProfile()->SetVolumes(p.music, p.effects, p.voice);
            ASSERT_TRUE(profiles.SaveCurrent());
        }
        ASSERT_TRUE(profiles.SaveList());
    }
    Game::DeleteGame();
    Game::Instance()->UseAudioDevice(nullptr);
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    ASSERT_FALSE(Sound().IsReady());
    ASSERT_EQ(Profiles().GetCurrentProfile()->GetName(), "Ann");
    const auto shownVolumes = [this] {
        std::vector<std::string> numbers;
        for (const std::string& text : Menu()->GetBigFont()->GetTexts()) {
            if (!text.empty() && std::all_of(text.begin(), text.end(), ::isdigit)) numbers.push_back(text);
        }
        return numbers;
    };
    Click(kOptionsX, kTitleY);
    ASSERT_TRUE(Menu()->IsOptionsOpen());
    EXPECT_EQ(shownVolumes(), (std::vector<std::string>{"50", "45", "85"}));

    struct Step {
        int x, y;  // the button pressed
        int music, effects, voice;
    };
    const Step steps[] = {
        {695, 230, 55, 45, 85}, {625, 290, 55, 40, 85}, {695, 350, 55, 40, 90}, {695, 350, 55, 40, 95},
        {695, 350, 55, 40, 100}, {695, 350, 55, 40, 100},
    };
    for (const Step& c : steps) {
        Click(c.x, c.y);
        int music = 0, effects = 0, voice = 0;
        Profiles().GetCurrentProfile()->GetVolumes(music, effects, voice);
        EXPECT_EQ(music, c.music) << c.x << "," << c.y;
        EXPECT_EQ(effects, c.effects) << c.x << "," << c.y;
        EXPECT_EQ(voice, c.voice) << c.x << "," << c.y;
        EXPECT_EQ(shownVolumes(), (std::vector<std::string>{std::to_string(c.music), std::to_string(c.effects),
                                                             std::to_string(c.voice)}));
    }

    Click(860, 170);  // the options' close button
    Click(kChangePlayerX, kTitleY);
    ASSERT_TRUE(Menu()->IsPlayersOpen());
    for (int y : {250, 301, 250}) {  // rows 0, 1 and 0 again
        Menu()->OnLeftButton(&PointerAt(500, y), 1);
        const Profile* current = Profiles().GetCurrentProfile();
        ASSERT_NE(current, nullptr);
        int music = 0, effects = 0, voice = 0;
        current->GetVolumes(music, effects, voice);
        EXPECT_EQ(music, 55) << current->GetName();
        EXPECT_EQ(effects, 40) << current->GetName();
        EXPECT_EQ(voice, 100) << current->GetName();
    }
}

TEST_F(MainMenuTest, TheCursorSwitchTogglesThroughItsTickAndRebuildsTheMenu) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    ASSERT_TRUE(game_->IsGameCursor());
    Click(kOptionsX, kTitleY);
    ASSERT_TRUE(Menu()->IsOptionsOpen());
    const int ticks = ButtonCount("TICK");
    // The tick lies over the switch and lets the press through.
    Click(425, 515);
    EXPECT_FALSE(game_->IsGameCursor());
    EXPECT_FALSE(Profiles().GetCurrentProfile()->IsCustomCursor());
    ASSERT_NE(Menu(), nullptr);
    EXPECT_FALSE(Menu()->IsOptionsOpen());  // a new menu at its title screen
    EXPECT_GT(Menu()->GetCoverLevel(), 0.0f);
    Click(kOptionsX, kTitleY);
    EXPECT_EQ(ButtonCount("TICK"), ticks - 1);
    Click(425, 515);
    EXPECT_TRUE(game_->IsGameCursor());
}

TEST_F(MainMenuTest, TheFullScreenSwitchStoresTheModeAndMapsTheMouseToIt) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    const bool fullScreen = game_->IsFullScreen();
    Click(kOptionsX, kTitleY);
    Click(255, 445);
    EXPECT_EQ(game_->IsFullScreen(), !fullScreen);
    EXPECT_EQ(Profiles().GetCurrentProfile()->IsFullScreen(), !fullScreen);
    EXPECT_EQ(game_->GetLayerManager()->IsFullScreen(), !fullScreen);
    EXPECT_EQ(game_->GetMouse()->GetMapping().fullScreen, !fullScreen);
    EXPECT_EQ(game_->GetMouse()->GetMapping().scale, game_->GetLayerManager()->GetScale());
    ASSERT_NE(Menu(), nullptr);
    EXPECT_FALSE(Menu()->IsOptionsOpen());
}

TEST_F(MainMenuTest, CreditsShowTheirPictureUntilClosed) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kOptionsX, kTitleY);
    Click(512, 638);
    EXPECT_FALSE(Menu()->IsOptionsOpen());
    EXPECT_EQ(LiveQuads(MenuLayer("CreditsLayer")), 1);
    EXPECT_EQ(ButtonCount("CLOSE"), 1);
    Click(900, 100);
    EXPECT_EQ(LiveQuads(MenuLayer("CreditsLayer")), 0);
    EXPECT_EQ(ButtonCount("LARGE"), 4);
}

// A tap that moves and presses in one poll (a touch screen, a remote
// desktop) presses the button it lands on, wherever the pointer rested.
TEST_F(MainMenuTest, ATapThatMovesAndPressesInOnePollPressesTheButtonItLandsOn) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    struct Rest {
        const char* what;
        int x, y;
    };
    for (const Rest& rest : {Rest{"on Exit", kExitX, kTitleY}, Rest{"on an empty place", 512, 400}}) {
        SCOPED_TRACE(rest.what);
        Menu()->ShowTitle();
        PointerAt(rest.x, rest.y);
        Click(kOptionsX, kTitleY);
        EXPECT_TRUE(game_->IsRunning());
        ASSERT_NE(Menu(), nullptr);
        EXPECT_TRUE(Menu()->IsOptionsOpen());
    }
}

TEST_F(MainMenuTest, ExitEndsTheGameAndStartRequestsPlay) {
    ASSERT_NO_FATAL_FAILURE(MakePlayers({"Ann"}));
    ASSERT_NO_FATAL_FAILURE(StartAtMenu());
    Click(kExitX, kTitleY);
    EXPECT_FALSE(game_->IsRunning());
    game_->SetRunning(true);
    Mouse& mouse = PointerAt(kStartX, kTitleY);
    Menu()->OnLeftButton(&mouse, 1);
    for (int i = 0; i < 40 && Menu() && !Menu()->IsStartRequested(); ++i) Frame();
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(Menu()->IsStartRequested());
    Frame();
    EXPECT_TRUE(game_->IsTransitionActive());
}

}  // namespace
