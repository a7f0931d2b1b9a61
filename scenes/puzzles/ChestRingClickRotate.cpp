/*
 * Runs a puzzle of three rings whose pictures, radii and click effects come from a table. The
 * constructor builds the layers and rings, Enter sets scrambled targets and a press sets new ones,
 * but neither turns anything. Update does the turning once turnTimer_ has reached kDelayMs, then
 * tests for the win through CheckRings. A press counts only while the rings are at rest, so a turn
 * starts from a settled angle. The table is held by reference and must outlive the puzzle.
 */
#include "scenes/puzzles/ChestRingClickRotate.h"

#include <cmath>
#include <cstdlib>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/Truncation.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/puzzles/RingPuzzleTables.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr int kBackgroundDepth = 1495;
// Outer, middle, inner.
constexpr int kRingDepths[3] = {1498, 1497, 1496};
constexpr int kMusicChannel = 1;
// Milliseconds per unit of dt: at dt 1 the 500 ms delay ends on the 31st update, as 30 of them
// give 499.8.
constexpr float kTurnStepMs = 16.66f;
// 3 pi / 5, pi and 7 pi / 5 in single precision; the outer ring turns back.
constexpr float kScramble[3] = {-4.3982296f, 1.8849554f, 3.1415925f};

}  // namespace

ChestRingClickRotate::ChestRingClickRotate() : ChestRingClickRotate("ChestRingClickRotate", RingPuzzleTables::Chest()) {}

ChestRingClickRotate::ChestRingClickRotate(const char* className, const RingPuzzleTable& table) : table_(table) {
    SetName(className);
    finished = false;
    if (SoundManager* sounds = Sounds()) ringSound_ = sounds->Load(table_.ringSound, kMusicChannel);
    LayerManager* layers = Layers();
    const auto pictures = ScenePictures::Predecode(
        layers, {table_.backgroundImage, table_.ringImages[0], table_.ringImages[1], table_.ringImages[2]});
    if (layers && layers->AddImageLayer(name, table_.backgroundLayer, table_.backgroundImage) == 0) {
        layers->SetLayerDepth(name, table_.backgroundLayer, kBackgroundDepth);
        if (Layer* layer = layers->FindLayer(name, table_.backgroundLayer)) {
            layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
    }
    int radius = table_.outerRadius;
    for (int i = 0; i < 3; ++i) {
        // Each ring takes its width off what the ring outside it left: an outer radius of 300 with
        // widths 100, 80 and 60 would give 200, 120 and 60.
        radius = std::abs(radius - table_.widths[static_cast<size_t>(i)]);
        // The ring is made even when its layer fails, because Enter, RingAt and Update dereference
        // rings_ unconditionally.
        auto ring = std::make_unique<PuzzleRing>(radius, table_.widths[static_cast<size_t>(i)]);
        const char* layerName = table_.ringLayers[static_cast<size_t>(i)];
        if (layers && layers->AddImageLayer(name, layerName, table_.ringImages[static_cast<size_t>(i)]) == 0) {
            layers->SetLayerDepth(name, layerName, kRingDepths[i]);
            if (Layer* layer = layers->FindLayer(name, layerName)) {
                const RingPuzzleTable::Rect& q = table_.quads[static_cast<size_t>(i)];
                ring->quad = layer->AddQuad(q.left, q.top, q.right, q.bottom, 0, 0, 1, 1, 0);
            }
        }
        rings_[static_cast<size_t>(i)] = std::move(ring);
    }
}

ChestRingClickRotate::~ChestRingClickRotate() {
    for (auto& ring : rings_) ring.reset();
    if (LayerManager* layers = Layers()) {
        layers->RemoveLayer(name, table_.backgroundLayer);
        for (const char* layerName : table_.ringLayers) layers->RemoveLayer(name, layerName);
    }
    if (SoundManager* sounds = Sounds()) sounds->Remove(ringSound_);
}

void ChestRingClickRotate::ShowLayers(bool visible) {
    const char* names[] = {table_.backgroundLayer, table_.ringLayers[0], table_.ringLayers[1], table_.ringLayers[2]};
    SetLayersVisible(names, 4, visible);
}

void ChestRingClickRotate::Enter() {
    Puzzle::Enter();
    // The row is found by the name given to the constructor, so a derived puzzle needs a row under
    // its own class name to get an entry.
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) SetEntry(row->entry);
    // Middle first, as the scramble is written; the picture shows whole for
    // the first 500 ms.
    PuzzleRing& outer = *rings_[RingPuzzleTables::kOuter];
    PuzzleRing& middle = *rings_[RingPuzzleTables::kMiddle];
    PuzzleRing& inner = *rings_[RingPuzzleTables::kInner];
    // Targets are offsets from the current angle in whole steps of pi / 5: 3 for the middle, 5 for
    // the inner, -7 for the outer. Ten steps make a full turn, so none of these brings a ring from
    // home to home.
    middle.target = middle.angle + kScramble[RingPuzzleTables::kMiddle];
    inner.target = inner.angle + kScramble[RingPuzzleTables::kInner];
    outer.target = outer.angle + kScramble[RingPuzzleTables::kOuter];
    ShowLayers(true);
}

void ChestRingClickRotate::Leave() {
    Puzzle::Leave();
    ShowLayers(false);
}

int ChestRingClickRotate::DistanceOf(int x, int y) const {
    const int dx = std::abs(table_.centreX - x);
    const int dy = std::abs(table_.centreY - y);
    // An offset of 10 by 10 gives 14.14 and so 14.
    return Truncation::TowardZero(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

int ChestRingClickRotate::RingAt(int d) const {
    // Where two rings would both accept d, the inner one wins.
    for (int i : {RingPuzzleTables::kInner, RingPuzzleTables::kMiddle, RingPuzzleTables::kOuter}) {
        if (rings_[static_cast<size_t>(i)]->Hits(d)) return i;
    }
    return -1;
}

void ChestRingClickRotate::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    if (modal_ || !pressed) return;
    for (const auto& ring : rings_) {
        if (!ring->AtRest()) return;
    }
    // Set even by a press that misses the rings, and not cleared again; until then Update skips
    // the win test.
    clicked_ = true;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const int hit = RingAt(DistanceOf(pointer->GetX(), pointer->GetY()));
    if (hit < 0) return;
    // Holds the turn back another 500 ms, since Update leaves the rings alone below kDelayMs.
    turnTimer_ = 0.0f;
    for (size_t i = 0; i < rings_.size(); ++i) {
        const int steps = table_.clicks[static_cast<size_t>(hit)][i];
        // Only the sign of the table entry counts: 2 turns the ring one step just as 1 does, and 0
        // leaves it alone.
        if (steps > 0) rings_[i]->target = rings_[i]->angle + kStep;
        if (steps < 0) rings_[i]->target = rings_[i]->angle - kStep;
    }
    if (SoundManager* sounds = Sounds()) {
        // Stop keeps the position: the slide resumes where it stopped.
        sounds->Stop(ringSound_);
        sounds->Play(ringSound_);
    }
}

int ChestRingClickRotate::Update(float dt) {
    Puzzle::Update(dt);
    turnTimer_ += dt * kTurnStepMs;
    if (turnTimer_ < kDelayMs) return 1;
    LayerManager* layers = Layers();
    for (int i : {RingPuzzleTables::kInner, RingPuzzleTables::kMiddle, RingPuzzleTables::kOuter}) {
        PuzzleRing& ring = *rings_[static_cast<size_t>(i)];
        if (ring.AtRest()) continue;
        ring.Turn(dt);
        Layer* layer = layers ? layers->FindLayer(name, table_.ringLayers[static_cast<size_t>(i)]) : nullptr;
        if (layer) {
            const RingPuzzleTable::Rect& q = table_.quads[static_cast<size_t>(i)];
            // The rectangle stays the same; only the angle changes.
            layer->MoveQuad(ring.quad, q.left, q.top, q.right, q.bottom, ring.angle);
        }
    }
    if (clicked_ && !IsSolved()) CheckRings();
    return 1;
}

void ChestRingClickRotate::CheckRings() {
    for (const auto& ring : rings_) {
        if (!ring->IsHome()) return;
    }
    Solved();
}

void ChestRingClickRotate::OnComplete() {
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) Complete(*row);
}
