#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/GameDriver.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

int Count(const ProbeLevel::Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// A started game in the demo folder with probes for every scene class; the
// HUD is the level manager's own, made by its first update.
class GameHUDTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        ASSERT_TRUE(DemoFolder::Write(*folder_ / "game"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { Start(*folder_ / "game"); }
    void TearDown() override {
        Clock::SetSource(nullptr);
        if (game_) game_->Shutdown();
        Game::DeleteGame();
        app_.reset();
        working_.reset();
    }

    void Start(const std::string& gameFolder) {
        working_ = std::make_unique<WorkingFolder>(gameFolder, scratch_ / "user");
        ASSERT_TRUE(working_->Entered());
        {
            // A player from the demo template: the scenes' stages come from it.
            ProfileManager players;
            players.Init();
            ASSERT_TRUE(players.SelectOrCreate("Ann"));
            players.SaveList();
        }
        Game::DeleteGame();
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(1024, 768));
        game_ = Game::Instance();
        levels_ = game_->GetLevelManager();
        ProbeLevel::RegisterAll(*levels_, &log_);
    }
    GameHUD* MakeHUD() {
        levels_->Update(0.0f);
        return levels_->GetGameHUD();
    }
    Mouse& PointerAt(int x, int y) {
        GameDriver::PointerAt(x, y);
        return *game_->GetMouse();
    }
    // Updates at dt 1 until the recharge is over; the number of updates.
    static int RunRecharge(GameHUD& hud) {
        int updates = 0;
        while (hud.IsRecharging() && updates < 20000) {
            hud.Update(1.0f);
            ++updates;
        }
        return updates;
    }
    std::string Shown(const std::string& key) const { return game_->GetStringBank()->Lookup(key.c_str()); }

    static ScratchFolder* folder_;
    ScratchFolder scratch_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    Game* game_ = nullptr;
    LevelManager* levels_ = nullptr;
    ProbeLevel::Log log_;
};

ScratchFolder* GameHUDTest::folder_ = nullptr;

TEST_F(GameHUDTest, ConstructionMakesTheButtonsLayersRechargeCloudsAndRain) {
    EXPECT_EQ(levels_->GetGameHUD(), nullptr);
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->IsVisible());  // the level manager hides it at once
    LayerManager* layers = game_->GetLayerManager();
    for (const char* name : {"HintRechargeLayer", "HintAvailableLayer", "TheoraVideoLayer", "NewEntryAnimLayer1",
                             "NewEntryAnimLayer2", "FingerPrintCount", "CanvasLayer_GAMEHUD_CANVAS",
                             "CanvasFontLayer_GAMEHUD_CANVAS", "UIMessageLayer"}) {
        EXPECT_NE(layers->FindLayer("GAMEHUD", name), nullptr) << name;
    }
    EXPECT_EQ(layers->FindLayer("GAMEHUD", "HintRechargeLayer")->GetDepth(), 1880);
    EXPECT_EQ(layers->FindLayer("GAMEHUD", "TheoraVideoLayer")->GetDepth(), 10);
    EXPECT_EQ(layers->FindLayer("GAMEHUD", "NewEntryAnimLayer2")->GetDepth(), 10000);
    EXPECT_EQ(layers->FindLayer("GAMEHUD", "FingerPrintCount")->GetDepth(), 1999);
    // The demo's clouds give a frame in the first attempt.
    ASSERT_NE(hud->GetClouds(), nullptr);
    EXPECT_TRUE(hud->GetClouds()->HasFrame());
    EXPECT_EQ(hud->GetCloudsRecreations(), 0);

    // Four round buttons in order, the fourth disabled.
    const int expected[4][4] = {{6, 722, 150, 75}, {0, 660, 150, 60}, {905, 722, 150, 150}, {900, 660, 120, 60}};
    for (int i = 0; i < 4; ++i) {
        auto* button = dynamic_cast<UIButton*>(hud->GetCanvas()->Find(hud->GetButtons()[static_cast<size_t>(i)]));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->GetStyle(), "ROUND");
        EXPECT_EQ(button->GetX(), expected[i][0]);
        EXPECT_EQ(button->GetY(), expected[i][1]);
        EXPECT_EQ(button->GetW(), expected[i][2]);
        EXPECT_EQ(button->GetH(), expected[i][3]);
        EXPECT_EQ(button->IsEnabled(), i != 3) << i;
        EXPECT_EQ(button->HasLabel(), i == 0 || i == 2) << i;
    }
    EXPECT_EQ(hud->GetHintButton(), hud->GetButtons()[3]);
    ASSERT_NE(hud->GetRecharge(), nullptr);
    EXPECT_EQ(hud->GetHintAvailable(), nullptr);
    // Rain: hidden, made once.
    ASSERT_NE(hud->GetRain(), -1);
    ASSERT_NE(game_->GetEmitterManager()->Find(hud->GetRain()), nullptr);
    EXPECT_EQ(layers->FindLayer("GAMEHUD", "FingerPrintCount")->GetSlotCount(), 3);

    // The destructor releases all of it.
    const int emitters = game_->GetEmitterManager()->GetEmitterCount();
    levels_->Release();
    for (const char* name : {"HintRechargeLayer", "HintAvailableLayer", "TheoraVideoLayer", "NewEntryAnimLayer1",
                             "NewEntryAnimLayer2", "FingerPrintCount", "CanvasLayer_GAMEHUD_CANVAS",
                             "CanvasFontLayer_GAMEHUD_CANVAS", "UIMessageLayer"}) {
        EXPECT_EQ(layers->FindLayer("GAMEHUD", name), nullptr) << name;
    }
    EXPECT_EQ(game_->GetEmitterManager()->GetEmitterCount(), emitters - 1);
    EXPECT_EQ(levels_->GetGameHUD(), nullptr);
}

// The ribbon at dt 1 per update for each kind: in 10 pixels an update to
// -20, held until 250 units after it started, out again to rest.
TEST_F(GameHUDTest, RibbonSlidesInHoldsAndSlidesOutPerUpdate) {
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    Layer* ribbon = game_->GetLayerManager()->FindLayer("GAMEHUD", "FingerPrintCount");
    FontLayer* font = hud->GetCanvas()->GetFontLayer();
    struct Case {
        int kind;
        std::function<void()> show;
        std::string text;
        int width;
    };
    const std::vector<Case> cases = {
        {1, [&] { hud->ShowFingerprintCount(5); }, "5 " + Shown("of") + " 17 " + Shown("fingerprints collected"), 600},
        {2, [&] { hud->ShowJewelryCount(3); }, "3 " + Shown("of") + " 20 " + Shown("jewelry pieces collected"), 630},
        {3, [&] { hud->ShowCaseFileNotice(1); }, Shown("New Entry Added in Case File"), 600},
        {3, [&] { hud->ShowCaseFileNotice(2); }, Shown("New Task Added in Case File"), 600},
    };
    // The first notice starts at -630; the ribbon then rests where it passed
    // -630 (-640), and later notices start there.
    int start = -630;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(hud->GetRibbonX(), start);
        c.show();
        EXPECT_EQ(hud->GetRibbonState(), 1);
        EXPECT_EQ(hud->GetRibbonKind(), c.kind);
        EXPECT_EQ(hud->GetRibbonString(), c.text);
        ASSERT_NE(hud->GetRibbonText(), -1);
        EXPECT_EQ(font->GetTextX(hud->GetRibbonText()), start + 130);
        std::vector<int> xs;
        std::vector<int> states;
        for (int i = 0; i < 400 && (xs.empty() || hud->GetRibbonState() != 0); ++i) {
            hud->Update(1.0f);
            xs.push_back(hud->GetRibbonX());
            states.push_back(hud->GetRibbonState());
        }
        // Sliding in: the update that passes -20 holds there.
        const size_t in = static_cast<size_t>((-20 - start) / 10 + 1);
        ASSERT_EQ(xs.size(), 251u + 62u);
        EXPECT_EQ(xs[0], start + 10);
        EXPECT_EQ(xs[in - 2], start + 10 * static_cast<int>(in - 1));
        EXPECT_EQ(states[in - 2], 1);
        EXPECT_EQ(xs[in - 1], -20);
        EXPECT_EQ(states[in - 1], 2);
        EXPECT_EQ(states[249], 2);  // the timer reaches 250 ...
        EXPECT_EQ(states[250], 3);  // ... and passes it at update 251
        EXPECT_EQ(xs[250], -20);
        EXPECT_EQ(xs[251], -30);
        EXPECT_EQ(xs.back(), -640);
        EXPECT_EQ(states.back(), 0);
        EXPECT_EQ(hud->GetRibbonTimer(), 0.0f);
        const LayerVertex* quad = ribbon->FindQuadVertices(hud->GetRibbonQuad(c.kind));
        ASSERT_NE(quad, nullptr);
        float left = quad[0].x, right = quad[0].x;
        for (int v = 0; v < 6; ++v) {
            left = std::min(left, quad[v].x);
            right = std::max(right, quad[v].x);
        }
        EXPECT_NEAR(left, -640.0f, 0.5f);
        EXPECT_FLOAT_EQ(right - left, static_cast<float>(c.width));
        EXPECT_EQ(font->GetTextX(hud->GetRibbonText()), -640 + 140);
        start = -640;
    }

    // A notice while another one moves is dropped.
    hud->ShowCaseFileNotice(2);
    for (int i = 0; i < 300; ++i) hud->Update(1.0f);
    ASSERT_EQ(hud->GetRibbonState(), 3);
    hud->ShowFingerprintCount(9);
    EXPECT_EQ(hud->GetRibbonKind(), 3);
    EXPECT_EQ(hud->GetRibbonString(), Shown("New Task Added in Case File"));

    // At 16 ms frames the truncated slide still moves 10 pixels a frame while
    // the edge is negative: -630 + 9.64 gives -620.
    for (int i = 0; i < 200 && hud->GetRibbonState() != 0; ++i) hud->Update(1.0f);
    hud->ShowFingerprintCount(1);
    hud->Update(16.0f / 16.6f);
    EXPECT_EQ(hud->GetRibbonX(), -630);  // from -640
    hud->Update(16.0f / 16.6f);
    EXPECT_EQ(hud->GetRibbonX(), -620);
}

TEST_F(GameHUDTest, RechargeTakesItsFrameTimeFromHardModeWhenItStarts) {
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    const struct {
        bool hard;
        int time;
    } cases[] = {{false, 3840}, {true, 9600}, {false, 3840}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        levels_->SetHardMode(c.hard);
        hud->StartHintRecharge();
        EXPECT_EQ(hud->GetRechargeTime(), c.time);
        EXPECT_EQ(hud->GetHintAvailable(), nullptr);
        // Switching during the recharge changes only the next one.
        levels_->SetHardMode(!c.hard);
        EXPECT_EQ(RunRecharge(*hud), c.time);
        EXPECT_EQ(hud->GetRecharge(), nullptr);
        ASSERT_NE(hud->GetHintAvailable(), nullptr);
        // The available animation loops at frame time 3.
        for (int i = 0; i < 48 * 3 + 5; ++i) hud->Update(1.0f);
        EXPECT_FALSE(hud->GetHintAvailable()->IsFinished());
        EXPECT_EQ(hud->GetHintAvailable()->GetFrame(), 1);
    }
}

// UseHint against the recharge and tutorial step 3.
TEST_F(GameHUDTest, UseHintWaitsForTheRechargeAndMarksTutorialStepThree) {
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    levels_->SetTutorialMode(true);
    struct Case {
        bool recharged;
        bool scene;
        int step3;
        int result;
        int hints;
        int step3After;
        bool popupCleared;
    };
    const Case cases[] = {
        {false, true, 1, 0, 0, 1, false},  // recharging: nothing at all
        {true, true, 1, 1, 1, 2, true},    // shown step 3 is done, popups cleared
        {true, true, 0, 1, 1, 0, true},    // a step not yet shown stays
        {true, false, 1, 0, 0, 2, true},   // no scene: no hint, step and popup still handled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recharged << c.scene << c.step3);
        log_.clear();
        if (c.scene) {
            levels_->GoToLevel("01_House", nullptr, 1);
            ASSERT_NE(levels_->GetCurrentLevel(), nullptr);
        } else {
            levels_->UnloadLevel();
        }
        hud->StartHintRecharge();
        if (c.recharged) hud->Update(4000.0f);
        levels_->SetTutorialStep(3, c.step3);
        levels_->ShowTutorialPopup(1);
        ASSERT_TRUE(levels_->IsPopupShown());
        EXPECT_EQ(hud->UseHint(), c.result);
        EXPECT_EQ(Count(log_, "01_House:ShowHint"), c.hints);
        EXPECT_EQ(levels_->GetTutorialStep(3), c.step3After);
        EXPECT_EQ(levels_->IsPopupShown(), !c.popupCleared);
    }
}

// Hidden: clicks on its buttons fall through to the scene; the hint layers
// and the canvas are hidden, the ribbon and the clouds are not.
TEST_F(GameHUDTest, HiddenHUDLetsClicksThroughAndKeysOn) {
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    levels_->GoToLevel("01_House", nullptr, 1);
    ASSERT_TRUE(hud->IsVisible());  // shown with the scene
    LayerManager* layers = game_->GetLayerManager();
    Mouse& mouse = PointerAt(60, 750);  // inside MENU
    log_.clear();
    levels_->OnLeftButton(&mouse, 1);
    EXPECT_EQ(Count(log_, "01_House:OnLeftButton 1"), 0);  // the HUD took it

    hud->SetVisible(false);
    for (const char* name : {"HintRechargeLayer", "HintAvailableLayer", "CanvasLayer_GAMEHUD_CANVAS",
                             "CanvasFontLayer_GAMEHUD_CANVAS", "UIMessageLayer"}) {
        EXPECT_FALSE(layers->FindLayer("GAMEHUD", name)->IsVisible()) << name;
    }
    for (const char* name : {"FingerPrintCount", "TheoraVideoLayer", "NewEntryAnimLayer1"}) {
        EXPECT_TRUE(layers->FindLayer("GAMEHUD", name)->IsVisible()) << name;
    }
    levels_->OnLeftButton(&mouse, 1);
    levels_->OnRightButton(&mouse, 1);
    levels_->OnKey(30, 1);
    EXPECT_EQ(Count(log_, "01_House:OnLeftButton 1"), 1);
    EXPECT_EQ(Count(log_, "01_House:OnRightButton 1"), 1);
    EXPECT_EQ(Count(log_, "01_House:OnKey 30 1"), 1);
    EXPECT_EQ(hud->OnLeftButton(&mouse, 1), 0);
    // The next scene shows it again.
    levels_->GoToLevel("01_House", nullptr, 1);
    EXPECT_TRUE(hud->IsVisible());
}

TEST_F(GameHUDTest, NewEntryAnimationPlaysItsSoundOnceAndRunsBothStages) {
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    hud->PlayNewEntryAnimation();
    ASSERT_NE(hud->GetEntryAnim1(), nullptr);
    EXPECT_GT(hud->GetEntryAnim1()->GetSoundId(), 0);
    const SpriteAnim* first = hud->GetEntryAnim1();
    hud->PlayNewEntryAnimation();  // already running: nothing new
    EXPECT_EQ(hud->GetEntryAnim1(), first);
    int updates = 0;
    while (hud->GetEntryAnim1() && updates < 1000) {
        hud->Update(1.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 48 * 2);
    ASSERT_NE(hud->GetEntryAnim2(), nullptr);
    hud->StopNewEntryAnimation();
    EXPECT_EQ(hud->GetEntryAnim2(), nullptr);
    hud->PlayNewEntryAnimation();
    EXPECT_NE(hud->GetEntryAnim1(), nullptr);
}

TEST_F(GameHUDTest, RainResetAndRebuild) {
    GameHUD* hud = MakeHUD();
    ASSERT_NE(hud, nullptr);
    EmitterManager* emitters = game_->GetEmitterManager();
    const int first = hud->GetRain();
    hud->SetRainVisible(true);
    hud->ResetRain();
    EXPECT_NE(hud->GetRain(), first);
    ASSERT_NE(emitters->Find(hud->GetRain()), nullptr);
    // The old one stops and dies out; it is still there until it is empty.
    EXPECT_NE(emitters->Find(first), nullptr);

    const std::array<int, 4> before = hud->GetButtons();
    hud->ShowJewelryCount(2);
    for (int i = 0; i < 10; ++i) hud->Update(1.0f);
    hud->RebuildQuads();
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(hud->GetButtons()[static_cast<size_t>(i)], before[3]);
        EXPECT_TRUE(hud->GetCanvas()->Find(before[static_cast<size_t>(i)])->IsDead());
    }
    auto* second = dynamic_cast<UIButton*>(hud->GetCanvas()->Find(hud->GetHintButton()));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsEnabled());
    Layer* ribbon = game_->GetLayerManager()->FindLayer("GAMEHUD", "FingerPrintCount");
    const LayerVertex* quad = ribbon->FindQuadVertices(hud->GetRibbonQuad(2));
    ASSERT_NE(quad, nullptr);
    float left = quad[0].x;
    for (int v = 0; v < 6; ++v) left = std::min(left, quad[v].x);
    EXPECT_NEAR(left, static_cast<float>(hud->GetRibbonX()), 0.5f);
    Layer* clouds = game_->GetLayerManager()->FindLayer("GAMEHUD", "TheoraVideoLayer");
    EXPECT_EQ(clouds->GetSlotCount() - clouds->GetRemovedCount(), 1);
}

// A clouds video that never gives a frame (here: none at all): 100 polls of
// 10 ms per layer, a new layer after each, and construction goes on after the
// third re-creation.
TEST_F(GameHUDTest, CloudsWithoutFramesArePolledThreeHundredTimesAndMadeAgainThrice) {
    const std::string clouds = *folder_ / "game/data/gfx/Videos/Clouds.avi";
    ASSERT_EQ(std::rename(clouds.c_str(), (clouds + ".away").c_str()), 0);
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    GameHUD* hud = MakeHUD();
    Clock::SetSource(nullptr);
    ASSERT_EQ(std::rename((clouds + ".away").c_str(), clouds.c_str()), 0);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetCloudsPolls(), 300);
    EXPECT_EQ(hud->GetCloudsRecreations(), 3);
    EXPECT_EQ(clock.SleptMs(), 3000u);
    ASSERT_NE(hud->GetClouds(), nullptr);  // the fourth layer is kept
    EXPECT_FALSE(hud->GetClouds()->HasFrame());
    Layer* layer = game_->GetLayerManager()->FindLayer("GAMEHUD", "TheoraVideoLayer");
    EXPECT_EQ(hud->GetClouds(), layer);
    EXPECT_EQ(layer->GetDepth(), 10);
    // The rest of the HUD is made as usual.
    EXPECT_NE(game_->GetLayerManager()->FindLayer("GAMEHUD", "FingerPrintCount"), nullptr);
}

}  // namespace
