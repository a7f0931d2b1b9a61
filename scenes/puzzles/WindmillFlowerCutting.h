#pragma once

#include <array>
#include <memory>

#include "scenes/puzzles/Puzzle.h"
#include "scenes/puzzles/WindmillFlowerTables.h"

class Layer;
class SpriteAnim;
class VideoLayer;

// The flower bed before the windmill: six swaying flowers to be cut with a
// machete in one fixed order while a head watches from a looping video.
// A right cut makes the flower fall and fade; a wrong cut or a miss undoes
// the run and every cut flower grows back. Solved when the sixth right
// flower has fallen. A calm tune loops for as long as the puzzle exists.
class WindmillFlowerCutting : public Puzzle {
public:
    static constexpr float kFadeStep = 0.033f;  // alpha per dt, falling and regrowing
    static constexpr float kFallStep = 5.0f;    // pixels per dt

    WindmillFlowerCutting();
    ~WindmillFlowerCutting() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    // The first flower whose region holds (x, y), or -1.
    static int FlowerAt(float x, float y);

    const SpriteAnim* GetFlower(int flower) const { return flowers_[static_cast<size_t>(flower)].get(); }
    int GetStep() const { return step_; }
    // The flower now falling, or -1.
    int GetFallingFlower() const { return falling_; }
    float GetFallAlpha() const { return fallAlpha_; }
    bool IsRegrowing() const { return regrowing_; }
    float GetRegrowAlpha() const { return regrowAlpha_; }
    const SpriteAnim* GetMachete() const { return machete_.get(); }
    const SpriteAnim* GetCutAnimation() const { return cut_.get(); }
    const VideoLayer* GetHeadVideo() const { return headVideo_; }
    int GetHeadSound() const { return headSound_; }
    int GetMacheteSound() const { return macheteSound_; }
    int GetCuttingSound() const { return cuttingSound_; }
    int GetCalmSound() const { return calmSound_; }

private:
    Layer* FindLayer(WindmillFlowerTables::LayerIndex index) const;
    void ShowLayers(bool visible);
    void StartHeadVideo();
    // Every flower back at its home with its home tilt; alphas stay.
    void FlowersHome();
    void Fall(float dt);
    void Regrow(float dt);

    std::array<std::unique_ptr<SpriteAnim>, WindmillFlowerTables::kFlowers> flowers_;
    int step_ = 0;
    int falling_ = -1;
    float fallAlpha_ = 1.0f;
    bool regrowing_ = false;
    float regrowAlpha_ = 0.0f;
    std::unique_ptr<SpriteAnim> machete_;
    std::unique_ptr<SpriteAnim> cut_;
    VideoLayer* headVideo_ = nullptr;
    int headSound_ = 0;
    int macheteSound_ = 0;
    int cuttingSound_ = 0;
    int calmSound_ = 0;
};
