#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/Map.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelPlace.h"
#include "scenes/puzzles/Puzzle.h"
#include "tests/support/CollectScene.h"
#include "tests/support/PlaceScene.h"
#include "tests/support/PuzzleScene.h"

// The map and the case file opened from a scene, and the requests a pending
// completion refuses.

namespace {

constexpr int kCloseX = 970;  // the close button of both screens
constexpr int kCloseY = 40;

std::string CurrentName(const LevelManager& levels) {
    const Level* current = levels.GetCurrentLevel();
    return current ? current->GetName() : std::string("<none>");
}

// Updates until the named scene is current and no fade runs, at most 80.
template <typename Scene>
void UntilCurrent(Scene& scene, const std::string& name) {
    for (int i = 0; i < 80 && (CurrentName(scene.Levels()) != name || scene.Levels().IsTransitionRunning()); ++i) {
        scene.Update();
    }
}

enum class Screen { Map, CaseFile };

const char* ScreenName(Screen screen) { return screen == Screen::Map ? "MAP" : "CASEFILE"; }

// The screen's remembered entry, made stale first so that only the opener
// can have written it.
const std::string& ReturnEntry(LevelManager& levels, Screen screen) {
    return screen == Screen::Map ? levels.GetMap()->GetReturnEntry() : levels.GetCaseFile()->GetReturnEntry();
}

void MakeStale(LevelManager& levels) {
    levels.GetMap()->SetReturnEntry("Stale");
    levels.GetCaseFile()->SetReturnEntry("Stale");
}

// The map through the game HUD's button, the case file through the scene's
// own operation (nothing in the game dispatches it).
void Open(Level& scene, Screen screen) {
    if (screen == Screen::Map) {
        GameHUD::OnMapButton();
    } else {
        scene.OpenCaseFile();
    }
}

// The request the opening protocol makes: the screen with the opener's name
// as its entry, and the opener's own entry remembered for the way back.
void ExpectOpened(LevelManager& levels, Screen screen, const std::string& opener, const std::string& entry) {
    EXPECT_TRUE(levels.IsTransitionRunning());
    EXPECT_EQ(levels.GetPendingName(), ScreenName(screen));
    EXPECT_EQ(levels.GetPendingEntry(), opener);
    EXPECT_EQ(ReturnEntry(levels, screen), entry);
}

// Opens the screen from the current scene, checks the request, closes the
// screen and waits until the scene named back is current again.
template <typename Scene>
void RoundTrip(Scene& scene, Screen screen, const std::string& back, const std::string& entry) {
    LevelManager& levels = scene.Levels();
    Level* opener = levels.GetCurrentLevel();
    ASSERT_NE(opener, nullptr);
    const std::string name = opener->GetName();
    MakeStale(levels);
    Open(*opener, screen);
    ExpectOpened(levels, screen, name, entry);
    UntilCurrent(scene, ScreenName(screen));
    ASSERT_EQ(CurrentName(levels), ScreenName(screen));
    scene.Click(kCloseX, kCloseY);
    EXPECT_EQ(levels.GetPendingName(), back);
    EXPECT_EQ(levels.GetPendingEntry(), entry);
    UntilCurrent(scene, name);
}

// Closing the map or the case file opened in a puzzle comes back to a fresh
// puzzle that still knows where the player came from: its own fixed entry, or
// the one it kept. Without the remembered entry its exit led nowhere.
TEST(PuzzleScreens, ClosingTheMapOrCaseFileComesBackToAPuzzleWithItsEntry) {
    struct Case {
        const char* puzzle;
        const char* cameFrom;
        const char* entry;
    };
    const Case cases[] = {
        {"ImaginariumClubs", "11_CarnivalArenaV2", "11_CarnivalArena"},  // keeps where the player came from
        {"ChestRingClickRotate", "01_HouseV1", "03_MayorLounge"},        // an entry of its own
    };
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelManager& levels = scene.Levels();
    for (const Case& c : cases) {
        for (Screen screen : {Screen::Map, Screen::CaseFile}) {
            SCOPED_TRACE(std::string(c.puzzle) + " " + ScreenName(screen));
            Puzzle* puzzle = scene.Enter(c.puzzle, c.cameFrom);
            ASSERT_NE(puzzle, nullptr);
            ASSERT_EQ(puzzle->GetEntry(), c.entry);
            RoundTrip(scene, screen, c.puzzle, c.entry);
            Puzzle* back = scene.Current();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetEntry(), c.entry);
            scene.Click(500, 740);  // the exit area
            EXPECT_EQ(levels.GetPendingName(), c.entry);
            UntilCurrent(scene, c.entry);  // probes keep the name asked for
        }
    }
}

// The other scene kinds that open the screens follow the same protocol.
TEST(PlaceScreens, TheMapAndTheCaseFileRememberTheSceneEntry) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (Screen screen : {Screen::Map, Screen::CaseFile}) {
        SCOPED_TRACE(ScreenName(screen));
        ASSERT_NE(scene.Enter("MagicPicture", "04_MayorHallwayV3"), nullptr);
        LevelPlace::OnMenuResume();  // the intro
        RoundTrip(scene, screen, "MagicPicture", "04_MayorHallway");
    }
}

TEST(CollectScreens, TheMapAndTheCaseFileRememberTheSceneEntry) {
    CollectScene scene;
    ASSERT_TRUE(scene.Ready());
    for (Screen screen : {Screen::Map, Screen::CaseFile}) {
        SCOPED_TRACE(ScreenName(screen));
        ASSERT_NE(scene.Enter("HouseHOL", "01_HouseV1"), nullptr);
        LevelCollect::OnIntroClose();
        RoundTrip(scene, screen, "HouseHOL", "01_House");
    }
}

// What the game HUD and the case file ask of a scene whose completion waits:
// each request leaves it as it is.
void RequestEverything(Level& scene) {
    GameHUD::OnMapButton();
    GameHUD::OnMenuButton();
    scene.ShowHint();  // the hint button's call once the hint has recharged
    scene.OpenCaseFile();
}

// The turning picture's completion waits 3000 ms before its progression
// raises the lounge and the hallway and goes on. The map, the menu, the skip
// offer and the case file are refused meanwhile, so the progression runs
// once and its switch is never lost to another fade.
TEST(PlaceScreens, ACompletionWaitRefusesTheScreensAndTheProgressionRunsOnce) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelManager& levels = scene.Levels();
    LevelPlace* place = scene.Enter("MagicPicture");
    ASSERT_NE(place, nullptr);
    LevelPlace::OnMenuResume();  // the intro
    scene.PlaceTurnedPieces();
    ASSERT_TRUE(place->IsCompleting());
    const std::string pending = levels.GetPendingName();
    for (int wait : {0, 180}) {
        scene.Update(wait);
        SCOPED_TRACE(wait);
        RequestEverything(*place);
        // A fade started here would switch the scene away under the wait.
        ASSERT_FALSE(levels.IsTransitionRunning());
        EXPECT_EQ(levels.GetPendingName(), pending);
        EXPECT_FALSE(place->IsWindowUp());
        EXPECT_TRUE(place->IsCompleting());
    }
    scene.Update(8);
    EXPECT_EQ(CurrentName(levels), "04_MayorHallway");
    EXPECT_EQ(scene.Stage("03_MayorLounge"), 2);
    EXPECT_EQ(scene.Stage("04_MayorHallway"), 2);
    scene.Update(40);
    EXPECT_EQ(CurrentName(levels), "04_MayorHallway");
    EXPECT_EQ(scene.Stage("04_MayorHallway"), 2);
}

// A solved puzzle refuses the same requests until its sequence has run; its
// completion raises its scene once.
TEST(PuzzleScreens, TheSolvedSequenceRefusesTheScreensAndCompletesOnce) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelManager& levels = scene.Levels();
    Puzzle* puzzle = scene.Enter("ChestRingClickRotate", "01_HouseV1");
    ASSERT_NE(puzzle, nullptr);
    const int stage = scene.Stage("03_MayorLounge");
    puzzle->Solved();
    const std::string pending = levels.GetPendingName();
    for (int wait : {0, 290}) {
        scene.Update(wait);
        SCOPED_TRACE(wait);
        RequestEverything(*puzzle);
        ASSERT_FALSE(levels.IsTransitionRunning());
        EXPECT_EQ(levels.GetPendingName(), pending);
        EXPECT_EQ(puzzle->GetDialogWindow(), 0);
    }
    scene.Update(11);
    EXPECT_EQ(CurrentName(levels), "03_MayorLounge");
    EXPECT_EQ(scene.Stage("03_MayorLounge"), stage + 1);
}

// The bar's travel items wait for a solved puzzle's sequence too. The bar,
// open as a travel item led into the puzzle, takes the player nowhere with
// another one until the sequence has run and the puzzle completed.
TEST(PuzzleScreens, TheSolvedSequenceRefusesTheBarsTravelItems) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelManager& levels = scene.Levels();
    InventoryHUD& bar = *levels.GetInventoryHUD();
    for (const auto& [key, target] : {std::pair{"Compass", "ChestRingClickRotate"}, std::pair{"Map", "04_MayorHallway"}}) {
        const std::string file = std::string("data/inventory/") + key + ".ivn";
        ASSERT_TRUE(scene.Folder().Write(file, std::string(key) + " " + key + " ./data/gfx/Inventory/Key.png " + target));
        std::unique_ptr<InventoryItem> item = bar.LoadItem(("./" + file).c_str(), 1);
        ASSERT_NE(item, nullptr);
        item->Show();
        item->SetState(4);
        ASSERT_TRUE(bar.AddItem(std::move(item)));
    }
    scene.Enter("03_MayorLounge", "01_HouseV1");
    ASSERT_EQ(CurrentName(levels), "03_MayorLounge");
    scene.PointerAt(300, 740);
    for (int i = 0; i < 60 && bar.GetBarState() != InventoryHUD::kOpen; ++i) scene.Update();
    ASSERT_EQ(bar.GetBarState(), InventoryHUD::kOpen);
    scene.Click(200, 700);  // the compass: into the puzzle, at once
    scene.Update();
    Puzzle* puzzle = scene.Current();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(bar.GetBarState(), InventoryHUD::kOpen);

    puzzle->Solved();
    scene.Click(300, 700);  // the map
    scene.Update();
    EXPECT_EQ(levels.GetCurrentLevel(), puzzle);
    EXPECT_FALSE(levels.IsTransitionRunning());
    EXPECT_EQ(levels.GetPendingName(), "ChestRingClickRotate");
}

}  // namespace
