#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Emitter.h"
#include "engine/EmitterManager.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIMessage.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

int Count(const ProbeLevel::Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

Image LoadShot(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    if (FileSystem::ReadBinary(path, bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
    return image;
}

uint32_t Pixel(const Image& image, int x, int y) {
    return image.texels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// Mean of one colour channel (16: red, 0: blue) over a block.
int Mean(const Image& image, int x0, int y0, int x1, int y1, int shift) {
    long sum = 0, n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x, ++n) sum += (Pixel(image, x, y) >> shift) & 0xFF;
    }
    return n ? static_cast<int>(sum / n) : 0;
}

// A player's walk through the HUD with the runner's own frame machinery at
// 16 ms frames on the demo folder. Probe scenes stand in for "01_House" and
// "02_Street"; the frame hook plays what the scenes and the (not yet built)
// chapter loading would do. The clouds layer is hidden in the screenshots, so
// they check HUD pixels only.
TEST(HUDWalkthrough, APlayerUsesTheHUDThroughTwoScenes) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    ASSERT_TRUE(DemoPlayer::MakeWithDemo(scratch / "game", scratch / "user"));

    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frameMs = 16;
    options.frames = 4000;  // a bound: the script below ends the run well before
    options.soundLog = scratch / "sounds.txt";
    options.stateFile = scratch / "state.json";
    HeadlessRunner runner(options);

    ProbeLevel::Log log;
    std::map<std::string, int> marks;  // step -> frame it ran in
    std::map<std::string, size_t> logAt;  // step -> log length then
    int phase = 0, phaseFrame = 0, currentFrame = 0;
    bool done = false;
    std::vector<std::string> failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };

    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        GameHUD* hud = levels->GetGameHUD();
        currentFrame = frame;
        LayerManager* layers = game->GetLayerManager();
        auto next = [&](const char* mark) {
            marks[mark] = frame;
            logAt[mark] = log.size();
            ++phase;
            phaseFrame = frame;
        };
        auto since = [&] { return frame - phaseFrame; };
        // The pointer goes there a frame before the press, the release follows
        // two frames later: as a hand does it.
        auto clickAt = [&](int at, int x, int y) {
            if (since() == at - 1) window->InjectPointer(x, y);
            if (since() == at) window->InjectButton(0, true);
            if (since() == at + 2) window->InjectButton(0, false);
        };
        auto shot = [&](const std::string& name) { runner.ShotAfterThisFrame(scratch / name); };
        switch (phase) {
        case 0:  // the logos, then the intro ends as if it had played out
            ProbeLevel::RegisterAll(*levels, &log, false, [&](ProbeLevel& probe) {
                if (probe.GetName() != "02_Street") return;
                // An adventure scene names itself with its stage; the ambient
                // groups (and so the rain) are looked up by that name.
                probe.Rename("02_StreetV1");
                probe.onUpdate = [&](ProbeLevel&) {
                    GameHUD* h = Game::Instance()->GetLevelManager()->GetGameHUD();
                    if (phase == 9 && currentFrame - phaseFrame == 40) h->ShowFingerprintCount(5);
                    if (phase == 9 && currentFrame - phaseFrame == 400) h->PlayNewEntryAnimation();
                };
            });
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
            if (game->GetIntroVideo()) game->GetIntroVideo()->Stop();
            next("logos");
            break;
        case 1:  // the menu: the player starts the game
            if (game->GetMainMenu() && since() > 5) {
                game->RequestPlay();
                next("play");
            }
            break;
        case 2:  // menu gone, fade over: the chapter the play request loads
                 // (it has a walkthrough of its own) is left for a stand-in
                 // that makes the chapter's sounds and rain at once
            if (!game->GetMainMenu() && !game->IsTransitionActive()) {
                levels->UnloadLevel();
                levels->Update(0.0f);
                expect(levels->GetGameHUD() && !levels->GetGameHUD()->IsVisible(), "HUD made hidden");
                levels->LoadMusic();
                levels->LoadAmbience();
                levels->StartMusic();
                levels->GetGameHUD()->ResetRain();
                layers->SetLayerVisible("GAMEHUD", "TheoraVideoLayer", false);
                next("loaded");
            }
            break;
        case 3:
            if (since() == 2) shot("before.png");
            if (since() == 3) {
                levels->GoToLevel("01_House", nullptr, 1);
                next("house");
            }
            break;
        case 4:  // the HUD shows with the scene; HINT while recharging
            if (since() == 5) {
                expect(hud->IsVisible(), "HUD shown with the scene");
                expect(hud->IsRecharging(), "recharging at first");
                shot("house.png");
            }
            clickAt(10, 960, 740);
            if (since() == 40) next("hint-refused");
            break;
        case 5:  // time passes until the recharge is over (HUD time only)
            while (hud->IsRecharging()) hud->Update(16.0f / 16.6f);
            next("recharged");
            break;
        case 6:
            if (since() == 199) {
                expect(hud->GetHintAvailable() && !hud->GetHintAvailable()->IsFinished(), "hint available loops");
            }
            clickAt(200, 960, 740);  // HINT
            clickAt(240, 60, 750);   // MENU
            clickAt(280, 60, 690);   // the map button
            if (since() == 320) next("buttons");
            break;
        case 7:  // the street is refused while the house is not searched
            levels->GoToLevel("02_Street", "01_House", 2);
            next("refused");
            break;
        case 8:
            if (since() == 10) {
                shot("refused.png");
                const std::string text =
                    game->GetStringBank()->Lookup("I should search this room before going outside");
                bool shown = false;
                for (int i = 0; i < hud->GetCanvas()->GetCount(); ++i) {
                    auto* message = dynamic_cast<UIMessage*>(hud->GetCanvas()->GetAt(i));
                    if (message && message->GetShownText().rfind(text, 0) == 0) shown = true;
                }
                expect(shown, "the refusal's text on the HUD canvas");
                expect(levels->GetCurrentLevel()->GetName() == "01_House", "still in the house");
                game->GetProfileManager()->GetCurrentProfile()->SetLevelStage("HouseHOL", 3);
                levels->GoToLevel("02_Street", "01_House", 2);
            }
            if (since() > 10 && levels->GetCurrentLevel() && levels->GetCurrentLevel()->GetName() == "02_StreetV1" &&
                !levels->IsTransitionRunning()) {
                next("street");
            }
            break;
        case 9:  // the probe shows a notice (40) and a new entry (400)
            if (since() == 41 + 70) shot("ribbon-in.png");
            if (since() == 41 + 340) shot("ribbon-out.png");
            // Off the case-file book, which lies over the map button: while
            // the pointer rests on it the inventory bar stops the animation.
            if (since() == 390) window->InjectPointer(500, 400);
            if (since() == 380) {
                Emitter* rain = game->GetEmitterManager()->Find(hud->GetRain());
                expect(rain && rain->FindLayer() && rain->FindLayer()->IsVisible(), "rain shows in the street");
                expect(rain && rain->GetCount() > 0, "rain falls");
            }
            if (since() == 600) next("entry");
            break;
        case 10: {  // hard mode restored from the profile; the next recharge
            Profile* profile = game->GetProfileManager()->GetCurrentProfile();
            profile->SetHardMode(true);
            profile->ApplyToGame();
            hud->StartHintRecharge();
            next("hard");
            break;
        }
        case 11:
            if (since() == 2) {
                expect(hud->GetRechargeTime() == 9600, "hard recharge takes 9600 units");
                expect(runner.StateJson().find("\"rechargeTime\": 9600") != std::string::npos, "state shows it");
                done = true;
                runner.EndAfterThisFrame();
            }
            break;
        default: break;
        }
    });
    ASSERT_EQ(runner.Run(), 0);
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    UserFolders::SetBaseOverride("");
    ASSERT_TRUE(done) << "stopped in phase " << phase;
    for (const std::string& failure : failures) ADD_FAILURE() << failure;

    // HINT while recharging: the click is heard, the scene sees no hint.
    EXPECT_EQ(std::count(log.begin(), log.begin() + static_cast<long>(logAt["recharged"]), "01_House:ShowHint"), 0);
    // Once recharged: HINT, MENU and the map reach the scene once each.
    EXPECT_EQ(Count(log, "01_House:ShowHint"), 1);
    EXPECT_EQ(Count(log, "01_House:ShowMenu"), 1);
    EXPECT_EQ(Count(log, "01_House:OpenMap"), 1);
    EXPECT_EQ(Count(log, "02_Street:new ./data/levels/02_Street/02_StreetV1/02_StreetV1.lvl"), 1);

    std::string sounds;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "sounds.txt", sounds));
    std::istringstream lines(sounds);
    std::string line;
    int clicksWhileRecharging = 0, entryLoads = 0;
    std::vector<int> entryPlays;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int frame = 0;
        std::string event, path;
        fields >> frame >> event >> path;
        if (event == "play" && path == "./data/sfx/Common/ButtonClick.ogg" && frame >= marks["house"] &&
            frame < marks["hint-refused"]) {
            ++clicksWhileRecharging;
        }
        if (path == "./data/sfx/Common/EntryAdded.ogg") {
            if (event == "load") ++entryLoads;
            if (event == "play") entryPlays.push_back(frame);
        }
    }
    EXPECT_EQ(clicksWhileRecharging, 1);
    // One run of the animation: its sound is started while cell 0 shows (each
    // update that finds cell 0 asks for it; a playing sound just goes on).
    EXPECT_EQ(entryLoads, 1);
    ASSERT_FALSE(entryPlays.empty());
    EXPECT_LE(entryPlays.back() - entryPlays.front(), 2);

    // The HUD appears with the scene: the first recharge cell's filled dot.
    const Image before = LoadShot(scratch / "before.png");
    const Image house = LoadShot(scratch / "house.png");
    ASSERT_EQ(house.width, 1024);
    EXPECT_EQ(Pixel(before, 963, 657) & 0xFFFFFFu, 0u);
    const uint32_t dot = Pixel(house, 963, 657);  // the first cell's one filled dot
    EXPECT_GT((dot >> 16) & 0xFF, 0xC0u);
    EXPECT_GT((dot >> 8) & 0xFF, 0xA0u);
    EXPECT_LT(dot & 0xFF, 0xA0u);
    // The refusal's banner at the top of the screen.
    const Image refused = LoadShot(scratch / "refused.png");
    EXPECT_GT(Mean(refused, 200, 15, 824, 60, 8), Mean(house, 200, 15, 824, 60, 8) + 20);
    // The fingerprint ribbon in (red) and out again.
    const Image in = LoadShot(scratch / "ribbon-in.png");
    const Image out = LoadShot(scratch / "ribbon-out.png");
    EXPECT_GT(Mean(in, 300, 125, 500, 175, 16), 0x60);
    EXPECT_GT(Mean(in, 300, 125, 500, 175, 16), Mean(in, 300, 125, 500, 175, 0) + 0x30);
    EXPECT_LT(Mean(out, 300, 125, 500, 175, 16), 0x30);

    std::string state;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "state.json", state));
    for (const char* part : {"\"hardMode\": true", "\"rechargeTime\": 9600", "\"visible\": true",
                             "\"tutorial\": {\"mode\": false", "\"ribbon\": {\"state\": 0"}) {
        EXPECT_NE(state.find(part), std::string::npos) << part << "\n" << state;
    }
}

}  // namespace
