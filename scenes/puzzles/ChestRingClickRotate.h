#pragma once

#include <array>
#include <memory>

#include "scenes/puzzles/Puzzle.h"
#include "scenes/puzzles/PuzzleRing.h"

struct RingPuzzleTable;

// The chest lock: three concentric rings over a background turn away on
// entry; a click turns a ring a fifth of a half turn, some clicks a
// neighbour back; solved when every ring stands at a whole number of turns.
// EvilEye is the same mechanism over its own table.
class ChestRingClickRotate : public Puzzle {
public:
    static constexpr float kStep = 0.6283185f;  // pi / 5
    static constexpr float kDelayMs = 500.0f;

    ChestRingClickRotate();
    ~ChestRingClickRotate() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    // The win test: every ring home.
    void CheckRings();
    // The ring a click at distance d hits, tested inner, middle, outer; -1
    // for none (0 outer, 1 middle, 2 inner).
    int RingAt(int d) const;
    // Distance of a point from the click centre, truncated as the sum of
    // squares' single-precision root.
    int DistanceOf(int x, int y) const;

    const PuzzleRing& GetRing(int index) const { return *rings_[static_cast<size_t>(index)]; }
    float GetTurnTimer() const { return turnTimer_; }
    bool IsClicked() const { return clicked_; }
    int GetRingSound() const { return ringSound_; }
    const RingPuzzleTable& GetTable() const { return table_; }

protected:
    ChestRingClickRotate(const char* className, const RingPuzzleTable& table);

private:
    void ShowLayers(bool visible);

    const RingPuzzleTable& table_;
    std::array<std::unique_ptr<PuzzleRing>, 3> rings_;
    float turnTimer_ = 0.0f;
    bool clicked_ = false;
    int ringSound_ = 0;
};
