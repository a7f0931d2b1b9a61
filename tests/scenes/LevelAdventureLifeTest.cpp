/*
 * Takes the adventure scene through its life, from construction over the initial movie and play to
 * its replacement or deletion, and checks what it leaves in the layer manager, the player's record
 * and the HUD's canvas. The level's files must be written before the scene is made. Most tests let
 * the level manager make and run the scene; some create it themselves and then call LoadState,
 * Enter, Update and Leave in that order. Time passes only through updates, so waiting is done in
 * loops with an upper bound. The player's flags outlast a scene and carry the movie's mark to the
 * next visit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelAdventure.h"
#include "tests/support/AdventureScene.h"

namespace {

// Fills in what the tests vary and makes the hotspot active; other fields keep their defaults
// unless a test sets them afterwards. The position is the upper left corner: a spot at 100, 100 of
// size 100 is hit at (150, 160).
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

// "01_House" at stage 1: a background, an examine hotspot at (100, 100) and
// the initial movie named (none when empty).
LevelFile House(const std::string& movie) {
    LevelFile file;
    file.backgroundImage = "Background.png";
    file.initialMovie = movie;
    // This hotspot shows who has the input: a click at (150, 150) opens no message while the movie
    // holds it, and opens one afterwards.
    file.hotspots = {Spot(HotspotType::Examine, 10, 100, 100, 100, 100, "Text")};
    return file;
}

// The folder of stage 1, hence the "V1". It has to match the base name and stage given to
// WriteLevel, or the scene looks elsewhere for its background and movie.
constexpr const char* kLevelFolder = "./data/levels/01_House/01_HouseV1/";

// Each test gets its own fixture object and so its own game. The background picture is written up
// front because House names it.
class AdventureLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game_.Ready());
        game_.WritePicture(std::string(kLevelFolder) + "Background.png");
    }

    // Frames until the movie layer is gone (at most n).
    void RunMovieOut(LevelAdventure* scene, int n = 200) {
        // Comes back after n frames even if the movie still runs, so that a movie that never ends
        // fails a test instead of hanging it. Callers have to check GetMovieLayer themselves.
        for (int i = 0; i < n && scene->GetMovieLayer(); ++i) game_.Update();
    }

    AdventureScene game_;
};

}  // namespace

TEST_F(AdventureLifeTest, InitialMoviePlaysOnceAndIgnoresClicks) {
    game_.WriteVideo(std::string(kLevelFolder) + "Intro.avi", 3);
    game_.WriteSound(std::string(kLevelFolder) + "Intro.avi.ogg", 5.0);
    game_.WriteLevel("01_House", 1, House("Intro.avi"));
    LevelAdventure* scene = game_.Enter("01_House");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetMovieLayer(), nullptr);
    EXPECT_TRUE(scene->IsMovieRunning());
    EXPECT_TRUE(scene->IsMoviePlayed());
    EXPECT_GT(scene->GetMovieSound(), 0);
    EXPECT_EQ(scene->GetMovieLayer()->GetDepth(), 5000);
    // The mark is stored at once.
    EXPECT_EQ(game_.Player().GetLevelFlags("01_House")[10], '1');
    // Character 10 of the state text is the movie's mark. It is set when the movie starts, in the
    // scene and in the player's record alike, so a movie left halfway counts as played.
    EXPECT_EQ(scene->GetStateText()[10], '1');

    game_.PointerAt(150, 150);
    EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
    game_.Click(150, 150);
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    // Menu, hint and map are called directly, past any button, so the scene itself has to refuse
    // them during the movie. The three checks below take them in the same order.
    scene->ShowMenu();
    scene->ShowHint();
    scene->OpenMap();
    EXPECT_EQ(scene->GetPauseWindow(), 0);
    EXPECT_FALSE(scene->IsHintShown());
    EXPECT_FALSE(game_.Levels().IsTransitionRunning());
    // The frame sets the pointer to "NORMAL" during the movie too.
    game_.PointerAt(600, 600);
    EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
    game_.Update();
    EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");

    RunMovieOut(scene);
    ASSERT_EQ(scene->GetMovieLayer(), nullptr);
    // The count tells "ended once" from "ended again on each later frame", which a missing layer
    // alone would not.
    EXPECT_EQ(scene->GetMovieEndings(), 1);
    EXPECT_EQ(scene->GetMovieSound(), 0);
    // The scene's own pointer being null does not prove that the layer is gone, so the layer
    // manager is asked as well.
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer(scene->GetLayerGroup(), LevelAdventure::kMovieLayer),
              nullptr);
    game_.Click(150, 150);
    EXPECT_GT(scene->GetExamineMessage(), 0);

    // The next visit: the stored mark keeps the movie off.
    game_.Levels().GoToLevel("02_Street", "01_House", LevelManager::kAtOnceMode);
    // GoToLevel only asks for the switch and the new scene is made at a later update, so the
    // street's file can still be written here.
    game_.WriteLevel("02_Street", 1, LevelFile{});
    LevelAdventure* again = game_.Enter("01_House");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsMoviePlayed());
    EXPECT_EQ(again->GetMovieLayer(), nullptr);
    game_.Update(3);
    // A movie kept off by its mark does not count as ended: the count belongs to this scene object
    // and stays 0, although IsMoviePlayed is true.
    EXPECT_EQ(again->GetMovieEndings(), 0);
}

TEST_F(AdventureLifeTest, MovieThatShowsNothingCountsAsEnded) {
    const struct {
        const char* movie;
        const char* what;
    } kCases[] = {
        {"Missing.avi", "a file that is not there"},
        {"../Intro.avi", "a name reaching out of the folder"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        game_.WriteLevel("01_House", 1, House(c.movie));
        // The cases share one player. Without the start text, a mark left by the first case could
        // keep the second one's movie off for the wrong reason.
        game_.Player().SetLevelFlags("01_House", AdventureScene::kStartText);
        LevelAdventure* scene = game_.Enter("01_House");
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->IsMovieRunning());
        RunMovieOut(scene);
        game_.Update();
        EXPECT_EQ(scene->GetMovieLayer(), nullptr);
        // An unsafe name is no movie at all; a missing file ends at once.
        EXPECT_EQ(scene->GetMovieEndings(), scene->GetInitialMovie().empty() ? 0 : 1);
        game_.Click(150, 150);
        EXPECT_GT(scene->GetExamineMessage(), 0);
    }
}

TEST_F(AdventureLifeTest, MovieWithoutALayerEndsAtTheNextFrame) {
    game_.WriteVideo(std::string(kLevelFolder) + "Intro.avi", 3);
    game_.WriteLevel("01_House", 1, House("Intro.avi"));
    // Made directly and not through game_.Enter, which leaves room between construction and Enter
    // to take the movie layer's name. The test now owns the scene and has to call its steps
    // itself.
    std::unique_ptr<Level> made = game_.Levels().CreateLevel("", "01_House");
    auto* scene = dynamic_cast<LevelAdventure*>(made.get());
    ASSERT_NE(scene, nullptr);
    // The layer's name is taken: no movie layer can be made.
    LayerManager* layers = Game::Instance()->GetLayerManager();
    // AddImageLayer returns 0 on success. From here on the name is in use within the scene's
    // group.
    ASSERT_EQ(layers->AddImageLayer(scene->GetLayerGroup(), LevelAdventure::kMovieLayer,
                                    std::string(kLevelFolder) + "Background.png"),
              0);
    // The state has to be in place before Enter, as that is where the movie starts and the mark
    // decides whether it does.
    scene->LoadState(AdventureScene::kStartText);
    scene->Enter();
    EXPECT_EQ(scene->GetMovieLayer(), nullptr);
    scene->OnLeftButton(Game::Instance()->GetMouse(), 1);  // still the movie's turn
    EXPECT_EQ(scene->GetExamineMessage(), 0);
    // With no layer there is nothing to wait for, so a single frame ends the movie. Without this
    // the scene would go on ignoring clicks.
    scene->Update(1.0f);
    EXPECT_EQ(scene->GetMovieEndings(), 1);
    scene->Leave();
    made.reset();
    // Not this scene's layer: it stays.
    EXPECT_NE(layers->FindLayer("01_HouseV1", LevelAdventure::kMovieLayer), nullptr);
    // The layer was added by the test, so the scene's deletion leaves it and the test removes it.
    layers->RemoveLayer("01_HouseV1", LevelAdventure::kMovieLayer);
}

// Replaces a scene by another of the same name. Both use the group "01_HouseV1" and the same layer
// names, so an old scene deleted late would take the new one's layers with it.
TEST_F(AdventureLifeTest, SameNameReplacementKeepsTheNewScenesLayers) {
    // A video the house's own script rows do not name.
    game_.WriteVideo("./data/Ambient.avi", 600);
    game_.WriteSound("./data/Ambient.avi.ogg", 5.0);
    game_.WriteLevel("01_House", 1, House(""));
    LevelAdventure* first = game_.Enter("01_House");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->AddVideo("Ambient", "./data/Ambient.avi", 67, -4, true, 1800));
    EXPECT_EQ(first->GetLayerGroup(), "01_HouseV1");
    const int layersBefore = game_.GroupLayers("01_HouseV1");
    // The background and the video. The new scene has 1 at first, its background, which shows that
    // the old video's layer went with its scene.
    EXPECT_EQ(layersBefore, 2);

    // The first scene goes before the second is made: at the next update.
    game_.Levels().GoToLevel("01_House", "02_Street", LevelManager::kAtOnceMode);
    EXPECT_EQ(game_.Current(), nullptr);
    EXPECT_TRUE(game_.Levels().IsSwitchWaiting());
    game_.Update();
    LevelAdventure* second = game_.Current();
    ASSERT_NE(second, nullptr);
    // The old scene has to be deleted by now and not merely put aside: its clean-up works by group
    // and name, which the second scene has just taken over.
    EXPECT_EQ(game_.Levels().GetPendingDeletions(), 0);
    EXPECT_EQ(second->GetLayerGroup(), "01_HouseV1");
    EXPECT_EQ(game_.GroupLayers("01_HouseV1"), 1);
    ASSERT_TRUE(second->AddVideo("Ambient", "./data/Ambient.avi", 67, -4, true, 1800));
    const int soundOfSecond = second->GetVideoSound(0);
    EXPECT_GT(soundOfSecond, 0);
    LayerManager* layers = Game::Instance()->GetLayerManager();
    EXPECT_NE(layers->FindLayer(second->GetLayerGroup(), "LevelBackgroundLayer"), nullptr);
    EXPECT_NE(layers->FindLayer(second->GetLayerGroup(), "Ambient"), nullptr);
    // Two again, background and video: neither a leftover of the first scene nor a loss by its
    // deletion.
    EXPECT_EQ(game_.GroupLayers(second->GetLayerGroup()), 2);
    ASSERT_EQ(second->GetVideoCount(), 1);
    EXPECT_TRUE(Game::Instance()->GetSoundManager() != nullptr);
    EXPECT_TRUE(second->GetVideo(0)->HasFrame());

    // And the scene after that takes the name's group again, the old group free.
    game_.Levels().GoToLevel("01_House", "02_Street", LevelManager::kAtOnceMode);
    game_.Update();
    ASSERT_NE(game_.Current(), nullptr);
    EXPECT_EQ(game_.Current()->GetLayerGroup(), "01_HouseV1");
    EXPECT_EQ(game_.GroupLayers(game_.Current()->GetLayerGroup()), 1);
}

// Hotspots and items far outside the screen (a damaged file) place their
// glow and sparkles without overflowing: the sanitizers watch this one.
TEST_F(AdventureLifeTest, HotspotsFarOutsideTheScreenStillMakeTheirSparklesAndGlow) {
    LevelFile file = House("");
    // 3e9 is beyond the int range, which ends at 2147483647. Converting such a float to int is
    // undefined, so positions have to be limited before they become pixels.
    file.hotspots = {Spot(HotspotType::Link, 10, 3e9f, -3e9f, 1e9f, 1e9f, "02_Street"),
                     Spot(HotspotType::UseItem, 10, -3e9f, 3e9f, 1e9f, 1e9f, "Knot")};
    file.itemPlacements.push_back({"Scissors", 3e9f, -3e9f, 512, 384});
    game_.AddItem("Scissors");
    game_.WriteLevel("01_House", 1, file);
    LevelAdventure* scene = game_.Enter("01_House");
    ASSERT_NE(scene, nullptr);
    // The damaged hotspots are kept, not dropped, so the updates below really work on them.
    EXPECT_EQ(scene->GetHotspotCount(), 2);
    game_.Update(3);
}

TEST_F(AdventureLifeTest, AmbientVideosKeepTheirCapacityAndGoWhenFinished) {
    game_.WriteVideo("./data/Short.avi", 3);
    game_.WriteLevel("01_House", 1, House(""));
    LevelAdventure* scene = game_.Enter("01_House");
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->AddVideo("Nothing", "./data/Missing.avi", 0, 0, true, 1800));  // no frame: not added
    // The refused video leaves no layer behind; the one counted is the background.
    EXPECT_EQ(game_.GroupLayers(scene->GetLayerGroup()), 1);
    for (int i = 0; i < 10; ++i) {
        // Each video gets a name of its own, "V0" to "V9", since a layer name can be used once in
        // a group. The tenth fills the capacity, and "V10" is refused although its file is good.
        ASSERT_TRUE(scene->AddVideo(("V" + std::to_string(i)).c_str(), "./data/Short.avi", 0, 0, false, 1800));
    }
    EXPECT_FALSE(scene->AddVideo("V10", "./data/Short.avi", 0, 0, false, 1800));
    EXPECT_EQ(scene->GetVideoCount(), 10);
    for (int i = 0; i < 60 && scene->GetVideoCount() > 0; ++i) game_.Update();
    EXPECT_EQ(scene->GetVideoCount(), 0);  // not looping: removed at their end
    // The layers go together with the finished videos, leaving the background.
    EXPECT_EQ(game_.GroupLayers(scene->GetLayerGroup()), 1);
}

TEST_F(AdventureLifeTest, FrameShowsTheIndicatorAndCaptionOverAHotspot) {
    LevelFile file;
    file.hotspots = {Spot(HotspotType::Travel, 5, 100, 100, 100, 100, "02_Street")};
    game_.WriteLevel("01_House", 1, file);
    LevelAdventure* scene = game_.Enter("01_House");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetIndicatorCount(), 1);
    SpriteAnim* arrow = scene->GetIndicator(0);
    // One poll's move onto the spot, from off it, and a stop there.
    game_.PointerAt(600, 600);
    game_.PointerAt(150, 160);
    EXPECT_TRUE(scene->IsHovering());
    game_.Update(4);
    // The fade is still under way after four frames. The scene holds the value and the arrow takes
    // it over while the pointer is on the spot.
    EXPECT_FLOAT_EQ(scene->GetIndicatorAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(arrow->GetAlpha(), 0.2f);
    int x = 0, y = 0;
    arrow->GetPosition(&x, &y);
    // The arrow's position is its corner, 64 up and left of the pointer, here 86 and 96. The drawn
    // arrow stands in for the cursor, which is therefore hidden.
    EXPECT_EQ(x, 150 - 64);
    EXPECT_EQ(y, 160 - 64);
    EXPECT_EQ(arrow->GetRotation(), 4.712f);
    EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
    // The caption's layer belongs to the level manager's group and not to the scene's, so it
    // outlasts the hover and has to be emptied when the pointer leaves.
    auto* caption = dynamic_cast<FontLayer*>(Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", "SmallFont"));
    ASSERT_NE(caption, nullptr);
    const char* title = game_.Levels().GetSceneTitle("02_Street");
    // A scene may have no title, null or empty; then no text is expected.
    EXPECT_EQ(caption->GetTextCount(), title && *title ? 1 : 0);

    game_.PointerAt(600, 600);
    game_.Update(1);
    EXPECT_FALSE(scene->IsHovering());
    // Off the spot the arrow vanishes at once, while the scene's own value runs down step by step,
    // from 0.2 to 0.1 in this frame.
    EXPECT_FLOAT_EQ(arrow->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(scene->GetIndicatorAlpha(), 0.1f);
    EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");
    EXPECT_EQ(caption->GetTextCount(), 0);
}

TEST_F(AdventureLifeTest, SpritesStopAtTheirCapacity) {
    LevelFile file;
    for (int i = 0; i < 205; ++i) file.hotspots.push_back(Spot(HotspotType::UseItem, 0, 1.0f * i, 0, 1, 1));
    game_.WriteLevel("01_House", 1, file);
    // The scene is never entered: the hotspots' sprites are already made at construction, and the
    // limit has to hold there.
    std::unique_ptr<Level> made = game_.Levels().CreateLevel("", "01_House");
    auto* scene = dynamic_cast<LevelAdventure*>(made.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetHotspotCount(), 205);
    // Each of the 205 hotspots asks for a sprite and the last five get none. The hotspots
    // themselves remain, so a scene over the limit loses sparkles but stays playable.
    EXPECT_EQ(scene->GetSpriteCount(), 200);
    std::unique_ptr<SpriteAnim> extra = std::make_unique<SpriteAnim>(0.0f, 0.0f, true, 2, 128, 0, nullptr);
    EXPECT_FALSE(scene->AddSprite(std::move(extra)));
}

TEST_F(AdventureLifeTest, DeletionInEveryStateLeavesNothingBehind) {
    // Long enough not to end by itself during the test; the states past the movie stop it
    // explicitly.
    game_.WriteVideo(std::string(kLevelFolder) + "Intro.avi", 600);
    game_.WriteSound("./data/sfx/Hotspots/Bell.ogg");
    game_.WritePicture("./data/gfx/Common/Hints/Find.png");
    LevelFile file = House("Intro.avi");
    file.hidingImage = "Background.png";
    file.backAnimationImage = "Background.png";
    file.backAnimationSpeed = 2.0f;
    file.introTextKey = "Hello";
    file.hotspots[0].soundName = "Bell";
    file.hotspots.push_back(Spot(HotspotType::Link, 0, 400, 400, 50, 50, "02_Street"));
    file.hotspots.push_back(Spot(HotspotType::Travel, 0, 600, 100, 50, 50, "ChapterEnd"));
    game_.WriteLevel("01_House", 1, file);
    // An open task gives ShowHint something to show. It is added before the counts below, so it is
    // part of the starting point.
    game_.Levels().GetCaseFile()->AddTask("Find", "Find it", false);
    LayerManager* layers = Game::Instance()->GetLayerManager();
    UICanvas* canvas = game_.Levels().GetGameHUD()->GetCanvas();
    // One update before the first count and one after each deletion, so that elements waiting to
    // be added or removed are settled whenever the canvas is counted.
    canvas->Update(1.0f);
    const int layerCount = layers->GetLayerCount();
    const int elements = canvas->GetCount();

    // The order matters: "state >= Playing" below picks the states past the movie. Left stands
    // last but is excluded there, so that scene is left while its movie still runs.
    enum class State { Unentered, Movie, Playing, Paused, Hint, ChapterEnding, Left };
    for (State state : {State::Unentered, State::Movie, State::Playing, State::Paused, State::Hint,
                        State::ChapterEnding, State::Left}) {
        SCOPED_TRACE(static_cast<int>(state));
        // The round before stored the movie's mark in the player's record. It is cleared so that
        // each round starts alike.
        game_.Player().SetLevelFlags("01_House", AdventureScene::kStartText);
        std::unique_ptr<Level> made = game_.Levels().CreateLevel("", "01_House");
        auto* scene = dynamic_cast<LevelAdventure*>(made.get());
        ASSERT_NE(scene, nullptr);
        // The back animation is on before Enter, so even a scene that was never entered has
        // something to clean up.
        EXPECT_TRUE(scene->IsBackAnimationOn());
        if (state != State::Unentered) {
            scene->LoadState(AdventureScene::kStartText);
            scene->Enter();
            ASSERT_NE(scene->GetMovieLayer(), nullptr);
        }
        if (state >= State::Playing && state != State::Left) {
            scene->GetMovieLayer()->Stop();
            // Stop does not remove the layer; the scene does so in one of its next frames. The
            // bound keeps a movie that fails to end from hanging the test.
            for (int i = 0; i < 40 && scene->GetMovieLayer(); ++i) scene->Update(1.0f);
            ASSERT_EQ(scene->GetMovieLayer(), nullptr);
            // Starts the bell, so these states are deleted with a hotspot sound in hand.
            scene->OnHotspotClicked(*scene->GetHotspot(0));
            EXPECT_GT(scene->GetHotspotSound(), 0);
        }
        if (state == State::Paused) scene->ShowMenu();
        if (state == State::Hint) {
            scene->ShowHint();
            EXPECT_TRUE(scene->IsHintShown());
        }
        // Hotspot 2 is the one leading to "ChapterEnd"; the scene is deleted right after the
        // click, with the chapter's ending under way.
        if (state == State::ChapterEnding) scene->OnHotspotClicked(*scene->GetHotspot(2));
        // In this state Leave comes before the deletion. The others go without it, so the
        // destructor alone has to give back what the scene holds.
        if (state == State::Left) scene->Leave();
        made.reset();
        canvas->Update(1.0f);
        EXPECT_EQ(layers->GetLayerCount(), layerCount);
        EXPECT_EQ(canvas->GetCount(), elements);
        // The hint's quads are counted by their own name, as the layer and canvas counts would not
        // tell whose they are.
        EXPECT_EQ(game_.SharedQuads("HintList"), 0);
    }
}
