#pragma once

#include <array>

#include "scenes/puzzles/Puzzle.h"

class VideoLayer;
struct TilePuzzleTable;

// A drawing board of the carnival arena: a looping video cut into 6 x 5
// tiles in a fixed scrambled order; a click swaps a tile with the one below
// (the bottom row's with the one above); solved when every tile is home.
// ImaginariumDust and ImaginariumZulaikha are the same over their own files.
class ImaginariumClubs : public Puzzle {
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 5;
    static constexpr int kCells = kColumns * kRows;

    ImaginariumClubs();
    ~ImaginariumClubs() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    void SwapTiles(int rowA, int rowB, int column);
    void Scramble();
    void CheckTiles();
    // The cell a press at (x, y) swaps downward, as (row, column) with the
    // bottom row folded onto row 3; false outside the board.
    static bool CellAt(float x, float y, int& row, int& column);

    const std::array<int, kCells>& GetCurrent() const { return current_; }
    const std::array<int, kCells>& GetHome() const { return home_; }
    VideoLayer* GetVideoLayer() const { return video_; }
    int GetSoundTurn() const { return soundTurn_; }
    const std::array<int, 3>& GetSwapSounds() const { return swapSounds_; }
    const TilePuzzleTable& GetTable() const { return table_; }

protected:
    ImaginariumClubs(const char* className, const TilePuzzleTable& table);

private:
    void LayTiles(VideoLayer* video);
    void ShowLayers(bool visible);

    const TilePuzzleTable& table_;
    std::array<int, kCells> current_{};
    std::array<int, kCells> home_{};
    VideoLayer* video_ = nullptr;  // set once the tiles are laid; owned by the layer manager
    bool waited_ = false;
    int soundTurn_ = 0;
    std::array<int, 3> swapSounds_{};
};
