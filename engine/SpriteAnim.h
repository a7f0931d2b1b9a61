#pragma once

class Layer;
class SoundManager;

// A flip-book animation: one quad on a layer showing the square cells of a
// 1024 x 768 sprite sheet one after the other, numbered row by row from the
// top-left. Frame time is in 1/60 s units (dt units). The owner updates it
// once per frame and deletes it before its layer goes.
class SpriteAnim {
public:
    static constexpr int kSheetWidth = 1024;
    static constexpr int kSheetHeight = 768;

    // Cell 0 shows at once. With a random delay d, every run first waits
    // rand() mod d cells (the frame is negative meanwhile).
    SpriteAnim(float x, float y, bool loop, int frameTime, int cellSize, int randomDelay, Layer* layer);
    ~SpriteAnim();
    SpriteAnim(const SpriteAnim&) = delete;
    SpriteAnim& operator=(const SpriteAnim&) = delete;

    // Texture rectangle of a cell: u = (index mod cols) / cols and
    // v = (index div cols) / rows, so 100-pixel cells sit at tenths and
    // sevenths, not at multiples of 100 / 1024. A cell size that leaves no
    // whole cell on the sheet (0, or more than 768) gives u = v = 0.
    static void GetCellUV(int index, float* u, float* v, float* width, float* height, int cellSize);
    // (1024 div cell size) x (768 div cell size); 0 when no cell fits.
    static int GetFrameCount(int cellSize);

    int Update(float dt);
    bool IsFinished() const { return finished_; }
    // Back to cell 0; a finished animation stays finished.
    int Restart();
    // Loads the sound on the effects channel; the animation owns it and plays
    // it at the start of every run. A sound set before is stopped and removed
    // first. 0, or -1 when the load gave 0 (or there is no manager); a manager
    // that is not ready gives id -1, kept, and 0.
    int SetSound(const char* path, SoundManager* sounds);
    void SetActive(bool active) { active_ = active; }
    // Both take effect with the next update.
    void SetPosition(float x, float y, float rotation);
    void SetRotation(float rotation) { rotation_ = rotation; }
    // Applied to the quad at once and again after every move.
    void SetAlpha(float alpha);
    // Truncated toward zero.
    void GetPosition(int* x, int* y) const;
    float GetRotation() const { return rotation_; }
    float GetAlpha() const { return alpha_; }
    void SetUserData(void* data) { userData_ = data; }
    void* GetUserData() const { return userData_; }
    Layer* GetLayer() const { return layer_; }

    int GetFrame() const { return frame_; }
    int GetQuadId() const { return quadId_; }
    int GetSoundId() const { return soundId_; }
    bool IsActive() const { return active_; }

private:
    // Negative frame and accumulator for the random start delay, else 0.
    void StartRun();
    void ReleaseSound();

    int quadId_ = -1;
    int frame_ = 0;
    int frameTime_;
    int cellSize_;
    float accumulator_ = 0.0f;
    Layer* layer_;
    bool finished_ = false;
    bool loop_;
    float x_;
    float y_;
    float rotation_ = 0.0f;
    int randomDelay_;
    int soundId_ = 0;
    SoundManager* sounds_ = nullptr;
    bool active_ = true;
    float alpha_ = 1.0f;
    void* userData_ = nullptr;
};
