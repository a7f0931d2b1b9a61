/*
 * Carries one collectable item from its data file to its removal. LoadFile fills in the names and
 * moves state 0 to 1; after that SetState makes or removes the layer, picks the texture cell, and
 * drives the tutorial popups and the group counter. Rectangle, cell and alpha are stored in the
 * item and written to one quad through layer_, so calls made without a layer change just the
 * stored values. The counter text is tracked by counterTextId and the particle trail by emitterId;
 * -1 means none for both.
 */
#include "game/ui/InventoryItem.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

namespace {

// SetState compares steps 2 and 4 with kStepDone, so they can show again until done, but step 5
// with kStepShown, so it must have been shown first.
constexpr int kStepShown = 1;
constexpr int kStepDone = 2;
// Offset of the counter text from the item's left and top edges: an item at (100, 600) has its
// count at (178, 675).
constexpr float kCounterDx = 78.0f;
constexpr float kCounterDy = 75.0f;

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// Without a level manager the answer is 0, which is neither shown nor done; the popup and the step
// change that may follow then do nothing either.
int TutorialStep(int step) {
    LevelManager* levels = Levels();
    return levels ? levels->GetTutorialStep(step) : 0;
}

void SetTutorialStep(int step, int state) {
    if (LevelManager* levels = Levels()) levels->SetTutorialStep(step, state);
}

void ShowTutorialPopup(int popup) {
    if (LevelManager* levels = Levels()) levels->ShowTutorialPopup(popup);
}

}  // namespace

InventoryItem::InventoryItem() = default;

LayerManager* InventoryItem::Layers() { return Game::Instance()->GetLayerManager(); }

// Null both when the layer is missing and when a layer of that name is not a FontLayer, so callers
// test a single result.
FontLayer* InventoryItem::GetCounterFont() {
    LayerManager* layers = Layers();
    return layers ? dynamic_cast<FontLayer*>(layers->FindLayer("INVENTORY", "ObjectivesFont")) : nullptr;
}

bool InventoryItem::ReadTokens(std::istream& in, std::array<std::string, kTokens>& tokens, int& count) {
    count = 0;
    // Clearing first means words the file does not have come back empty, which LoadFile relies on
    // for the third and fourth.
    for (std::string& token : tokens) token.clear();
    // Kept as an int so that EOF stays distinct from every character; isspace then gets an
    // unsigned char because a negative value is undefined there.
    int c = in.get();
    while (count < kTokens) {
        while (c != EOF && std::isspace(static_cast<unsigned char>(c))) c = in.get();
        if (c == EOF) break;
        std::string& token = tokens[static_cast<size_t>(count)];
        while (c != EOF && !std::isspace(static_cast<unsigned char>(c))) {
            // The field holds 255 characters: a longer token is refused, never cut.
            if (token.size() >= kMaxTokenLength) return false;
            token += static_cast<char>(c);
            c = in.get();
        }
        ++count;
    }
    // Running out of text is no error: a file of two words answers true with a count of 2, and
    // LoadFile judges whether that is enough.
    return !in.bad();
}

bool InventoryItem::LoadFile(const char* path) {
    // An item already defined is not overwritten; it has to go back through SetState(0) first.
    if (state != 0 || !path) return false;
    std::string text;
    if (!FileSystem::ReadText(path, FileKind{"an item file", kMaxFileBytes}, text)) return false;
    std::istringstream in(std::move(text));
    std::array<std::string, kTokens> tokens;
    int count = 0;
    if (!ReadTokens(in, tokens, count)) {
        RefusedFiles::Report(path, "a word over " + std::to_string(kMaxTokenLength) + " characters");
        return false;
    }
    if (count < 2) {
        RefusedFiles::Report(path, "fewer than two words (a name and a key)");
        return false;
    }
    // Words are split at whitespace, so a name with spaces is written with underscores:
    // Old_Brass_Key is shown as "Old Brass Key". The key keeps its underscores.
    displayName = tokens[0];
    for (char& c : displayName) {
        if (c == '_') c = ' ';
    }
    key = tokens[1];
    // The third and fourth words are optional here. A missing fourth leaves hasTargetScene false.
    imageFile = tokens[2];
    targetScene = tokens[3];
    hasTargetScene = !targetScene.empty();
    scene.clear();
    state = 1;
    return true;
}

bool InventoryItem::CreateLayer() {
    if (state == 0) return false;
    LayerManager* layers = Layers();
    // The picture path comes from a data file: nothing outside the game folder.
    if (!layers || !FileSystem::IsSafeRelativeName(imageFile)) return false;
    // A refused add leaves layer_ and quadId as they were. SetState can therefore call this on
    // each change of state without losing a layer the item already has.
    if (layers->AddImageLayer(kLayerGroup, key, imageFile) != 0) return false;
    layer_ = layers->FindLayer(kLayerGroup, key);
    layers->SetLayerDepth(kLayerGroup, key, kLayerDepth);
    // The quad starts parked off screen with the first quarter of the sheet. It moves into view at
    // the next Show, or at the next SetRect while shown is true.
    if (layer_) quadId = layer_->AddQuad(kParked, kParked, kParkedEnd, kParkedEnd, 0, 0, 0.5f, 0.5f, 0);
    return true;
}

bool InventoryItem::OwnsLayerState() const {
    return state == 2 || state == 3 || state == 4 || state == 5 || state == 7;
}

// Removal goes by pointer and not by key, so an item that could not make its own layer removes
// nothing.
void InventoryItem::RemoveLayer() {
    if (LayerManager* layers = Layers(); layers && layer_) layers->RemoveLayerByPointer(layer_);
    layer_ = nullptr;
}

void InventoryItem::SetLayerDepth() {
    if (LayerManager* layers = Layers(); layers && layer_) layers->SetLayerDepth(kLayerGroup, key, kLayerDepth);
}

void InventoryItem::SelectCell(float cu0, float cv0, float cu1, float cv1) {
    SetTexRect(cu0, cv0, cu1, cv1);
    SetAlpha(1.0f);
}

bool InventoryItem::SetState(int requested) {
    // Remembered because the cases overwrite state, and case 4 must tell an arrival from a
    // repeated request.
    const int previous = state;
    switch (requested) {
    case 0:
    case 1:
        if (OwnsLayerState()) RemoveLayer();
        // A reset during a flight leaves no trail behind and no counter.
        StopParticles();
        RemoveCounterText();
        // State 1 keeps the name, key and picture, so the item can enter play again without
        // reading its file; state 0 forgets them and makes room for a new LoadFile.
        if (requested == 0) {
            displayName.clear();
            key.clear();
            imageFile.clear();
        }
        scene.clear();
        quadId = 0;
        state = requested;
        return true;
    case 2:
        // The result is not checked: the state changes even when no layer could be made, and the
        // quad writes that follow then do nothing.
        CreateLayer();
        SelectCell(0, 0, 0.5f, 0.5f);
        SetLayerDepth();
        state = 2;
        return true;
    case 3:
        // Picking works from state 2 alone, so the layer and its cell are already there and stay
        // as they are.
        if (state != 2) return false;
        state = 3;
        SetLayerDepth();
        if (TutorialStep(5) == kStepShown) {
            ShowTutorialPopup(0);
            SetTutorialStep(5, kStepDone);
        }
        return true;
    case 4:
        CreateLayer();
        scene.clear();
        // The cell with u from 0.5 to 1 and v from 0 to 0.5. The state must be 4 before
        // UpdateGroupCounter runs below, since that places no text in another state.
        SelectCell(0.5f, 0, 1, 0.5f);
        state = 4;
        SetLayerDepth();
        SetTutorialStep(1, kStepDone);
        // The hovered bar item is re-requested every frame: only an arrival
        // shows the popup.
        if (key == "Scissors" && previous != 4 && TutorialStep(2) != kStepDone) {
            ShowTutorialPopup(2);
            SetTutorialStep(2, kStepShown);
        }
        // A group back from the pointer or a flight shows its count again; a
        // first arrival is counted by the caller.
        if (previous != 4 && groupCount > 0) UpdateGroupCounter();
        return true;
    case 5:
        CreateLayer();
        scene.clear();
        SelectCell(0, 0.5f, 0.5f, 1);
        state = 5;
        // The counter belongs to the bar entry, not to the picture on the pointer.
        RemoveCounterText();
        SetLayerDepth();
        if (TutorialStep(4) != kStepDone) {
            ShowTutorialPopup(4);
            SetTutorialStep(4, kStepShown);
        }
        return true;
    case 6:
        RemoveLayer();
        // Reaching this state also completes step 4, so its popup no longer returns when an item
        // enters state 5.
        state = 6;
        SetTutorialStep(4, kStepDone);
        RemoveCounterText();
        return true;
    case 7:
        CreateLayer();
        scene.clear();
        // The same cell as in state 5, but without the tutorial step.
        SelectCell(0, 0.5f, 0.5f, 1);
        state = 7;
        RemoveCounterText();
        return true;
    default:
        return false;
    }
}

// The stored cell and rotation go out with each rectangle, which is why SetTexRect alone changes
// nothing on screen.
void InventoryItem::WriteQuad(float l, float t, float r, float b) {
    if (Layer* layer = GetLayer()) layer->SetQuad(quadId, l, t, r, b, u0, v0, u1, v1, rotation);
}

void InventoryItem::SetRect(float l, float t, float r, float b, float rot) {
    left = l;
    top = t;
    right = r;
    bottom = b;
    rotation = rot;
    // While hidden the rectangle is just remembered, and Show applies it later.
    if (shown) WriteQuad(left, top, right, bottom);
    if (grouped && state == 4) MoveCounterText(left + kCounterDx, top + kCounterDy);
}

void InventoryItem::SetTexRect(float cu0, float cv0, float cu1, float cv1) {
    u0 = cu0;
    v0 = cv0;
    u1 = cu1;
    v1 = cv1;
}

void InventoryItem::SetScene(const char* name) { scene = name ? name : ""; }

void InventoryItem::SetAlpha(float value) {
    alpha = value;
    if (Layer* layer = GetLayer()) layer->SetQuadAlpha(quadId, alpha);
}

void InventoryItem::Show() {
    shown = true;
    WriteQuad(left, top, right, bottom);
    if (grouped && state == 4) MoveCounterText(left + kCounterDx, top + kCounterDy);
}

void InventoryItem::Hide() {
    shown = false;
    // The stored rectangle is left alone so that Show can bring the item back to the same place.
    WriteQuad(kParked, kParked, kParkedEnd, kParkedEnd);
    if (grouped && state == 4) MoveCounterText(kParked, kParked);
}

void InventoryItem::StartParticles(int kind, const char* texture) {
    EmitterManager* emitters = Game::Instance()->GetEmitterManager();
    // One emitter at a time: a second start is ignored until StopParticles resets the id.
    if (emitterId != -1 || !emitters) return;
    const int id = emitters->Create(kind);
    if (id == -1) return;
    emitters->SetTextureAndDepth(id, texture, kEmitterDepth);
    // Placed from the rectangle as it is now; SetRect does not move the emitter afterwards.
    emitters->SetPosition(id, left + 256.0f, top + 250.0f);
    emitters->SetArea(id, 30.0f, 30.0f);
    emitters->SetVisible(id, true);
    emitterId = id;
}

void InventoryItem::StopParticles() {
    if (emitterId == -1) return;
    if (EmitterManager* emitters = Game::Instance()->GetEmitterManager()) emitters->Remove(emitterId, false);
    // Forgotten even when there is no manager to remove it from, so that a later start is not
    // blocked.
    emitterId = -1;
}

void InventoryItem::RemoveCounterText() {
    if (counterTextId == -1) return;
    if (FontLayer* font = GetCounterFont()) font->RemoveText(counterTextId);
    counterTextId = -1;
}

void InventoryItem::MoveCounterText(float x, float y) {
    if (counterTextId == -1) return;
    if (FontLayer* font = GetCounterFont()) font->SetTextPosition(counterTextId, x, y);
}

void InventoryItem::UpdateGroupCounter() {
    if (!grouped) return;
    // The text is replaced, not edited. Removing it first also leaves counterTextId at -1 on the
    // early returns below.
    RemoveCounterText();
    if (state != 4) return;
    FontLayer* font = GetCounterFont();
    // Only a text the layer really placed is kept: 0 is an id and the refusal.
    if (!font || font->GetTextCount() >= FontLayer::kMaxTexts) return;
    char text[32];
    // Two 32-bit numbers need at most 11 characters each, so with the slash and the final zero 24
    // of the 32 bytes are used.
    std::snprintf(text, sizeof text, "%d/%d", groupCount, groupTotal);
    counterTextId = font->AddText(left + kCounterDx, top + kCounterDy, text);
}
