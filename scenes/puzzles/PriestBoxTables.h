#pragma once

#include <array>

// A socket of the priest's box: where a gem's top-left sits in it and the
// zone a drop must fall in (strict on every side).
struct PriestBoxSocket {
    float anchorX, anchorY;
    float left, top, right, bottom;

    bool Holds(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
};

class PriestBoxTables {
public:
    static constexpr int kGems = 4;
    static constexpr const char* kBackgroundLayer = "Background_PB";
    static constexpr const char* kBackgroundImage = "./data/gfx/puzzles/PriestBox/Background_PB.jpg";
    static constexpr const char* kGemsLayer = "Gems_PB";
    static constexpr const char* kGemsImage = "./data/gfx/puzzles/PriestBox/Gems_PB.png";
    static constexpr int kBackgroundDepth = 1499;
    static constexpr int kGemsDepth = 1500;

    // Gem i's number.
    static const std::array<int, kGems>& Values();
    // In their test order: the first zone that holds a drop wins.
    static const std::array<PriestBoxSocket, kGems>& Sockets();
    // The socket values, left to right, that open the box.
    static const std::array<int, kGems>& Solution();
    // Gem i's place in the row.
    static float HomeX(int gem);
    static float HomeY();
};
