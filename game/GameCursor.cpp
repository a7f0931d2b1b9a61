/*
 * Draws the pointer each frame from a state name that the rest of the game sets. CreateCursor
 * builds the layers, the static quad and the animations, and has to run before anything can be
 * seen. SetCursor looks the name up in one table and stores the cell's bounds, the arrow angle and
 * the choice of animation. UpdateCursor then puts the quad or that animation at the mouse
 * position, so a change of state shows fully only after the next update.
 */
#include "game/Game.h"

#include <algorithm>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SpriteAnim.h"

// The game's own cursor: a cell of "Cursor.png" by state name, or one of
// four animations centred on the pointer.

namespace {

// uv holds left, top, right and bottom, and anim is an index into cursorAnims_. TRAVEL_WEST and
// TRAVEL_EAST share animation 0: west shows it at angle 0, east at 3.141, about half a turn. With
// setsAngle false the previous arrowAngle_ is kept, which does no harm as those rows have no
// animation.
struct CursorCell {
    const char* state;
    float uv[4];
    bool setsAngle;
    float angle;
    int anim;  // -1: none
};

// The row bounds are the decimals as the sheet was cut, not exact sixths.
const CursorCell kCursorCells[] = {
    {"NORMAL", {0.0f, 0.0f, 0.125f, 0.1667f}, false, 0.0f, -1},
    {"DISABLED", {0.125f, 0.0f, 0.25f, 0.1667f}, false, 0.0f, -1},
    {"HIDDEN", {0.875f, 0.8333f, 1.0f, 1.0f}, false, 0.0f, -1},
    {"TRAVEL_NORTH", {0.0f, 0.1667f, 0.125f, 0.3334f}, true, 0.0f, 1},
    {"TRAVEL_NORTHEAST", {0.125f, 0.1667f, 0.25f, 0.3334f}, true, 2.355f, 0},
    {"TRAVEL_EAST", {0.25f, 0.1667f, 0.375f, 0.3334f}, true, 3.141f, 0},
    {"TRAVEL_SOUTHEAST", {0.375f, 0.1667f, 0.5f, 0.3334f}, true, 3.927f, 0},
    {"TRAVEL_SOUTH", {0.5f, 0.1667f, 0.625f, 0.3334f}, true, 4.712f, 0},
    {"TRAVEL_SOUTHWEST", {0.625f, 0.1667f, 0.75f, 0.3334f}, true, 5.5f, 0},
    {"TRAVEL_WEST", {0.75f, 0.1667f, 0.875f, 0.3334f}, true, 0.0f, 0},
    {"TRAVEL_NORTHWEST", {0.875f, 0.1667f, 1.0f, 0.3334f}, true, 7.07f, 0},
    {"INVESTIGATE", {0.0f, 0.3334f, 0.125f, 0.5f}, true, 0.0f, 2},
    {"PICK", {0.125f, 0.3334f, 0.25f, 0.5f}, true, 0.0f, 3},
};

constexpr const char* kCursorImage = "./data/gfx/Common/Cursor.png";
constexpr const char* kPickedImage = "./data/gfx/Anim/Picked.png";

struct CursorAnimLayer {
    const char* name;
    const char* image;
    int depth;
    int frameTime;
};

// The order must match the CursorAnim enum and the anim numbers in kCursorCells, because
// CreateCursor fills cursorAnims_ by this index.
const CursorAnimLayer kCursorAnimLayers[] = {
    {"ArrowLeftLayer", "./data/gfx/Anim/ArrowLeft.png", 10000, 4},
    {"ArrowForwardLayer", "./data/gfx/Anim/ArrowForward.png", 10000, 4},
    {"InvestigateAnimLayer", "./data/gfx/Anim/Investigate.png", 10000, 4},
    {"PickAnimLayer", "./data/gfx/Anim/Pick.png", 9999, 2},
};

}  // namespace

std::vector<std::string> Game::CursorPictures() {
    std::vector<std::string> paths = {kCursorImage};
    for (const CursorAnimLayer& spec : kCursorAnimLayers) paths.emplace_back(spec.image);
    paths.emplace_back(kPickedImage);
    return paths;
}

void Game::CreateCursor() {
    LayerManager* layers = layerManager_.get();
    if (!layers) return;
    if (layers->AddImageLayer("GAMEMAIN", "CursorLayer", kCursorImage) == 0) {
        layers->SetLayerDepth("GAMEMAIN", "CursorLayer", 10000);
    }
    if (Layer* cursor = layers->FindLayer("GAMEMAIN", "CursorLayer")) {
        cursorQuad_ = cursor->AddQuad(0.0f, 0.0f, 100.0f, 100.0f, cursorUV_[0], cursorUV_[1], cursorUV_[2],
                                      cursorUV_[3], 0.0f);
    }
    for (int i = 0; i < kCursorAnimCount; ++i) {
        const CursorAnimLayer& spec = kCursorAnimLayers[i];
        // A layer that cannot be added leaves its slot null, so SetCursor and UpdateCursor test
        // the slot before using it.
        if (layers->AddImageLayer("GAMEMAIN", spec.name, spec.image) != 0) continue;
        layers->SetLayerDepth("GAMEMAIN", spec.name, spec.depth);
        Layer* layer = layers->FindLayer("GAMEMAIN", spec.name);
        // Starts off screen and inactive, so nothing shows until SetCursor picks this animation.
        cursorAnims_[i] = std::make_unique<SpriteAnim>(-1000.0f, -1000.0f, true, spec.frameTime, 128, 0, layer);
        cursorAnims_[i]->SetActive(false);
    }
    if (layers->AddImageLayer("GAMEMAIN", "PickedAnimLayer", kPickedImage) == 0) {
        layers->SetLayerDepth("GAMEMAIN", "PickedAnimLayer", 9999);
    }
    // These are the bounds of the NORMAL row in kCursorCells; a change to one needs the same
    // change in the other.
    const float normal[4] = {0.0f, 0.0f, 0.125f, 0.1667f};
    std::copy(normal, normal + 4, cursorUV_);
    cursorRotation_ = 0.0f;
}

// A null or unknown name matches no row: the last cell's bounds stay in cursorUV_ and all the
// animations are switched off.
int Game::SetCursor(const char* state) {
    cursorState_ = state ? state : "";
    int active = -1;
    for (const CursorCell& cell : kCursorCells) {
        if (cursorState_ == cell.state) {
            std::copy(cell.uv, cell.uv + 4, cursorUV_);
            if (cell.setsAngle) arrowAngle_ = cell.angle;
            active = cell.anim;
            break;
        }
    }
    for (int i = 0; i < kCursorAnimCount; ++i) {
        if (!cursorAnims_[i]) continue;
        if (i == active) {
            cursorAnims_[i]->SetActive(true);
        } else {
            cursorAnims_[i]->SetActive(false);
            cursorAnims_[i]->Update(1.0f);  // takes its quad off the screen now
        }
    }
    return 1;
}

void Game::UpdateCursor(float dt) {
    Layer* cursor = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "CursorLayer") : nullptr;
    if (!gameCursor_) {
        if (cursor) cursor->MoveQuad(cursorQuad_, -1000.0f, -1000.0f, -1010.0f, -1010.0f, 0.0f);
        return;
    }
    const float x = mouse_ ? static_cast<float>(mouse_->GetX()) : 0.0f;
    const float y = mouse_ ? static_cast<float>(mouse_->GetY()) : 0.0f;
    if (cursor) {
        cursor->SetQuad(cursorQuad_, x, y, x + 100.0f, y + 100.0f, cursorUV_[0], cursorUV_[1], cursorUV_[2],
                        cursorUV_[3], cursorRotation_);
    }
    int anim = -1;
    for (const CursorCell& cell : kCursorCells) {
        if (cursorState_ == cell.state) anim = cell.anim;
    }
    if (anim < 0) return;
    if (SpriteAnim* sprite = cursorAnims_[anim].get()) {
        // 64 is half of the 128 given to SpriteAnim in CreateCursor, which centres the picture: a
        // pointer at (500, 300) puts its corner at (436, 236).
        sprite->SetPosition(x - 64.0f, y - 64.0f, arrowAngle_);
        sprite->Update(dt);
    }
    // The static quad was placed at the pointer above, so it is moved away again to keep it from
    // showing together with the animation.
    if (cursor) cursor->MoveQuad(cursorQuad_, -1000.0f, -1000.0f, -1010.0f, -1010.0f, 0.0f);
}
