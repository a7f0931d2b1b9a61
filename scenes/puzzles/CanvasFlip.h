#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scenes/puzzles/Puzzle.h"

class Layer;
class SpriteAnim;
class VideoLayer;

// The magic canvas: a memory game on twelve face-down tiles, 4 x 3. A click
// turns a tile up; a found pair gives way, after a delay, to the part of a
// looping video under it; two tiles that differ turn back after a second.
// Six pairs solve it.
class CanvasFlip : public Puzzle {
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kTiles = kColumns * kRows;
    static constexpr const char* kFlipSound = "./data/gfx/Puzzles/CanvasFlip/Appear.ogg";
    static constexpr const char* kRevealSound = "./data/gfx/Puzzles/CanvasFlip/PictureAppear.ogg";

    CanvasFlip();
    ~CanvasFlip() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    void RemoveLayers();
    void StartFlipAnimation(float x, float y);
    void StartHideAnimations(float x1, float y1, float x2, float y2);
    void CheckPairs();
    void HideUnmatched(float dt);
    void StartReveal(int row1, int column1, int row2, int column2);
    void UpdateReveal(float dt);
    // The tile a press at (x, y) lands on, or -1.
    static int TileAt(float x, float y);

    const std::array<int, kTiles>& GetSymbolQuads() const { return symbolQuads_; }
    const std::array<int, kTiles>& GetPictureQuads() const { return pictureQuads_; }
    bool IsMatched(int tile) const { return matched_[static_cast<size_t>(tile)]; }
    bool IsFlipped(int tile) const { return flipped_[static_cast<size_t>(tile)]; }
    int GetOpenCount() const { return openCount_; }
    int GetPairsFound() const { return pairsFound_; }
    uint32_t GetHideTimer() const { return hideTimer_; }
    uint32_t GetRevealTimer() const { return revealTimer_; }
    bool IsHidePending() const { return hidePending_; }
    bool IsRevealing() const { return revealing_; }
    float GetRevealAlpha() const { return revealAlpha_; }
    const SpriteAnim* GetFlipAnimation(int slot) const { return flips_[static_cast<size_t>(slot)].get(); }
    bool ArePicturesLaid() const { return picturesLaid_; }
    int GetFlipSound() const { return flipSound_; }
    int GetRevealSound() const { return revealSound_; }

private:
    static void TileRect(int row, int column, float& left, float& top, float& right, float& bottom);
    static void TileUV(int row, int column, float& u0, float& v0, float& u1, float& v1);
    // The twelve tile quads, row by row, each at alpha 0.
    static void AddTileQuads(Layer& layer, std::array<int, kTiles>& quads);
    void LayPictures();
    void ShowLayers(bool visible);
    Layer* FindLayer(const char* layerName) const;
    void SetSymbolAlpha(int tile, float alpha);
    void SetPictureAlpha(int tile, float alpha);

    std::array<int, kTiles> symbolQuads_;
    std::array<int, kTiles> pictureQuads_;
    std::array<bool, kTiles> matched_{};
    std::array<bool, kTiles> flipped_{};
    int openCount_ = 0;
    int pairsFound_ = 0;
    uint32_t hideTimer_ = 0;
    uint32_t revealTimer_ = 0;
    bool hidePending_ = false;
    bool revealing_ = false;
    float revealAlpha_ = 0.0f;
    std::array<int, 4> revealTiles_{};  // row1, column1, row2, column2
    std::array<std::unique_ptr<SpriteAnim>, 2> flips_;
    Layer* symbols_ = nullptr;
    Layer* animation_ = nullptr;
    VideoLayer* movie_ = nullptr;
    bool waited_ = false;
    // No tile turns before the video shows and its pictures lie under them.
    bool picturesLaid_ = false;
    int flipSound_ = 0;
    int revealSound_ = 0;
};
