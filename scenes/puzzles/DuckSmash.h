#pragma once

#include <array>
#include <memory>

#include "scenes/puzzles/DuckSmashTables.h"
#include "scenes/puzzles/DuckTarget.h"
#include "scenes/puzzles/Puzzle.h"

class Layer;
class SpriteAnim;

// The carnival stall: fruit rides a belt left to right, a pull on the lever
// swings the hammer onto one spot of it. Eight bananas in a row win; any
// other fruit stops the music, slows the belt to a halt and starts the run
// again. A small banana along the top shows the count. The scene music is
// muted while the stall's own music loops.
class DuckSmash : public Puzzle {
public:
    static constexpr float kStartSpeed = 2.5f;
    static constexpr float kSpeedPerBanana = 0.35f;
    static constexpr float kSlowDown = 0.0125f;
    static constexpr float kFirstSpawnMs = 2000.0f;
    static constexpr int kWinningBananas = 8;
    // Lever pictures swap back after 400 ms, the hammer falls from 500 ms.
    static constexpr float kHandleBackMs = 400.0f;
    static constexpr float kSwingMs = 500.0f;

    DuckSmash();
    ~DuckSmash() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    // The lever box, strict on every side.
    static bool OnLever(int x, int y);

    const DuckTarget& GetTarget(int index) const { return targets_[static_cast<size_t>(index)]; }
    float GetSpeed() const { return speed_; }
    bool IsFailed() const { return failed_; }
    int GetBananaCount() const { return bananaCount_; }
    float GetSpawnTimer() const { return spawnTimer_; }
    float GetSpawnInterval() const { return spawnInterval_; }
    bool IsSwinging() const { return swinging_; }
    float GetSwingTimer() const { return swingTimer_; }
    bool IsHandleBack() const { return handleBack_; }
    // 0 none, 1 or 2: the swing phase the hammer animation shows.
    int GetHammerPhase() const { return hammer_ ? hammerPhase_ : 0; }
    const SpriteAnim* GetHammerAnimation() const { return hammer_.get(); }
    const SpriteAnim* GetTumble() const { return tumble_.get(); }
    const SpriteAnim* GetBanana() const { return banana_.get(); }
    int GetBananaX() const { return bananaX_; }
    int GetHandleDownQuad() const { return handleDown_; }
    int GetMusic() const { return music_; }
    int GetLeverSound() const { return lever_; }
    int GetMissSound() const { return miss_; }
    int GetFailedSound() const { return failedSound_; }
    int GetFallSound() const { return fall_; }
    int GetSwooshSound() const { return swoosh_; }

    // Test seam over the belt: a target put at x, on or off it.
    void SetTarget(int index, float x, bool active);

private:
    void ShowLayers(bool visible);
    void UpdateSwing(float dt);
    void StartPhase(int phase);
    void HitTest();
    void Restart();
    void UpdateBanana(float dt);
    void UpdateBelt(float dt);
    void Spawn(float dt);
    void SetHandle(bool down);

    std::array<DuckTarget, DuckSmashTables::kTargets> targets_;
    float speed_ = kStartSpeed;
    bool failed_ = false;
    int bananaCount_ = 0;
    float spawnTimer_ = 0.0f;
    float spawnInterval_ = kFirstSpawnMs;
    bool swinging_ = false;
    float swingTimer_ = 0.0f;
    bool handleBack_ = false;
    int hammerQuad_ = -1;
    int handleUp_ = -1;
    int handleDown_ = -1;
    std::unique_ptr<SpriteAnim> hammer_;
    int hammerPhase_ = 0;
    std::unique_ptr<SpriteAnim> tumble_;
    std::unique_ptr<SpriteAnim> banana_;
    int bananaX_ = 0;
    int lever_ = 0;
    int swoosh_ = 0;
    int fall_ = 0;
    int miss_ = 0;
    int failedSound_ = 0;
    int music_ = 0;
};
