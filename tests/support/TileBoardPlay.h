#pragma once

#include <utility>
#include <vector>

// The presses that sort a tile board back from its fixed scramble: swaps of
// neighbours, column by column, each the point of the upper tile of the pair.
class TileBoardPlay {
public:
    static std::vector<std::pair<int, int>> Presses();
};
