/*
 * Builds a small game folder on disk, starts the real Game in it and lets a test fill and watch
 * the inventory bar. The constructor writes the files before it enters the folder and makes the
 * window, and stops early when a step fails, which leaves ready_ false. Items go from a written
 * file through InventoryItem's loader into the bar, which then owns them. Levels and Bar
 * dereference without a check, so they need a scene that is ready.
 */
#include "scenes/SceneCreators.h"
#include "tests/support/InventoryScene.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/support/GameDriver.h"
#include "tools/demodata/ImageWriter.h"

namespace {

std::string Png(int width, int height, uint32_t argb) {
    Image image;
    image.width = width;
    image.height = height;
    image.texels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    const std::vector<uint8_t> bytes = ImageWriter::EncodePng(image);
    // Built from the iterator pair, so zero bytes inside the PNG data do not cut the string short.
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

InventoryScene::InventoryScene() {
    folder_.Write("GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n");
    folder_.Write("data/gfx/Common/UI/HudBase.png", Png(16, 12, 0xFF604020u));
    folder_.Write("data/gfx/Common/UI/HudUpper.png", Png(16, 4, 0xFF406080u));
    folder_.Write("data/gfx/Common/VideoBackground.png", Png(4, 4, 0xFF000000u));
    folder_.Write("data/gfx/Common/Tutorial.png", Png(8, 6, 0xFFFFFFFFu));
    folder_.Write("data/gfx/Common/Tutorial2.png", Png(8, 6, 0xFFFFFFFFu));
    folder_.Write("data/Blank.upf", Profile("Blank").Format());  // a template of the defaults: players can be made
    working_ = std::make_unique<WorkingFolder>(folder_.Path(), folder_ / "user");
    if (!working_->Entered()) return;
    SceneCreators::Install();
    app_ = std::make_unique<Application>();
    // The order matters: each test relies on the one before it, as the bar is reached through a
    // level manager that must exist.
    ready_ = app_->CreateGameWindow(1024, 768) && Game::Instance()->GetLevelManager() &&
             Game::Instance()->GetLevelManager()->GetInventoryHUD();
}

InventoryScene::~InventoryScene() {
    // The Game is stopped and deleted while the Application and the working folder still exist;
    // the folder is left last.
    if (app_) Game::Instance()->Shutdown();
    Game::DeleteGame();
    app_.reset();
    working_.reset();
}

LevelManager& InventoryScene::Levels() const { return *Game::Instance()->GetLevelManager(); }

InventoryHUD& InventoryScene::Bar() const { return *Levels().GetInventoryHUD(); }

std::string InventoryScene::WriteItemFile(const std::string& key, const std::string& displayName,
                                          const std::string& target) const {
    const std::string picture = "./data/gfx/Inventory/" + key + ".png";
    // The item file names the picture with a leading "./", which substr(2) drops for the path
    // inside the scratch folder.
    folder_.Write(picture.substr(2), Png(8, 6, 0xFF30C030u));
    const std::string file = "data/inventory/" + key + ".ivn";
    // One line with fields parted by single spaces: key "Lamp" with no display name and target
    // "Door" gives "Lamp Lamp ./data/gfx/Inventory/Lamp.png Door". Without a target the last field
    // is left out altogether.
    folder_.Write(file, (displayName.empty() ? key : displayName) + " " + key + " " + picture +
                            (target.empty() ? "" : " " + target) + "\r\n");
    return ".\\data\\inventory\\" + key + ".ivn";
}

InventoryItem* InventoryScene::AddItem(const std::string& key, const std::string& displayName) {
    auto item = std::make_unique<InventoryItem>();
    if (!item->LoadFile(WriteItemFile(key, displayName).c_str())) return nullptr;
    item->SetState(1);
    // The raw pointer is taken before the move empties item, and is handed out only when the bar
    // accepted it; the caller must not delete it.
    InventoryItem* kept = item.get();
    return Bar().AddItem(std::move(item)) ? kept : nullptr;
}

void InventoryScene::AddBarItems(int count) {
    for (int i = 1; i <= count; ++i) {
        // An item that fails to load is passed over, so the bar may end up with fewer than count.
        if (InventoryItem* item = AddItem("Item" + std::to_string(i))) {
            item->Show();
            item->SetState(4);
        }
    }
}

void InventoryScene::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void InventoryScene::Update(float dt) { Bar().Update(dt); }

std::vector<int> InventoryScene::TutorialQuads() const {
    std::vector<int> ids;
    LayerManager* layers = Game::Instance()->GetLayerManager();
    for (const char* name : {"TutorialLayer", "TutorialLayer2"}) {
        // A missing layer manager or layer adds nothing to the list, so the result can be empty
        // without an error.
        const Layer* layer = layers ? layers->FindLayer(LevelManager::kGroup, name) : nullptr;
        for (int i = 0; layer && i < layer->GetSlotCount(); ++i) {
            // An id of -1 marks a slot without a quad.
            if (layer->GetSlot(i).id != -1) ids.push_back(layer->GetSlot(i).id);
        }
    }
    return ids;
}
