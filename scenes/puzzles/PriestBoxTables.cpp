/*
 * Holds the box's fixed data: gem numbers, socket zones, the winning order and the row's
 * positions, each array built on first use and shared by reference.
 */
#include "scenes/puzzles/PriestBoxTables.h"

namespace {

constexpr float kZone = 80.0f;

constexpr PriestBoxSocket Socket(float x, float y) { return {x, y, x - kZone, y - kZone, x + kZone, y + kZone}; }

}  // namespace

const std::array<int, PriestBoxTables::kGems>& PriestBoxTables::Values() {
    static const std::array<int, kGems> kValues = {5, 6, 3, 4};
    return kValues;
}

const std::array<PriestBoxSocket, PriestBoxTables::kGems>& PriestBoxTables::Sockets() {
    // Each zone is its anchor +- 80, so neighbours overlap.
    static const std::array<PriestBoxSocket, kGems> kSockets = {{
        Socket(332, 288),
        Socket(463, 287),
        Socket(587, 293),
        Socket(697, 323),
    }};
    // The second zone starts at 383 and the first ends at 412, so a drop at (400, 300) lies in
    // both and goes to socket 0.
    return kSockets;
}

const std::array<int, PriestBoxTables::kGems>& PriestBoxTables::Solution() {
    static const std::array<int, kGems> kSolution = {3, 4, 5, 6};
    return kSolution;
}

float PriestBoxTables::HomeX(int gem) { return static_cast<float>(200 + 131 * gem); }

float PriestBoxTables::HomeY() { return 25.0f; }
