/*
 * Lets the player work four knobs that shift and rotate the halves of a heart. A press picks a
 * knob through KnobAt, Update applies Turn while the pointer moves sideways and redraws the knob
 * with its half, and a release clears the selection and runs CheckHeart. The changing state is
 * ax_, by_ and the two angles; ay_ and bx_ keep their starting values, which are also their home
 * values. selected_ links these steps: it is -1 or an index into LockRotateTables::Knobs(), whose
 * order tells which half a knob drives.
 */
#include "scenes/puzzles/MagicRoomLockRotate.h"

#include <cstdlib>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/Truncation.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "scenes/puzzles/LockRotateTables.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr float kHalfWidth = 230.0f, kHalfHeight = 150.0f;
// A slide is taken only strictly inside these.
constexpr int kAXLow = 250, kAXHigh = 550, kBYLow = 190, kBYHigh = 460;
// One allowance shared by all coordinates: distances of 4 and 5 pass, 5 and 5 do not.
constexpr int kHomeTolerance = 10;

// The step from value by sign x 3 dt, truncated; refused whole when it
// would reach or pass a bound.
int Slide(int value, int sign, float dt, int low, int high) {
    // With dt = 1 a position of 374 becomes 377. From 547 the next would be 550, which is the
    // bound itself, so the value stays at 547. The fraction is cut off the sum, not the step: at
    // dt = 0.5 a step right from 374 gives 375 and a step left gives 372.
    const float step = static_cast<float>(sign) * MagicRoomLockRotate::kStep * dt;
    const int next = Truncation::TowardZero(static_cast<float>(value) + step);
    return low < next && next < high ? next : value;
}

}  // namespace

MagicRoomLockRotate::MagicRoomLockRotate() {
    SetName("MagicRoomLockRotate");
    modal_ = false;
    finished = false;
    exitTop_ = 718;
    // The name has to be set before this, since layers are looked up by it. Layers already held
    // under these names go before the new ones are added.
    RemoveLayers();
    if (SoundManager* sounds = Sounds()) scroll_ = sounds->Load(LockRotateTables::kScrollSound, kEffectsChannel);
    // The result is held until the constructor returns, past the point where the layers are made.
    const auto pictures =
        ScenePictures::Predecode(Layers(), ScenePictures::Column(LockRotateTables::Layers(), &LockLayer::image));
    for (const LockLayer& layer : LockRotateTables::Layers()) AddLayer(layer.name, layer.image, layer.depth);
    for (const char* full : {LockRotateTables::kBackground, LockRotateTables::kForeground}) {
        if (Layer* layer = FindLayer(full)) layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    }
    if (Layer* hearts = FindLayer(LockRotateTables::kHearts)) {
        const float ax = static_cast<float>(ax_), ay = static_cast<float>(ay_);
        const float bx = static_cast<float>(bx_), by = static_cast<float>(by_);
        // Half A is the upper half of the picture and half B the lower. Both quads start at the
        // members' initial positions and angles, so the heart begins out of place.
        halfA_ = hearts->AddQuad(ax, ay, ax + kHalfWidth, ay + kHalfHeight, 0, 0, 1, 0.5f, aAngle_);
        halfB_ = hearts->AddQuad(bx, by, bx + kHalfWidth, by + kHalfHeight, 0, 0.5f, 1, 1, bAngle_);
    }
    if (Layer* keys = FindLayer(LockRotateTables::kKeys)) {
        for (size_t i = 0; i < knobQuads_.size(); ++i) {
            const LockKnob& k = LockRotateTables::Knobs()[i];
            knobQuads_[i] = keys->AddQuad(k.left, k.top, k.right, k.bottom, 0, k.vTop, 1, k.vBottom, 0);
        }
    }
}

MagicRoomLockRotate::~MagicRoomLockRotate() {
    RemoveLayers();
    if (SoundManager* sounds = Sounds()) sounds->Remove(scroll_);
}

void MagicRoomLockRotate::RemoveLayers() {
    LayerManager* layers = Layers();
    for (const LockLayer& layer : LockRotateTables::Layers()) {
        if (layers) layers->RemoveLayer(name, layer.name);
    }
}

void MagicRoomLockRotate::ShowLayers(bool visible) {
    const char* names[] = {LockRotateTables::kBackground, LockRotateTables::kHearts, LockRotateTables::kForeground,
                           LockRotateTables::kKeys};
    SetLayersVisible(names, 4, visible);
}

void MagicRoomLockRotate::Enter() {
    Puzzle::Enter();
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) SetEntry(row->entry);
    ShowLayers(true);
}

void MagicRoomLockRotate::Leave() {
    Puzzle::Leave();
    ShowLayers(false);
}

int MagicRoomLockRotate::KnobAt(float x, float y) {
    for (int i = 0; i < kKnobs; ++i) {
        const LockKnob& k = LockRotateTables::Knobs()[static_cast<size_t>(i)];
        if (k.hitLeft < x && x < k.hitRight && k.hitTop < y && y < k.hitBottom) return i;
    }
    return -1;
}

void MagicRoomLockRotate::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    if (finished || modal_) return;
    // Cleared for presses and releases alike: a press beside the knobs then holds nothing, and
    // CheckHeart, which refuses to run while a knob is held, can judge the release.
    selected_ = -1;
    if (!pressed) {
        Game::Instance()->SetCursor("NORMAL");
        CheckHeart();
        return;
    }
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    selected_ = KnobAt(static_cast<float>(pointer->GetX()), static_cast<float>(pointer->GetY()));
    // The first update after the press measures its movement from here.
    previousX_ = pointer->GetX();
    previousY_ = pointer->GetY();
}

// Needs a selected knob, which Update makes sure of. The sign alone sets the direction; how far
// the pointer moved has no effect on the amount.
void MagicRoomLockRotate::Turn(int sign, float dt) {
    const LockKnob& knob = LockRotateTables::Knobs()[static_cast<size_t>(selected_)];
    const float s = static_cast<float>(sign);
    switch (knob.drive) {
        case LockDrive::HalfAX: ax_ = Slide(ax_, sign, dt, kAXLow, kAXHigh); break;
        case LockDrive::HalfAAngle: aAngle_ += s * kAngleStep * dt; break;
        case LockDrive::HalfBY: by_ = Slide(by_, sign, dt, kBYLow, kBYHigh); break;
        case LockDrive::HalfBAngle: bAngle_ += s * kAngleStep * dt; break;
    }
    // The knob turns also when its half stands at a bound.
    knobRotations_[static_cast<size_t>(selected_)] += s * knob.turn * dt;
}

// Redraws both halves at once, for PlaceHalves, which may change both.
void MagicRoomLockRotate::MoveHalves() {
    if (Layer* hearts = FindLayer(LockRotateTables::kHearts)) {
        const float ax = static_cast<float>(ax_), ay = static_cast<float>(ay_);
        const float bx = static_cast<float>(bx_), by = static_cast<float>(by_);
        hearts->MoveQuad(halfA_, ax, ay, ax + kHalfWidth, ay + kHalfHeight, aAngle_);
        hearts->MoveQuad(halfB_, bx, by, bx + kHalfWidth, by + kHalfHeight, bAngle_);
    }
}

int MagicRoomLockRotate::Update(float dt) {
    Puzzle::Update(dt);
    SoundManager* sounds = Sounds();
    // With no knob held the scroll sound is silenced, which also ends it after a release.
    if (selected_ < 0) {
        if (sounds) sounds->Stop(scroll_);
        return 1;
    }
    if (modal_) return 1;
    Game::Instance()->SetCursor("HIDDEN");
    Mouse* pointer = PointerOf(nullptr);
    if (!pointer) return 1;
    const int dx = pointer->GetX() - previousX_;
    // A pointer at rest or moving straight up or down turns nothing.
    if (dx != 0) Turn(dx > 0 ? 1 : -1, dt);
    if (Layer* keys = FindLayer(LockRotateTables::kKeys)) {
        const LockKnob& k = LockRotateTables::Knobs()[static_cast<size_t>(selected_)];
        keys->MoveQuad(knobQuads_[static_cast<size_t>(selected_)], k.left, k.top, k.right, k.bottom,
                       knobRotations_[static_cast<size_t>(selected_)]);
    }
    // Only the driven half moves; the other keeps its quad as it is.
    if (Layer* hearts = FindLayer(LockRotateTables::kHearts)) {
        // Knobs 0 and 1 drive half A, 2 and 3 half B; this relies on the order of the knob table.
        const bool a = selected_ < 2;
        const float x = static_cast<float>(a ? ax_ : bx_), y = static_cast<float>(a ? ay_ : by_);
        hearts->MoveQuad(a ? halfA_ : halfB_, x, y, x + kHalfWidth, y + kHalfHeight, a ? aAngle_ : bAngle_);
    }
    if (sounds) {
        // A movement of one pixel still turns the knob but is too small for the sound. A sound
        // already playing is left to run, so it does not start over on every update.
        if (std::abs(dx) > 1) {
            if (!sounds->IsPlaying(scroll_)) sounds->Play(scroll_);
        } else {
            sounds->Stop(scroll_);
        }
    }
    previousX_ = pointer->GetX();
    previousY_ = pointer->GetY();
    return 1;
}

void MagicRoomLockRotate::CheckHeart() {
    if (selected_ >= 0) return;
    // The distances are added up. From the start at dt = 1, nine steps take ax_ from 374 to 401
    // and 51 steps take by_ from 200 to 353, each one short of home, so d is 2 and passes. Both
    // angles must be whole turns as well.
    const int d = std::abs(ax_ - kHomeAX) + std::abs(ay_ - kHomeAY) + std::abs(bx_ - kHomeBX) + std::abs(by_ - kHomeBY);
    if (d < kHomeTolerance && IsWholeTurn(aAngle_) && IsWholeTurn(bAngle_)) Solved();
}

// Leaves the knobs' rotations alone and does not test for the win; CheckHeart has to be called for
// that.
void MagicRoomLockRotate::PlaceHalves(int ax, int by, float aAngle, float bAngle) {
    ax_ = ax;
    by_ = by;
    aAngle_ = aAngle;
    bAngle_ = bAngle;
    MoveHalves();
}

void MagicRoomLockRotate::OnComplete() {
    const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str());
    // Without a completion row neither the stages nor the hallway's flags change.
    if (!row) return;
    RaiseStages(*row);
    // Before the switch: the hallway loads its flags as it comes in.
    ProfileManager* players = Game::Instance()->GetProfileManager();
    if (Profile* profile = players ? players->GetCurrentProfile() : nullptr) {
        profile->SetLevelFlags(LockRotateTables::kOpenedScene, LockRotateTables::kOpenedFlags);
    }
    GoOn(*row);
}
