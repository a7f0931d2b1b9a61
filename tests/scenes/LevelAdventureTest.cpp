/*
 * Drives an adventure scene from outside, as a player would, and checks what comes out: clicks and
 * hover on hotspots, travel, sounds, hints, the pause window, inventory items and the saved state
 * text. A typical test builds hotspots with Spot, writes them as the level file of "01_House",
 * enters that scene, sends clicks or direct calls, then reads the scene, the level manager or the
 * sound log. The level file has to be written before the scene is entered. Much of the state is
 * reached through the Game singleton, so tables whose cases would disturb one another build a
 * fresh AdventureScene for each case.
 */
#include "scenes/LevelAdventure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIMessage.h"
#include "platform/Random.h"
#include "scenes/AdventureItemRules.h"
#include "tests/support/AdventureScene.h"

namespace {

// Builds an active hotspot from its top left corner and size, so x 100 with w 100 spans 100 to 200
// and a click at 150 hits the middle. The sound and item names are not set here; tests that need
// them fill in soundName, secondName or thirdName afterwards.
Hotspot Spot(HotspotType type, int subtype, float x, float y, float w, float h, const std::string& target = "") {
    Hotspot hotspot;
    hotspot.active = 1;
    hotspot.type = static_cast<int32_t>(type);
    hotspot.subtype = subtype;
    hotspot.x = x;
    hotspot.y = y;
    hotspot.w = w;
    hotspot.h = h;
    hotspot.target = target;
    return hotspot;
}

// Takes the list by value and moves it into a file whose other fields keep their defaults.
LevelFile WithHotspots(std::vector<Hotspot> hotspots) {
    LevelFile file;
    file.hotspots = std::move(hotspots);
    return file;
}

// Follows the chain from the game to the canvas without null checks, so call it only after an
// AdventureScene has reported Ready.
UICanvas& Canvas() { return *Game::Instance()->GetLevelManager()->GetGameHUD()->GetCanvas(); }

// Gives an empty string when the id is unknown or belongs to something other than a UIMessage. A
// prefix check against real text then fails as an ordinary expectation instead of crashing on a
// null pointer.
std::string MessageText(int id) {
    auto* message = dynamic_cast<UIMessage*>(Canvas().Find(id));
    return message ? message->GetShownText() : std::string();
}

// Counts the events that begin with the prefix: rfind with position 0 can match at the very start
// and nowhere else. A short prefix is therefore broad, as "load" counts the loads of every file.
int CountEvents(const SoundEventLog& log, const std::string& prefix) {
    int count = 0;
    for (const std::string& event : log.events) count += event.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// Gives each test one game to work in. Table tests that need a new game for each row use plain
// TEST and make their own AdventureScene in the loop.
class LevelAdventureTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use game_
    // without asking again whether it is ready.
    void SetUp() override { ASSERT_TRUE(game_.Ready()); }

    // The scene "01_House" at stage 1 with these hotspots, entered.
    LevelAdventure* EnterHouse(std::vector<Hotspot> hotspots, LevelFile file = {}) {
        // Replaces whatever hotspots the given file already holds; its other fields are written as
        // they came.
        file.hotspots = std::move(hotspots);
        game_.WriteLevel("01_House", 1, file);
        return game_.Enter("01_House");
    }

    // googletest builds a new fixture object for each test, so profile, log and scene changes in
    // one test start over in the next.
    AdventureScene game_;
};

}  // namespace

// Checks the table that picks an indicator from type and subtype. Subtype 10 gives the magnifying
// glass for four types, while the arrows belong to Travel: Link with subtype 1 gets nothing
// although Travel with 1 gets the forward arrow.
TEST(AdventureIndicators, TypeAndSubtypeChooseLayerAndRotation) {
    const struct {
        HotspotType type;
        int subtype;
        const char* layer;  // null: no indicator
        float rotation;
    } kCases[] = {
        {HotspotType::Travel, 1, "ArrowForwardLayer", 0.0f},    {HotspotType::Travel, 11, "ArrowForwardLayer", 7.07f},
        {HotspotType::Travel, 12, "ArrowForwardLayer", 5.5f},   {HotspotType::Travel, 2, "ArrowLeftLayer", 2.355f},
        {HotspotType::Travel, 3, "ArrowLeftLayer", 3.141f},     {HotspotType::Travel, 4, "ArrowLeftLayer", 3.927f},
        {HotspotType::Travel, 5, "ArrowLeftLayer", 4.712f},     {HotspotType::Travel, 6, "ArrowLeftLayer", 5.5f},
        {HotspotType::Travel, 7, "ArrowLeftLayer", 0.0f},       {HotspotType::Travel, 8, "ArrowLeftLayer", 7.07f},
        {HotspotType::Travel, 10, "MagnifyingGlassAnim", 0.0f}, {HotspotType::Link, 10, "MagnifyingGlassAnim", 0.0f},
        {HotspotType::Examine, 10, "MagnifyingGlassAnim", 0.0f}, {HotspotType::UseItem, 10, "MagnifyingGlassAnim", 0.0f},
        {HotspotType::Travel, 0, nullptr, 0.0f},                {HotspotType::Travel, 9, nullptr, 0.0f},
        {HotspotType::Travel, 13, nullptr, 0.0f},               {HotspotType::Link, 1, nullptr, 0.0f},
        {HotspotType::Examine, 2, nullptr, 0.0f},               {HotspotType::UseItem, 0, nullptr, 0.0f},
    };
    for (const auto& c : kCases) {
        const char* layer = nullptr;
        // No row expects -1, so a call that reports success without writing the rotation is caught
        // below. The null layer above serves the same end.
        float rotation = -1.0f;
        const bool made = LevelAdventure::IndicatorFor(static_cast<int>(c.type), c.subtype, layer, rotation);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(c.subtype));
        ASSERT_EQ(made, c.layer != nullptr);
        // Without an indicator the two outputs are not looked at, so their values in that case are
        // left open.
        if (!made) continue;
        EXPECT_STREQ(layer, c.layer);
        EXPECT_EQ(rotation, c.rotation);  // the stored numbers exactly
    }
}

// Thirteen hotspots go in and twelve of them qualify: the first one and the eleven from the loop.
// That is enough to run into the limit of ten.
TEST_F(LevelAdventureTest, IndicatorsSitOnTheirHotspotsAndStopAtTen) {
    std::vector<Hotspot> spots;
    spots.push_back(Spot(HotspotType::Travel, 11, 100, 100, 50, 40, "02_Street"));
    spots.push_back(Spot(HotspotType::Examine, 2, 300, 100, 50, 40, "Nothing here"));  // no indicator
    for (int i = 0; i < 11; ++i) spots.push_back(Spot(HotspotType::Travel, 3, 10.0f * i, 600, 8, 8, "02_Street"));
    LevelAdventure* scene = EnterHouse(spots);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetIndicatorCount(), 10);
    EXPECT_EQ(scene->GetIndicatorHotspot(0), scene->GetHotspot(0));
    // Indicator and hotspot numbers drift apart. Hotspot 1 has no indicator, so indicator 1
    // belongs to hotspot 2; go through GetIndicatorHotspot rather than reusing an index.
    EXPECT_EQ(scene->GetIndicatorHotspot(1), scene->GetHotspot(2));
    SpriteAnim* first = scene->GetIndicator(0);
    EXPECT_EQ(first->GetRotation(), 7.07f);
    // The indicator exists as soon as the scene is entered, but fully transparent.
    EXPECT_EQ(first->GetAlpha(), 0.0f);
    int x = 0, y = 0;
    first->GetPosition(&x, &y);
    // The indicator is centred on the hotspot: 100 + 50 / 2 = 125 across and 100 + 40 / 2 = 120
    // down, each less 64 to get from the centre to the sprite's corner.
    EXPECT_EQ(x, 125 - 64);
    EXPECT_EQ(y, 120 - 64);
    EXPECT_EQ(first->GetLayer(), Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", "ArrowForwardLayer"));
}

// A Travel hotspot's target can be a command word instead of a scene name. The words match
// exactly, so "setmodehard" is taken as the name of a scene like any other.
TEST(LevelAdventureCommands, TravelCommandWords) {
    // Each case in a game of its own: a fade started by one refuses the next.
    const struct {
        const char* word;
        const char* pending;
        int hard;      // -1: not changed
        int tutorial;  // -1: not changed
        bool running;
    } kCases[] = {
        {"SET_MODE_HARD", "TutorialQuestionLevel", 1, -1, true},
        {"SET_MODE_NORMAL", "TutorialQuestionLevel", 0, -1, true},
        {"SET_TUTORIAL_ON", "avi_Intro.AVI", -1, 1, true},
        {"SET_TUTORIAL_OFF", "avi_Intro.AVI", -1, 0, true},
        {"GAMEEND", "01_House", -1, -1, false},
        {"02_Street", "02_Street", -1, -1, true},
        {"setmodehard", "setmodehard", -1, -1, true},  // exact words only
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.word);
        AdventureScene game;
        ASSERT_TRUE(game.Ready());
        game.WriteLevel("01_House", 1, WithHotspots({Spot(HotspotType::Travel, 0, 100, 100, 100, 100, c.word)}));
        // The target's level file: a name that makes no scene is not travelled to.
        const Profile& player = *Game::Instance()->GetProfileManager()->GetCurrentProfile();
        // GAMEEND starts no travel, so its pending name is still the entered "01_House". Writing
        // that level again here would overwrite the hotspot that is about to be clicked.
        if (std::string(c.pending) != "01_House") game.WriteLevel(c.pending, player.GetLevelStage(c.pending), LevelFile{});
        LevelManager& levels = game.Levels();
        // Starts from the opposite of the expected value, so the check proves a change. For hard 0
        // the mode begins on and has to go off; for hard 1 it begins off. Tutorial mode below is
        // set up the same way.
        levels.SetHardMode(c.hard == 0);
        levels.SetTutorialMode(c.tutorial == 0);
        ASSERT_NE(game.Enter("01_House"), nullptr);
        // Set to true beforehand so that the false expected for GAMEEND can only come from the
        // click.
        Game::Instance()->SetRunning(true);
        game.Click(150, 150);
        EXPECT_EQ(levels.GetPendingName(), c.pending);
        if (c.hard != -1) {
            EXPECT_EQ(levels.IsHardMode(), c.hard == 1);
        }
        if (c.tutorial != -1) {
            EXPECT_EQ(levels.IsTutorialMode(), c.tutorial == 1);
        }
        EXPECT_EQ(Game::Instance()->IsRunning(), c.running);
        if (c.running && std::string(c.pending) != "01_House") {
            EXPECT_TRUE(levels.IsTransitionRunning());
            // The entry names the scene being left together with its stage: "01_House" at stage 1
            // gives "01_HouseV1".
            EXPECT_EQ(levels.GetPendingEntry(), "01_HouseV1");
        }
    }
}

// Travelling to "MainMenu" closes the level and resets the player's progress under the same name.
// The scene pointer is not used after the click, as the level manager no longer has a current
// level.
TEST_F(LevelAdventureTest, MainMenuStartsThePlayerOver) {
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Travel, 0, 100, 100, 100, 100, "MainMenu")});
    ASSERT_NE(scene, nullptr);
    // A stage other than 1 is needed here, or the reset to 1 checked below would prove nothing.
    game_.Player().SetLevelStage("02_Street", 5);
    game_.Click(150, 150);
    EXPECT_EQ(game_.Levels().GetCurrentLevel(), nullptr);
    EXPECT_NE(Game::Instance()->GetMainMenu(), nullptr);
    ProfileManager* players = Game::Instance()->GetProfileManager();
    ASSERT_NE(players->GetCurrentProfile(), nullptr);
    EXPECT_EQ(players->GetCurrentProfile()->GetName(), "Ann");
    EXPECT_EQ(players->GetCurrentProfile()->GetLevelStage("02_Street"), 1);  // fresh from the template
    EXPECT_EQ(players->GetNames().back(), "Ann");
    // Loads the profile from its file into a separate object, which shows that the reset reached
    // the disk and not just memory. The name "x" is only a placeholder for the constructor.
    Profile onDisk("x");
    ASSERT_TRUE(onDisk.Load(players->GetFolder(), ProfileManager::ProfileFileName("Ann")));
    EXPECT_EQ(onDisk.GetLevelStage("02_Street"), 1);
}

// A point on a hotspot's border does not belong to it. With spans 100 to 200 and 200 to 300, x =
// 200 is in neither, while 199 is in the left one and 201 in the right one.
TEST_F(LevelAdventureTest, ClicksAndHoverUseStrictEdges) {
    // Two touching examine hotspots with the magnifying glass.
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Examine, 10, 100, 100, 100, 100, "Left text"),
                                        Spot(HotspotType::Examine, 10, 200, 100, 100, 100, "Right text")});
    ASSERT_NE(scene, nullptr);
    // The first four points lie on borders and must not hover. The last four lie one pixel inside,
    // among them the corners (101, 101) and (299, 199).
    const struct {
        int x, y;
        bool hover;
    } kPoints[] = {{200, 150, false}, {100, 150, false}, {150, 100, false}, {150, 200, false},
                   {101, 101, true},  {199, 150, true},  {201, 150, true},  {299, 199, true}};
    for (const auto& p : kPoints) {
        game_.PointerAt(p.x, p.y);
        EXPECT_EQ(scene->IsHovering(), p.hover) << p.x << "," << p.y;
    }
    game_.Click(200, 150);  // the common edge: neither
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    game_.Click(150, 150);
    const int left = scene->GetExamineMessage();
    ASSERT_GT(left, 0);
    // Compares the beginning only, which leaves room for the message to show more after the
    // hotspot's own text.
    EXPECT_EQ(MessageText(left).rfind("Left text", 0), 0u);
    game_.Click(250, 150);  // another hotspot closes the text and shows none
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    // The scene forgets the id at the click. Updating the canvas before asking it allows the
    // message itself to leave at a later canvas update.
    Canvas().Update(1.0f);
    EXPECT_FALSE(Canvas().Contains(left));
    game_.Click(150, 150);
    const int again = scene->GetExamineMessage();
    ASSERT_GT(again, 0);
    game_.Click(150, 150);  // the second click closes it
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    game_.Click(150, 150);
    ASSERT_GT(scene->GetExamineMessage(), 0);
    game_.Click(600, 600);  // outside every hotspot
    EXPECT_EQ(scene->GetExamineMessage(), 0);
}

// A press that comes with its move in one poll (a tap, a touch screen) acts
// where the pointer went, not where it rested.
TEST(LevelAdventureClicks, APressThatComesWithItsMoveActsWhereThePointerWent) {
    const struct {
        const char* what;
        int restX, restY, x, y;
        const char* text;  // the examine text shown, or null for none
        bool travels;
    } kCases[] = {
        {"from one examine spot onto the other", 150, 150, 350, 150, "Right text", false},
        {"from off every spot onto the travel spot", 600, 600, 150, 450, nullptr, true},
        {"from the travel spot off every spot", 150, 450, 600, 600, nullptr, false},
        {"from the travel spot onto an examine spot", 150, 450, 150, 150, "Left text", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        AdventureScene game;
        ASSERT_TRUE(game.Ready());
        game.WriteLevel("01_House", 1,
                        WithHotspots({Spot(HotspotType::Examine, 10, 100, 100, 100, 100, "Left text"),
                                      Spot(HotspotType::Examine, 10, 300, 100, 100, 100, "Right text"),
                                      Spot(HotspotType::Travel, 0, 100, 400, 100, 100, "02_Street")}));
        // Written for every case, also those that must not travel. A missing transition then
        // cannot be explained by a missing target level.
        game.WriteLevel("02_Street", game.Player().GetLevelStage("02_Street"), LevelFile{});
        LevelAdventure* scene = game.Enter("01_House");
        ASSERT_NE(scene, nullptr);
        // Lets the pointer rest first, so the scene has already taken in the old position when the
        // click brings the new one.
        game.PointerAt(c.restX, c.restY);
        game.Click(c.x, c.y);
        const int message = scene->GetExamineMessage();
        if (c.text) {
            ASSERT_GT(message, 0);
            EXPECT_EQ(MessageText(message).rfind(c.text, 0), 0u) << MessageText(message);
        } else {
            EXPECT_EQ(message, 0);
        }
        EXPECT_EQ(game.Levels().IsTransitionRunning(), c.travels);
        // The pending name is compared only after a travel, since without one it says nothing
        // about this click.
        if (c.travels) EXPECT_EQ(game.Levels().GetPendingName(), "02_Street");
    }
}

// The sound follows the clicks, not the text. A click while it still plays starts no second one,
// and once it has ended the next click loads it afresh.
TEST_F(LevelAdventureTest, ExamineSoundPlaysOnceWhilePlaying) {
    game_.WriteSound("./data/sfx/Hotspots/Bell.ogg");
    Hotspot bell = Spot(HotspotType::Examine, 0, 100, 100, 100, 100, "A bell");
    bell.soundName = "Bell";
    Hotspot quiet = Spot(HotspotType::Examine, 0, 300, 100, 100, 100, "Quiet");
    Hotspot unsafe = Spot(HotspotType::UseItem, 0, 500, 100, 100, 100, "Odd");
    unsafe.soundName = "../Bell";
    LevelAdventure* scene = EnterHouse({bell, quiet, unsafe});
    ASSERT_NE(scene, nullptr);
    // Entering the scene may have logged sounds of its own, so the counting starts from an empty
    // log.
    game_.Sounds().events.clear();
    game_.Click(150, 150);
    game_.Click(150, 150);
    // The three clicks open, close and open the text again, yet the sound is loaded and played
    // once because it is still running.
    game_.Click(150, 150);
    EXPECT_EQ(CountEvents(game_.Sounds(), "load ./data/sfx/Hotspots/Bell.ogg 3"), 1);
    EXPECT_EQ(CountEvents(game_.Sounds(), "play ./data/sfx/Hotspots/Bell.ogg"), 1);
    const int id = scene->GetHotspotSound();
    ASSERT_GT(id, 0);
    Game::Instance()->GetSoundManager()->Stop(id);  // it has ended
    // The scene notices the end of the sound in its update: it removes the sound and sets the id
    // back to -1.
    game_.Update();
    EXPECT_EQ(scene->GetHotspotSound(), -1);
    EXPECT_EQ(CountEvents(game_.Sounds(), "remove ./data/sfx/Hotspots/Bell.ogg"), 1);
    // The fourth click closes the text and still starts the sound. It also leaves no text open,
    // which the "Quiet" hotspot needs below, because a click with another hotspot's text open
    // would merely close that text.
    game_.Click(150, 150);
    EXPECT_EQ(CountEvents(game_.Sounds(), "load ./data/sfx/Hotspots/Bell.ogg 3"), 2);
    // No sound name, or one reaching out of the folder: no sound; the text still toggles.
    Game::Instance()->GetSoundManager()->Stop(scene->GetHotspotSound());
    // Ends and clears the Bell sound before the log is emptied, so the id of -1 expected at the
    // end is not disturbed by an older sound.
    game_.Update();
    game_.Sounds().events.clear();
    game_.Click(350, 150);
    EXPECT_GT(scene->GetExamineMessage(), 0);
    game_.Click(350, 150);
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    game_.Click(550, 150);
    EXPECT_EQ(CountEvents(game_.Sounds(), "load"), 0);
    EXPECT_EQ(scene->GetHotspotSound(), -1);
}

// Examining a hotspot whose text counts as evidence adds a task to the case file. The scene hands
// over no task name here; "Open Boutique" follows from the text.
TEST_F(LevelAdventureTest, EvidenceGoesToTheCaseFile) {
    LevelAdventure* scene = EnterHouse(
        {Spot(HotspotType::Examine, 0, 100, 100, 100, 100, "This must be Mrs. Edwards's boutique. The door is locked!"),
        });
    ASSERT_NE(scene, nullptr);
    CaseFile* caseFile = game_.Levels().GetCaseFile();
    game_.Click(150, 150);
    // The second click must not add the task again: the list below has to hold exactly one entry.
    game_.Click(150, 150);
    EXPECT_TRUE(caseFile->HasTask("Open Boutique"));
    std::vector<std::string> open;
    caseFile->GetOpenTaskIds(open, 50);
    EXPECT_EQ(open, std::vector<std::string>{"Open Boutique"});
}

// The state text has 31 characters, one for each of the hotspots 0 to 30. Character 10 also marks
// the movie as played. A '0' switches any of these hotspots off, but a '1' switches back on only
// links whose target is at stage 1 or 2.
TEST_F(LevelAdventureTest, StateTextSwitchesHotspotsAndMarksTheMovie) {
    // Links to "02_Street" and "03_MayorLounge", both at stage 1: the glow ends at the second.
    EmitterManager* emitters = Game::Instance()->GetEmitterManager();
    std::vector<Hotspot> spots = {Spot(HotspotType::Link, 0, 100, 100, 100, 100, "02_Street"),
                                  Spot(HotspotType::Link, 0, 300, 100, 100, 100, "03_MayorLounge"),
                                  Spot(HotspotType::Link, 0, 500, 100, 100, 100, "07_Shop"),  // no record: off
                                  Spot(HotspotType::Examine, 0, 700, 100, 10, 10, "Text")};
    // Brings the total to 44 hotspots, more than the 31 the text covers, so 31 to 43 show what
    // happens beyond its end.
    for (int i = 0; i < 40; ++i) spots.push_back(Spot(HotspotType::Examine, 0, 0, 700, 5, 5, "More"));
    game_.WriteLevel("01_House", 1, WithHotspots(spots));
    // Other parts of the game may own emitters, so the glow is measured against this count and not
    // against zero.
    const int before = emitters->GetEmitterCount();
    // Creates the scene without entering it. The test owns it, and LoadState and SaveState are
    // called directly on it.
    std::unique_ptr<Level> made = game_.Levels().CreateLevel("", "01_House");
    auto* scene = dynamic_cast<LevelAdventure*>(made.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(emitters->GetEmitterCount(), before + 2);
    const int firstGlow = scene->GetGlowEmitter(0);
    EXPECT_NE(firstGlow, -1);
    EXPECT_FALSE(scene->GetHotspot(2)->active);

    // All '0': every hotspot off, the glow gone, the movie not marked.
    scene->LoadState(std::string(31, '0').c_str());
    // Hotspots 0 to 30 are off, and 31 to 43 keep the active flag from the level file because no
    // character stands for them.
    for (int i = 0; i < scene->GetHotspotCount(); ++i) EXPECT_EQ(scene->GetHotspot(i)->active != 0, i >= 31) << i;
    EXPECT_EQ(scene->GetGlowEmitter(0), -1);
    EXPECT_EQ(emitters->GetEmitterCount(), before);
    EXPECT_FALSE(scene->IsMoviePlayed());
    std::string saved;
    scene->SaveState(saved);
    // The saved text is also 31 characters long, although the scene has 44 hotspots.
    EXPECT_EQ(saved, std::string(31, '0'));

    // A '1' turns links at stage 1 or 2 back on with the glow; character 10 marks the movie.
    std::string text = "1110" + std::string(27, '1');
    scene->LoadState(text.c_str());
    EXPECT_TRUE(scene->GetHotspot(0)->active);
    EXPECT_TRUE(scene->GetHotspot(1)->active);
    EXPECT_FALSE(scene->GetHotspot(2)->active);  // stage 0 stays off
    EXPECT_FALSE(scene->GetHotspot(3)->active);  // other hotspots keep their flag
    EXPECT_NE(scene->GetGlowEmitter(0), -1);
    EXPECT_EQ(emitters->GetEmitterCount(), before + 2);
    EXPECT_TRUE(scene->IsMoviePlayed());
    scene->SaveState(saved);
    // The 27 ones from character 4 on are saved as zeros because those Examine hotspots stayed
    // off. Character 10 is one of them, so the saved text gives hotspot 10's flag even while the
    // movie is marked as played.
    EXPECT_EQ(saved, "1100" + std::string(27, '0'));

    // A later link's '0' drops the glow an earlier link started.
    scene->LoadState(("10" + std::string(29, '1')).c_str());
    EXPECT_EQ(scene->GetGlowEmitter(0), -1);
    EXPECT_EQ(scene->GetGlowEmitter(1), -1);
    EXPECT_EQ(emitters->GetEmitterCount(), before);
}

// Clicking "ChapterEnd" does not finish the scene at once. It starts a sound, and the scene
// reports itself finished in the first update after that sound has ended.
TEST_F(LevelAdventureTest, ChapterEndPlaysOnceAndFinishesAfterTheSound) {
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Travel, 1, 100, 100, 100, 100, "ChapterEnd")});
    ASSERT_NE(scene, nullptr);
    game_.Sounds().events.clear();
    game_.Click(150, 150);
    // A second click while the sound plays must not load or start it again.
    game_.Click(150, 150);
    EXPECT_EQ(CountEvents(game_.Sounds(), "load ./data/sfx/Common/ChapterEnd.ogg 3"), 1);
    EXPECT_EQ(CountEvents(game_.Sounds(), "play ./data/sfx/Common/ChapterEnd.ogg"), 1);
    EXPECT_TRUE(scene->IsChapterEnding());
    // The pause window is refused during the ending; a window id of 0 means there is none.
    scene->ShowMenu();
    EXPECT_EQ(scene->GetPauseWindow(), 0);
    // However much time passes, the scene is not finished while the sound still plays.
    scene->Update(1.0f);
    EXPECT_FALSE(scene->IsFinished());
    // Stopping the sound stands for its natural end, so the test need not wait for its length.
    Game::Instance()->GetSoundManager()->Stop(scene->GetChapterEndSound());
    scene->Update(1.0f);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(CountEvents(game_.Sounds(), "remove ./data/sfx/Common/ChapterEnd.ogg"), 1);
}

// While the chapter-end sound plays the scene waits to finish: the game HUD's
// map and hint and the case file are refused, so no fade takes the scene
// away before its finished flag is seen.
TEST_F(LevelAdventureTest, TheChapterEndingRefusesTheMapTheHintAndTheCaseFile) {
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Travel, 1, 100, 100, 100, 100, "ChapterEnd")});
    ASSERT_NE(scene, nullptr);
    game_.Click(150, 150);
    ASSERT_TRUE(scene->IsChapterEnding());
    // The map button's callback is static and gets no scene, so it has to find the current one by
    // itself.
    GameHUD::OnMapButton();
    scene->ShowHint();  // the hint button's call once the hint has recharged
    scene->OpenCaseFile();
    ASSERT_FALSE(game_.Levels().IsTransitionRunning());
    EXPECT_FALSE(scene->IsHintShown());
    EXPECT_FALSE(scene->IsOverlayOpen());
    Game::Instance()->GetSoundManager()->Stop(scene->GetChapterEndSound());
    // One update is enough for the scene to see that the sound has stopped and to set its finished
    // flag.
    game_.Update(1);
    EXPECT_EQ(game_.Current(), scene);
    EXPECT_TRUE(scene->IsFinished());
}

// So is the bar's travel item: it would switch the scene away before its
// finished flag is seen, and the chapter would never end.
TEST_F(LevelAdventureTest, TheChapterEndingRefusesTheBarsTravelItems) {
    // The target level has to exist; otherwise the travel could fail for that reason and the
    // refusal would go untested.
    game_.WriteLevel("03_MayorLounge", 1, {});
    InventoryItem* map = game_.AddItem("Map");
    ASSERT_NE(map, nullptr);
    map->targetScene = "03_MayorLounge";
    map->hasTargetScene = true;
    map->Show();
    map->SetState(4);
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Travel, 1, 100, 100, 100, 100, "ChapterEnd")});
    ASSERT_NE(scene, nullptr);
    game_.Click(150, 150);
    ASSERT_TRUE(scene->IsChapterEnding());
    InventoryHUD& bar = *game_.Levels().GetInventoryHUD();
    game_.PointerAt(300, 740);
    // The bar needs several updates to open. The limit of 60 turns a bar that never opens into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 60 && bar.GetBarState() != InventoryHUD::kOpen; ++i) game_.Update();
    ASSERT_EQ(bar.GetBarState(), InventoryHUD::kOpen);
    // The click below must fall inside the ending. If the scene had finished while the bar was
    // opening, the refusal would not be tested.
    ASSERT_FALSE(scene->IsFinished());
    game_.Click(200, 700);
    game_.Update();
    EXPECT_EQ(game_.Current(), scene);
    EXPECT_FALSE(game_.Levels().IsTransitionRunning());
}

// The window counts as an overlay: while it is open, hotspots take no clicks and the inventory bar
// is disabled, and resuming restores both. Quitting leaves the level for the main menu.
TEST_F(LevelAdventureTest, PauseWindowOpensResumesAndQuits) {
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Examine, 0, 100, 100, 100, 100, "Text")});
    ASSERT_NE(scene, nullptr);
    // No pause window: the buttons' callbacks do nothing.
    LevelAdventure::OnMenuResume();
    LevelAdventure::OnMenuQuit();
    EXPECT_EQ(game_.Current(), scene);

    scene->ShowMenu();
    const int window = scene->GetPauseWindow();
    ASSERT_GT(window, 0);
    EXPECT_GT(scene->GetResumeButton(), 0);
    EXPECT_GT(scene->GetQuitButton(), 0);
    EXPECT_TRUE(scene->IsOverlayOpen());
    EXPECT_FALSE(game_.Levels().GetInventoryHUD()->IsBarEnabled());
    scene->ShowMenu();  // a second one is refused
    EXPECT_EQ(scene->GetPauseWindow(), window);
    game_.Click(150, 150);  // hotspots take no clicks meanwhile
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    // Both ids are read before resuming, because the scene sets its own to 0 and they are still
    // needed to ask the canvas whether the widgets are gone.
    const int resume = scene->GetResumeButton();
    const int quit = scene->GetQuitButton();
    LevelAdventure::OnMenuResume();
    EXPECT_EQ(scene->GetPauseWindow(), 0);
    EXPECT_EQ(scene->GetResumeButton(), 0);
    EXPECT_FALSE(scene->IsOverlayOpen());
    EXPECT_TRUE(game_.Levels().GetInventoryHUD()->IsBarEnabled());
    Canvas().Update(1.0f);
    EXPECT_FALSE(Canvas().Contains(window));
    EXPECT_FALSE(Canvas().Contains(resume));
    EXPECT_FALSE(Canvas().Contains(quit));

    scene->ShowMenu();
    // Afterwards there is no current level, so the scene pointer must not be used any more.
    LevelAdventure::OnMenuQuit();
    EXPECT_EQ(game_.Levels().GetCurrentLevel(), nullptr);
    EXPECT_NE(Game::Instance()->GetMainMenu(), nullptr);
    LevelAdventure::OnMenuResume();  // no scene: nothing
}

// Goes through three cases in one scene: no open task, a task without a picture and a task with
// one. Each ends with the overlay closed, which lets the next begin.
TEST_F(LevelAdventureTest, HintShowsTheFirstOpenTasksPicture) {
    LevelAdventure* scene = EnterHouse({Spot(HotspotType::Examine, 0, 100, 100, 100, 100, "Text")});
    ASSERT_NE(scene, nullptr);
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const std::string group = scene->GetLayerGroup();

    // No open task: the backdrop alone, closed by the next press.
    scene->ShowHint();
    EXPECT_TRUE(scene->IsHintShown());
    // The single quad in the shared layer is the backdrop.
    EXPECT_EQ(game_.SharedQuads("HintList"), 1);
    scene->ShowMenu();  // refused while the hint shows
    EXPECT_EQ(scene->GetPauseWindow(), 0);
    game_.Click(150, 150);
    EXPECT_FALSE(scene->IsHintShown());
    EXPECT_FALSE(scene->IsOverlayOpen());
    EXPECT_EQ(game_.SharedQuads("HintList"), 0);
    EXPECT_EQ(scene->GetExamineMessage(), 0);  // the press only closed the hint

    // A task without a picture: closed at once.
    CaseFile* caseFile = game_.Levels().GetCaseFile();
    caseFile->AddTask("Find Key", "Find the key", false);
    scene->ShowHint();
    EXPECT_FALSE(scene->IsHintShown());
    EXPECT_FALSE(scene->IsOverlayOpen());
    EXPECT_EQ(game_.SharedQuads("HintList"), 0);
    EXPECT_EQ(layers->FindLayer(group, "HintDisplayed"), nullptr);

    // With its picture: shown over an emptied backdrop.
    game_.WritePicture("./data/gfx/Common/Hints/Find Key.png");
    // The same call that closed at once before now shows a picture, so the file is looked for at
    // each hint and an earlier miss is not remembered.
    scene->ShowHint();
    EXPECT_TRUE(scene->IsHintShown());
    Layer* picture = layers->FindLayer(group, "HintDisplayed");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetDepth(), 1910);
    EXPECT_EQ(game_.SharedQuads("HintList"), 0);
    // The count is 0 although one name is listed below, so the two cannot stand in for each other.
    EXPECT_EQ(scene->GetHintCount(), 0);
    EXPECT_EQ(scene->GetHintNames(), std::vector<std::string>{"Find Key"});
    game_.Click(150, 150);
    EXPECT_EQ(layers->FindLayer(group, "HintDisplayed"), nullptr);
    EXPECT_FALSE(scene->IsOverlayOpen());
}

// At most 50 task names are kept for the hint, and a name that leads out of the hints folder gives
// no picture.
TEST_F(LevelAdventureTest, HintNamesKeepFiftyAndRefuseUnsafeIds) {
    LevelAdventure* scene = EnterHouse({});
    ASSERT_NE(scene, nullptr);
    CaseFile* caseFile = game_.Levels().GetCaseFile();
    // This is the very file that "../Secret" would reach from the Hints folder. The picture
    // exists, so it is the name that is refused.
    game_.WritePicture("./data/gfx/Common/Secret.png");
    caseFile->AddTask("../Secret", "Up the tree", false);
    // With the task above that makes 56 open tasks, six more than are kept.
    for (int i = 0; i < 55; ++i) caseFile->AddTask(("Task" + std::to_string(i)).c_str(), "t", false);
    scene->ShowHint();
    EXPECT_EQ(scene->GetHintNames().size(), 50u);
    EXPECT_FALSE(scene->IsHintShown());  // the first task's name reaches out: no picture
}

// The open pause window blocks the map, and closing it is enough to allow the map again. Opening
// it goes through a fade, with "MAP" as the pending name.
TEST_F(LevelAdventureTest, MapOpensUnlessRefused) {
    LevelAdventure* scene = EnterHouse({});
    ASSERT_NE(scene, nullptr);
    scene->ShowMenu();
    scene->OpenMap();
    EXPECT_FALSE(game_.Levels().IsTransitionRunning());
    scene->CloseMenu();
    scene->OpenMap();
    EXPECT_TRUE(game_.Levels().IsTransitionRunning());
    EXPECT_EQ(game_.Levels().GetPendingName(), "MAP");
    EXPECT_EQ(game_.Levels().GetPendingEntry(), "01_HouseV1");
    EXPECT_EQ(game_.Levels().GetMap()->GetReturnEntry(), "02_Street");
}

// A UseItem hotspot names what it accepts in secondName and where that leads in thirdName. An item
// with a group is matched by the group, one without by its key. Unlike hover, the fit counts the
// borders: x = 200 still fits a hotspot from 100 to 200, and 200.5 does not.
TEST(LevelAdventureItems, ItemsFitAtTheEdgesByGroupOrKey) {
    // Covers the same area as the scissors hotspot and comes before it in the list, so the search
    // has to go on past a hotspot that wants another item.
    Hotspot other = Spot(HotspotType::UseItem, 0, 100, 100, 100, 100);
    other.secondName = "Knife";
    other.thirdName = "05_MagicRoom";
    Hotspot scissors = Spot(HotspotType::UseItem, 0, 100, 100, 100, 100);
    scissors.secondName = "Scissors";
    scissors.thirdName = "02_Street";
    // Shares its area with the group hotspot and comes first. A grouped Ring1 must pass it by,
    // while an ungrouped Ring1 must stop at it.
    Hotspot rings = Spot(HotspotType::UseItem, 0, 400, 100, 100, 100);
    rings.secondName = "Ring1";  // the grouped item's own key: no fit
    rings.thirdName = "04_MayorHallway";
    Hotspot group = Spot(HotspotType::UseItem, 0, 400, 100, 100, 100);
    group.secondName = "GoldenRingsGroup";
    group.thirdName = "03_MayorLounge";
    // Names the right item but has the wrong type, so dropping the scissors here does nothing.
    Hotspot travel = Spot(HotspotType::Travel, 0, 700, 100, 100, 100, "02_Street");
    travel.secondName = "Scissors";
    const struct {
        const char* key;
        const char* group;
        float x, y;
        // Ignores the position: the row with this set uses (0, 0), which lies in no hotspot, and
        // still fits.
        bool anywhere;
        int result;
        const char* next;
        const char* raised;  // a scene now at stage 2
    } kCases[] = {
        {"Scissors", "", 200, 200, false, 1, "02_Street", "01_House"},  // the corner counts
        {"Scissors", "", 100, 100, false, 1, "02_Street", "01_House"},
        {"Scissors", "", 200.5f, 150, false, 0, "", nullptr},
        {"Scissors", "", 750, 150, false, 0, "", nullptr},  // not an item hotspot
        {"Ring1", "GoldenRingsGroup", 450, 150, false, 1, "03_MayorLounge", "03_MayorLounge"},
        {"Ring1", "", 450, 150, false, 1, "04_MayorHallway", nullptr},  // ungrouped: by key
        {"Scissors", "", 0, 0, true, 1, "02_Street", "01_House"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.x));
        AdventureScene game;
        ASSERT_TRUE(game.Ready());
        game.WriteSound("./data/Inventory/sfx/Scissors.ogg", 0.2);
        game.WriteLevel("01_House", 1, WithHotspots({other, scissors, rings, group, travel}));
        // The targets at either stage the rules leave them in.
        for (const char* next : {"02_Street", "03_MayorLounge", "04_MayorHallway"}) {
            for (int stage : {1, 2}) game.WriteLevel(next, stage, LevelFile{});
        }
        LevelAdventure* scene = game.Enter("01_House");
        ASSERT_NE(scene, nullptr);
        scene->LoadState(std::string(31, '0').c_str());  // inactive hotspots fit all the same
        InventoryItem* item = game.AddItem(c.key, c.group);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(scene->UseItem(item, c.x, c.y, c.anywhere), c.result);
        if (c.result == 1) {
            if (c.anywhere) {
                // Used this way the item switches scenes at once, without a fade, so the new scene
                // is already current and the old pointer must not be used.
                EXPECT_EQ(game.Levels().GetCurrentLevel()->GetName(), std::string(c.next) + "V1");
            } else {
                EXPECT_EQ(game.Levels().GetPendingName(), c.next);
                // Travel by item gives the text "NULL" as its entry, where travel by click gives
                // the scene being left.
                EXPECT_EQ(game.Levels().GetPendingEntry(), "NULL");
                EXPECT_TRUE(game.Levels().IsTransitionRunning());
            }
        } else {
            EXPECT_FALSE(game.Levels().IsTransitionRunning());
        }
        for (const char* s : AdventureScene::kScenes) {
            // Goes through every scene, so a raised stage is found in the right place and nowhere
            // else. A row without a raised scene expects stage 1 throughout.
            EXPECT_EQ(game.Player().GetLevelStage(s), c.raised && std::string(s) == c.raised ? 2 : 1) << s;
        }
    }
}

// A sound started by an item outlives the scene that started it. The id passes to the next scene,
// which then has the duty of removing it.
TEST_F(LevelAdventureTest, ItemSoundPlaysOnceAndIsRemovedWhenOver) {
    game_.WriteSound("./data/Inventory/sfx/Scissors.ogg", 2.0);
    Hotspot scissors = Spot(HotspotType::UseItem, 0, 100, 100, 100, 100);
    scissors.secondName = "Scissors";
    scissors.thirdName = "02_Street";
    LevelAdventure* scene = EnterHouse({scissors});
    ASSERT_NE(scene, nullptr);
    game_.WriteLevel("02_Street", 1, LevelFile{});
    InventoryItem* item = game_.AddItem("Scissors");
    game_.Sounds().events.clear();
    ASSERT_EQ(scene->UseItem(item, 150, 150, false), 1);
    EXPECT_EQ(CountEvents(game_.Sounds(), "play ./data/Inventory/sfx/Scissors.ogg"), 1);
    ASSERT_EQ(scene->GetOneShotSounds().size(), 1u);
    const int id = scene->GetOneShotSounds()[0];
    // Through the fade: the old scene goes, its sound goes on in the next scene.
    game_.Update(20);
    // The fade is over, so the current scene is fetched again and the old pointer is left alone
    // from here on.
    LevelAdventure* next = game_.Current();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->GetName(), "02_StreetV1");
    ASSERT_EQ(next->GetOneShotSounds(), std::vector<int>{id});
    EXPECT_EQ(CountEvents(game_.Sounds(), "remove ./data/Inventory/sfx/Scissors.ogg"), 0);
    Game::Instance()->GetSoundManager()->Stop(id);
    game_.Update();
    EXPECT_TRUE(next->GetOneShotSounds().empty());
    EXPECT_EQ(CountEvents(game_.Sounds(), "remove ./data/Inventory/sfx/Scissors.ogg"), 1);
}

// An item that does not fit an active item hotspot gets a random refusal text. A fit counts the
// border, but a refusal needs the pointer strictly inside.
TEST_F(LevelAdventureTest, RefusalIsStrictAndReplacesTheLastOne) {
    Hotspot spot = Spot(HotspotType::UseItem, 0, 100, 100, 100, 100, "Text");
    spot.secondName = "Knife";
    LevelAdventure* scene = EnterHouse({spot});
    ASSERT_NE(scene, nullptr);
    InventoryItem* item = game_.AddItem("Scissors");
    game_.PointerAt(100, 150);  // the edge: no refusal
    EXPECT_EQ(scene->UseItem(item, 100, 150, false), 0);
    EXPECT_EQ(scene->GetExamineMessage(), 0);

    game_.PointerAt(150, 150);
    Random::Seed(7);
    // Draws the number in advance and seeds again, so UseItem gets the same one. This holds as
    // long as its first draw is the one that picks among the six texts, 0 to 5.
    const int expected = Random::Next() % 6;
    Random::Seed(7);
    EXPECT_EQ(scene->UseItem(item, 150, 150, false), 0);
    const int first = scene->GetExamineMessage();
    ASSERT_GT(first, 0);
    EXPECT_EQ(MessageText(first).rfind(AdventureItemRules::RefusalKey(expected), 0), 0u);
    EXPECT_EQ(scene->UseItem(item, 150, 150, false), 0);
    // Compares ids and not texts, because the second draw may pick the same text again.
    EXPECT_NE(scene->GetExamineMessage(), first);
    Canvas().Update(1.0f);
    EXPECT_FALSE(Canvas().Contains(first));

    // An inactive hotspot refuses nothing.
    scene->LoadState(std::string(31, '0').c_str());
    // Whatever message is open stays, so the id is compared with the one from just before the call
    // and not with 0.
    const int last = scene->GetExamineMessage();
    scene->UseItem(item, 150, 150, false);
    EXPECT_EQ(scene->GetExamineMessage(), last);
}

// Sparkles are centred on item hotspots, magnifying glass hotspots and placed items. They are made
// when the scene is entered, so the item and the hard mode have to be set before that.
TEST(LevelAdventureSparkles, ItemHotspotsAndPlacedItems) {
    Hotspot use = Spot(HotspotType::UseItem, 0, 100, 100, 100, 100);
    Hotspot glass = Spot(HotspotType::Travel, 10, 300, 100, 100, 100, "02_Street");
    LevelFile file;
    file.hotspots = {use, glass};
    ItemPlacement coin;
    coin.itemKey = "Coin";
    coin.x = 500;
    coin.y = 500;
    coin.w = 40;
    coin.h = 20;
    file.itemPlacements = {coin};
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard);
        AdventureScene game;
        ASSERT_TRUE(game.Ready());
        game.AddItem("Coin");
        game.Levels().SetHardMode(hard);
        game.WriteLevel("01_House", 1, file);
        LevelAdventure* scene = game.Enter("01_House");
        ASSERT_NE(scene, nullptr);
        // Hard mode leaves out the pick sparkles, never the item's.
        ASSERT_EQ(scene->GetSpriteCount(), hard ? 1 : 3);
        int x = 0, y = 0;
        if (!hard) {
            scene->GetSprite(0)->GetPosition(&x, &y);
            // The hotspot's centre is 100 + 100 / 2 = 150 both ways; the sprite's corner lies 57
            // to the left of it and 64 above.
            EXPECT_EQ(x, 150 - 57);
            EXPECT_EQ(y, 150 - 64);
        }
        // The item's sparkle comes last, at index 2 in normal mode and 0 in hard mode. The coin's
        // centre is 500 + 40 / 2 = 520 and 500 + 20 / 2 = 510.
        scene->GetSprite(scene->GetSpriteCount() - 1)->GetPosition(&x, &y);
        EXPECT_EQ(x, 520 - 64);
        EXPECT_EQ(y, 510 - 64);
        InventoryItem* item = game.Levels().GetInventoryHUD()->FindItem("Coin");
        // Entering the scene also changes the inventory item itself: it gets state 2 and the name
        // of the scene it lies in, with the stage.
        EXPECT_EQ(item->state, 2);
        EXPECT_EQ(item->scene, "01_HouseV1");
    }
}
