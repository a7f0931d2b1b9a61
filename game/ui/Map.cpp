/*
 * Draws a full-screen map picture with a pulsing sign at one scene and a close button that leads
 * on to a level. The constructor makes two image layers, the button and the scene rows; Enter
 * shows the layers and looks up entry in those rows to place the sign, Update then drives hover
 * and pulse, and Leave hides the layers again. Layers are looked up by name when quads are added
 * or changed, and a missing one just skips that drawing. Enter switches the inventory bar off and
 * Leave switches it back on, so the two belong in pairs.
 */
#include "game/ui/Map.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/MapRows.h"
#include "game/ui/ScreenButton.h"

namespace {

constexpr int kTutorialStep = 7;
constexpr int kStepDone = 2;
constexpr float kPulseStep = 0.02f;
constexpr const char* kElementsImage = "./data/gfx/Map/MapElements.png";
constexpr const char* kBaseImage = "./data/gfx/Map/Base.png";

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// Does nothing while there is no level manager or it has no inventory bar yet.
void SetBarEnabled(bool enabled) {
    if (LevelManager* levels = Levels()) {
        if (InventoryHUD* bar = levels->GetInventoryHUD()) bar->SetBarEnabled(enabled);
    }
}

}  // namespace

Map::Map() : layers_(Game::Instance()->GetLayerManager()) {
    kind = static_cast<int32_t>(LevelKind::Persistent);
    SetName(kGroup);
    if (layers_) {
        // The result is held until both layers have been added, so whatever it owns outlives those
        // two calls.
        const auto pictures = layers_->PredecodeImages({kElementsImage, kBaseImage});
        if (layers_->AddImageLayer(kGroup, kElementsLayer, kElementsImage) == 0) {
            layers_->SetLayerDepth(kGroup, kElementsLayer, 1000);
        }
        if (layers_->AddImageLayer(kGroup, kBaseLayer, kBaseImage) == 0) {
            layers_->SetLayerDepth(kGroup, kBaseLayer, 500);
        }
    }
    AddBaseQuad();
    MakeCloseButton();
    AddSceneTable();
}

Map::~Map() {
    // A game made again replaces the layer manager first: the old layers
    // went with it.
    if (layers_ != Game::Instance()->GetLayerManager()) layers_ = nullptr;
    // The quads have to go while the elements layer still exists. With layers_ set to null above,
    // the layer the buttons were given is gone as well, so they are only destroyed.
    if (layers_) {
        for (auto& button : buttons_) button->RemoveQuad();
    }
    buttons_.clear();
    if (!layers_) return;
    layers_->RemoveLayer(kGroup, kElementsLayer);
    layers_->RemoveLayer(kGroup, kBaseLayer);
}

void Map::AddBaseQuad() {
    if (Layer* base = layers_ ? layers_->FindLayer(kGroup, kBaseLayer) : nullptr) {
        base->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    }
}

void Map::MakeCloseButton() {
    Layer* elements = layers_ ? layers_->FindLayer(kGroup, kElementsLayer) : nullptr;
    buttons_.push_back(std::make_unique<ScreenButton>(elements, 1, ScreenButton::kFixed, 920, 10, 1020, 70, 0.683f,
                                                      0.26f, 0.78f, 0.338f));
}

// Null names and rows past kRowCapacity are dropped silently. A table point of (100, 200) is
// stored as (103, 194).
void Map::AddScene(const char* scene, int x, int y) {
    if (!scene || rows_.size() >= kRowCapacity) return;
    rows_.push_back({scene, x + 3, y - 6});
}

void Map::AddSceneTable() {
    size_t count = 0;
    const MapRow* table = MapRows(count);
    for (size_t i = 0; i < count; ++i) AddScene(table[i].scene, table[i].x, table[i].y);
}

void Map::SetReturnEntry(const char* name) {
    returnEntry_ = name ? name : "NULL";
    if (returnEntry_.size() > kEntryCapacity) returnEntry_.resize(kEntryCapacity);
}

// The first matching row wins, so a later row with the same name has no effect here. A row stored
// at (103, 194) puts the sign at (83, 184). Only the argument goes through CutVersion, so row
// names must already be in that form to match.
void Map::FindScenePosition(const char* scene, int* x, int* y) const {
    *x = kDefaultX;
    *y = kDefaultY;
    if (!scene) return;
    const std::string name = Profile::CutVersion(scene);
    for (const MapSceneRow& row : rows_) {
        if (row.scene == name) {
            *x = row.x - 20;
            *y = row.y - 10;
            return;
        }
    }
}

void Map::Enter() {
    open_ = true;
    if (LevelManager* levels = Levels()) {
        levels->ShowTutorialPopup(0);
        levels->SetTutorialStep(kTutorialStep, kStepDone);
    }
    if (layers_) {
        layers_->SetLayerVisible(kGroup, kBaseLayer, true);
        layers_->SetLayerVisible(kGroup, kElementsLayer, true);
    }
    SetBarEnabled(false);
    int x = 0, y = 0;
    FindScenePosition(entry.c_str(), &x, &y);
    signX_ = x;
    signY_ = y;
    if (Layer* elements = layers_ ? layers_->FindLayer(kGroup, kElementsLayer) : nullptr) {
        // An id of -1 means no sign has been made yet. Removing the old pair keeps repeated visits
        // from piling up signs.
        if (signQuadA_ != -1) elements->RemoveQuad(signQuadA_);
        if (signQuadB_ != -1) elements->RemoveQuad(signQuadB_);
        const float left = static_cast<float>(x), top = static_cast<float>(y);
        // Both quads cover the same 200 by 100 rectangle with neighbouring strips of the picture;
        // Update keeps A opaque and fades B.
        signQuadA_ = elements->AddQuad(left, top, left + 200.0f, top + 100.0f, 0.0f, 0.0f, 0.195f, 0.13f, 0.0f);
        signQuadB_ = elements->AddQuad(left, top, left + 200.0f, top + 100.0f, 0.0f, 0.13f, 0.195f, 0.26f, 0.0f);
    }
    // Replaces the field's starting speed, so a visit begins with B brightening from whatever
    // alpha the last one left.
    pulseSpeed_ = kPulseStep;
}

void Map::Leave() {
    // Only a screen that was shown gives the bar back: the level manager
    // leaves both while it is still being made, before the Game holds it.
    const bool wasOpen = open_;
    open_ = false;
    if (layers_) {
        layers_->SetLayerVisible(kGroup, kBaseLayer, false);
        layers_->SetLayerVisible(kGroup, kElementsLayer, false);
    }
    if (wasOpen) SetBarEnabled(true);
}

int Map::Update(float dt) {
    const Mouse* mouse = Game::Instance()->GetMouse();
    for (auto& button : buttons_) {
        button->SetHover(mouse && button->Contains(mouse->GetX(), mouse->GetY()));
        button->Update(dt);
    }
    // Alpha moves between 0 and 1 and turns at each end. At 0.9, a dt of 16 adds 0.32; the 1.22 is
    // clamped to 1 and the next such step gives 0.68. Without the clamp a long frame would hand
    // the layer an alpha out of range.
    pulseAlpha_ += dt * pulseSpeed_;
    if (pulseAlpha_ > 1.0f) {
        pulseAlpha_ = 1.0f;
        pulseSpeed_ = -kPulseStep;
    } else if (pulseAlpha_ < 0.0f) {
        pulseAlpha_ = 0.0f;
        pulseSpeed_ = kPulseStep;
    }
    // Enter sets both sign ids together, so testing B covers A too.
    if (signQuadB_ != -1) {
        if (Layer* elements = layers_ ? layers_->FindLayer(kGroup, kElementsLayer) : nullptr) {
            elements->SetQuadAlpha(signQuadA_, 1.0f);
            elements->SetQuadAlpha(signQuadB_, pulseAlpha_);
        }
    }
    return 1;
}

void Map::OnLeftButton(Mouse* mouse, int pressed) {
    if (!mouse || !pressed) return;
    for (auto& button : buttons_) {
        if (!button->Contains(mouse->GetX(), mouse->GetY())) continue;
        // Both names are local copies, so the pointers passed on stay valid for the whole call
        // even if entry or returnEntry_ changes during it.
        const std::string name = Profile::CutVersion(entry);
        const std::string back = Profile::CutVersion(returnEntry_);
        if (LevelManager* levels = Levels()) levels->GoToLevel(name.c_str(), back.c_str(), LevelManager::kFadeMode);
        return;
    }
}

// The base quad and the button are made afresh, while the sign's quads are left for the next Enter
// to replace. The button's quad is removed before the button is destroyed, as in the destructor.
void Map::RebuildQuads() {
    if (Layer* base = layers_ ? layers_->FindLayer(kGroup, kBaseLayer) : nullptr) base->ClearQuads();
    AddBaseQuad();
    for (auto& button : buttons_) button->RemoveQuad();
    buttons_.clear();
    MakeCloseButton();
}
