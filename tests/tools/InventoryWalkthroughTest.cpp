#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/Window.h"
#include "tools/demodata/DemoInventorySection.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::vector<int> TutorialQuads() {
    std::vector<int> ids;
    const Layer* layer = Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, "TutorialLayer");
    for (int i = 0; layer && i < layer->GetSlotCount(); ++i) {
        if (layer->GetSlot(i).id != -1) ids.push_back(layer->GetSlot(i).id);
    }
    return ids;
}

// What the walkthrough saw, frame by frame, from inside the game.
struct Seen {
    bool sceneEntered = false;
    int step2AfterHanding = -1;
    size_t popupsAfterHanding = 0;
    bool popupKept = false;
    int openState = -1, openMode = -1, step2AfterOpening = -1;
    size_t popupsAfterOpening = 99;
    bool arrowsShown = false;
    int hovered = -1;
    int captionWhileHovered = -1;
    bool captionOnCanvas = false;
    float hoveredV0 = -1, hoveredTop = 0;
    int captionAfterLeaving = 0;
    int closedState = -1;
    float parkedTop = 0;
    int objectivesState = -1, objectivesMode = -1;
    int sceneKind = -1;
    bool overCoin = false;
    int coinAfterClick = -1, coinLanded = -1, coinSlot = -1, coinStored = -1;
};

// The demo folder at 16 ms frames, as a player would meet the bar: a probe
// scene stands in for "01_House", nine of the demo items the bar loaded are
// handed to it, and the tenth is picked in the scene.
TEST(InventoryWalkthrough, ThePlayerRaisesTheBarRestsOnAnItemAndOpensTheObjectives) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoPlayer::MakeWithDemo(scratch / "game", scratch / "user"));  // stages from the demo template
    char buf[4096];
    const std::string oldCwd = getcwd(buf, sizeof buf) ? buf : ".";

    // The flow to a scene: logos, the intro skipped, the menu left; the bar's
    // part starts at a fixed frame.
    constexpr int R = 400;
    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frames = R + 400;
    options.frameMs = 16;
    options.shots = {{R + 40, scratch / "open.png"}, {R + 60, scratch / "hover.png"}};
    options.soundLog = scratch / "sounds.log";
    options.stateFile = scratch / "state.json";
    HeadlessRunner runner(options);
    ProbeLevel::Log log;
    Seen seen;
    std::vector<int> popup;
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        Window& window = *game->GetWindow();
        LevelManager* levels = game->GetLevelManager();
        InventoryHUD* bar = levels->GetInventoryHUD();
        if (frame == 0) {
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
            Game::OnLeftButton(1);  // skips the intro
        } else if (frame == 150 && game->GetMainMenu()) {
            game->RequestPlay();
        } else if (frame == R) {
            if (game->GetMainMenu() || game->IsTransitionActive() || levels->IsTransitionRunning()) return;
            ProbeLevel::RegisterAll(*levels, &log);
            levels->UnloadLevel();  // the chapter the play request loads
            levels->GoToLevel("01_House", nullptr, 1);
            seen.sceneEntered = levels->GetCurrentLevel() && levels->GetCurrentLevel()->GetName() == "01_House";
            levels->SetTutorialMode(true);
            // The bar loaded the demo's item files; nine of them (not the
            // golden rings, the owl's feather or the venom the demo's scenes
            // lay) go to the bar, each into a slot of its own.
            size_t handed = 0;
            for (const DemoInventorySection::Item& demoItem : DemoInventorySection::Items()) {
                if (handed == 9) break;
                const std::string key = demoItem.key;
                if (key.rfind("GoldenRing", 0) == 0 || key == "OwlFeather" || key == "Venom") continue;
                InventoryItem* kept = bar->FindItem(demoItem.key);
                if (!kept) continue;
                ++handed;
                kept->Show();  // as a picked item is, lying in its scene
                kept->SetState(4);
            }
            seen.step2AfterHanding = levels->GetTutorialStep(2);
            popup = TutorialQuads();
            seen.popupsAfterHanding = popup.size();
            window.InjectPointer(500, 400);
        } else if (frame == R + 4) {
            seen.popupKept = TutorialQuads() == popup;
            window.InjectPointer(300, 740);  // the items tab
        } else if (frame == R + 40) {
            seen.openState = bar->GetBarState();
            seen.openMode = bar->GetMode();
            seen.step2AfterOpening = levels->GetTutorialStep(2);
            seen.popupsAfterOpening = TutorialQuads().size();
            seen.arrowsShown = bar->CanPageRight() && !bar->CanPageLeft();
            window.InjectPointer(200, 700);  // the first item
        } else if (frame == R + 60) {
            InventoryItem* first = bar->GetItem(0);
            seen.hovered = bar->GetHoveredItem() == first ? 0 : -1;
            seen.captionWhileHovered = bar->GetCaptionId();
            seen.captionOnCanvas = levels->GetGameHUD()->GetCanvas()->Contains(bar->GetCaptionId());
            seen.hoveredV0 = first->v0;
            seen.hoveredTop = first->top;
        } else if (frame == R + 61) {
            window.InjectPointer(860, 700);  // still in the bar, on no item
        } else if (frame == R + 63) {
            seen.captionAfterLeaving = bar->GetCaptionId();
            window.InjectPointer(500, 300);  // above y 620
        } else if (frame == R + 110) {
            seen.closedState = bar->GetBarState();
            seen.parkedTop = bar->GetItem(0)->top;
            window.InjectPointer(700, 720);  // the objectives tab
        } else if (frame == R + 150) {
            seen.objectivesState = bar->GetBarState();
            seen.objectivesMode = bar->GetMode();
            // The scene lays the wishing coin where the player can pick it.
            Level* scene = levels->GetCurrentLevel();
            InventoryItem* coin = bar->FindItem("WishingCoin");
            if (!scene || !coin) return;
            seen.sceneKind = scene->GetKind();
            coin->SetState(2);
            coin->SetScene(scene->GetName().c_str());
            coin->SetRect(200, 100, 712, 484, 0);
            bar->ShowSceneItems(scene->GetName().c_str());
            window.InjectPointer(456, 290);  // on its disc
        } else if (frame == R + 152) {
            seen.overCoin = bar->IsPointerOverSceneItem();
            Game::OnLeftButton(1);
            Game::OnLeftButton(0);
        } else if (frame == R + 153) {
            seen.coinAfterClick = bar->FindItem("WishingCoin")->state;
            window.InjectPointer(500, 300);
        } else if (frame == R + 399) {
            const InventoryItem* coin = bar->FindItem("WishingCoin");
            seen.coinLanded = coin->state;
            seen.coinSlot = coin->slot;
            for (const ItemRecord& record : game->GetProfileManager()->GetCurrentProfile()->GetItems()) {
                if (record.name == "WishingCoin") seen.coinStored = record.state;
            }
        }
    });
    const int code = runner.Run();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    ASSERT_EQ(code, 0);

    ASSERT_TRUE(seen.sceneEntered);
    // The scissors came into the bar: popup 2 once, step 2 shown.
    EXPECT_EQ(seen.step2AfterHanding, 1);
    EXPECT_EQ(seen.popupsAfterHanding, 1u);
    EXPECT_TRUE(seen.popupKept);
    // Opened by the items tab: six items a page, the right arrow, step 2 done.
    EXPECT_EQ(seen.openState, InventoryHUD::kOpen);
    EXPECT_EQ(seen.openMode, InventoryHUD::kItemsMode);
    EXPECT_EQ(seen.step2AfterOpening, 2);
    EXPECT_EQ(seen.popupsAfterOpening, 0u);
    EXPECT_TRUE(seen.arrowsShown);
    // Resting on the first item: lifted, highlighted, captioned.
    EXPECT_EQ(seen.hovered, 0);
    EXPECT_NE(seen.captionWhileHovered, -1);
    EXPECT_TRUE(seen.captionOnCanvas);
    EXPECT_FLOAT_EQ(seen.hoveredV0, 0.5f);
    EXPECT_FLOAT_EQ(seen.hoveredTop, 635.0f);
    EXPECT_EQ(seen.captionAfterLeaving, -1);
    EXPECT_EQ(seen.closedState, InventoryHUD::kCollapsed);
    EXPECT_FLOAT_EQ(seen.parkedTop, 1200.0f);
    EXPECT_EQ(seen.objectivesState, InventoryHUD::kOpen);
    EXPECT_EQ(seen.objectivesMode, InventoryHUD::kObjectivesMode);
    // The coin lying in the adventure scene: its sparkle under the pointer,
    // picked by the click, flown into the tenth slot and recorded.
    EXPECT_EQ(seen.sceneKind, 4);
    EXPECT_TRUE(seen.overCoin);
    EXPECT_EQ(seen.coinAfterClick, 3);
    EXPECT_EQ(seen.coinLanded, 4);
    EXPECT_EQ(seen.coinSlot, 10);
    EXPECT_EQ(seen.coinStored, 4);

    // Effect 17 once for the rest on the first item. (The items tab lies over
    // the second slot: the open bar hovers it first, with its own effect.)
    const std::string sounds = scratch.Read("sounds.log");
    int hoverSounds = 0, restSounds = 0;
    for (size_t at = 0; at < sounds.size();) {
        const size_t end = sounds.find('\n', at);
        const std::string line = sounds.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find(" play ./data/sfx/Common/ItemHover.ogg") != std::string::npos) {
            ++hoverSounds;
            const int frame = std::stoi(line);
            if (frame >= R + 40 && frame <= R + 60) ++restSounds;
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    EXPECT_EQ(restSounds, 1) << sounds;
    EXPECT_EQ(hoverSounds, 2);

    // The shots: the open bar, then the lifted, highlighted first item (its
    // bar icon lies in the cell's top-left corner).
    Image open, hover;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileSystem::ReadBinary(scratch / "open.png", bytes));
    ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), open));
    ASSERT_TRUE(FileSystem::ReadBinary(scratch / "hover.png", bytes));
    ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), hover));
    ASSERT_EQ(open.width, 1024);
    auto at = [](const Image& image, int x, int y) { return image.texels[static_cast<size_t>(y) * 1024 + x]; };
    EXPECT_NE(at(open, 185 + 52, 655 + 48), at(hover, 185 + 52, 655 + 48));
    EXPECT_EQ(at(open, 500 + 52, 700), at(hover, 500 + 52, 700));  // the fourth item did not move

    const std::string state = scratch.Read("state.json");
    EXPECT_NE(state.find("\"inventory\": {\"visible\": true"), std::string::npos) << state;
    EXPECT_NE(state.find("{\"key\": \"Banana\", \"state\": 4, \"slot\": 1, \"rect\": [0, 1200, 512, 1584]"), std::string::npos)
        << state;
    EXPECT_NE(state.find("{\"key\": \"Wheel\", \"state\": 4, \"slot\": 9"), std::string::npos);
    // The coin's flight peeked the bar open in items mode; it closed after.
    EXPECT_NE(state.find("\"barState\": 0, \"barOffset\": 35, \"mode\": 0"), std::string::npos) << state;
    EXPECT_NE(state.find("{\"key\": \"WishingCoin\", \"state\": 4, \"slot\": 10"), std::string::npos) << state;
}

}  // namespace
