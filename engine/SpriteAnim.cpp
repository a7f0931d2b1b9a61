/*
 * Moves one quad through the cells of a sprite sheet. The constructor adds the quad with cell 0;
 * Update then adds the elapsed time to an accumulator, takes the cell number from it and gives the
 * layer that cell's texture rectangle. At the end of the sheet a looping animation starts a new
 * run, while any other removes its quad and is finished. Without a layer the timing still runs.
 * The layer and the sound manager are borrowed, and the destructor calls both, so they must
 * outlive the animation.
 */
#include "engine/SpriteAnim.h"

#include "engine/Layer.h"
#include "engine/SoundManager.h"
#include "platform/Random.h"

namespace {

constexpr int kEffectsChannel = 3;
// Where an inactive animation parks its quad: off screen, negative size.
constexpr float kParkedLeft = -1000.0f;
constexpr float kParkedRight = -1010.0f;

}  // namespace

SpriteAnim::SpriteAnim(float x, float y, bool loop, int frameTime, int cellSize, int randomDelay, Layer* layer)
    : frameTime_(frameTime), cellSize_(cellSize), layer_(layer), loop_(loop), x_(x), y_(y),
      randomDelay_(randomDelay) {
    float u = 0, v = 0, width = 0, height = 0;
    GetCellUV(0, &u, &v, &width, &height, cellSize_);
    if (layer_ != nullptr) {
        const float size = static_cast<float>(cellSize_);
        quadId_ = layer_->AddQuad(x, y, x + size, y + size, u, v, u + width, v + height, 0.0f);
    }
    StartRun();
}

SpriteAnim::~SpriteAnim() {
    if (layer_ != nullptr) {
        layer_->RemoveQuad(quadId_);
    }
    ReleaseSound();
}

void SpriteAnim::GetCellUV(int index, float* u, float* v, float* width, float* height, int cellSize) {
    // Cells of 100 pixels give 10 columns and 7 rows, so cell 23 lies in column 3, row 2: u = 0.3
    // and v = 2/7.
    const int cols = cellSize <= 0 ? 0 : kSheetWidth / cellSize;
    const int rows = cellSize <= 0 ? 0 : kSheetHeight / cellSize;
    if (cols == 0 || rows == 0) {
        *u = 0.0f;
        *v = 0.0f;
    } else {
        *u = static_cast<float>(index % cols) / static_cast<float>(cols);
        *v = static_cast<float>(index / cols) / static_cast<float>(rows);
    }
    *width = static_cast<float>(cellSize) / static_cast<float>(kSheetWidth);
    *height = static_cast<float>(cellSize) / static_cast<float>(kSheetHeight);
}

int SpriteAnim::GetFrameCount(int cellSize) {
    // A cell size of 0 or less cuts the sheet into nothing.
    if (cellSize <= 0) {
        return 0;
    }
    return (kSheetWidth / cellSize) * (kSheetHeight / cellSize);
}

void SpriteAnim::StartRun() {
    if (randomDelay_ != 0) {
        // With a delay of 5, a random 7 starts the run at frame -2. The accumulator must get the
        // same value, because Update takes the frame from it.
        frame_ = -(Random::Next() % randomDelay_);
        accumulator_ = static_cast<float>(frame_);
    } else {
        frame_ = 0;
        accumulator_ = 0.0f;
    }
}

int SpriteAnim::Update(float dt) {
    // Time stands still while inactive: the accumulator is not touched, so the animation later
    // goes on from the same cell.
    if (!active_) {
        if (layer_ != nullptr) {
            layer_->SetQuad(quadId_, kParkedLeft, kParkedLeft, kParkedRight, kParkedRight, 0, 0, 1, 1, rotation_);
            layer_->SetQuadAlpha(quadId_, alpha_);
        }
        return 1;
    }
    if (finished_) {
        return 1;
    }
    // Every update that still finds cell 0 plays the sound; one already
    // playing just goes on.
    if (frame_ == 0 && soundId_ != 0 && sounds_ != nullptr) {
        sounds_->Play(soundId_);
    }
    // A frame time below 1 (0 would divide by zero, a negative one would run
    // the animation backwards and freeze it) advances like a frame time of 1.
    const int frameTime = frameTime_ < 1 ? 1 : frameTime_;
    // With a frame time of 4 and dt 1 each update adds 0.25, so a cell lasts four updates. The
    // cast below cuts toward zero, so -0.4 already counts as cell 0.
    accumulator_ = accumulator_ + dt / static_cast<float>(frameTime);
    frame_ = static_cast<int>(accumulator_);
    if (frame_ >= GetFrameCount(cellSize_)) {
        if (!loop_) {
            if (layer_ != nullptr) {
                layer_->RemoveQuad(quadId_);
                layer_->ResetIfAllRemoved();
            }
            finished_ = true;
            return 1;
        }
        StartRun();
    }
    // The quad is left alone during the delay, so between loops it keeps the last cell drawn, and
    // a new position waits too.
    if (frame_ < 0) {
        return 1;
    }
    float u = 0, v = 0, width = 0, height = 0;
    GetCellUV(frame_, &u, &v, &width, &height, cellSize_);
    if (layer_ != nullptr) {
        const float size = static_cast<float>(cellSize_);
        layer_->SetQuad(quadId_, x_, y_, x_ + size, y_ + size, u, v, u + width, v + height, rotation_);
        layer_->SetQuadAlpha(quadId_, alpha_);
    }
    return 1;
}

// Unlike StartRun, this skips the random delay.
int SpriteAnim::Restart() {
    frame_ = 0;
    accumulator_ = 0.0f;
    return 1;
}

void SpriteAnim::ReleaseSound() {
    if (soundId_ != 0 && sounds_ != nullptr) {
        sounds_->Stop(soundId_);
        sounds_->Remove(soundId_);
    }
    // Zero means no sound, so a second release does nothing and Update plays nothing.
    soundId_ = 0;
}

int SpriteAnim::SetSound(const char* path, SoundManager* sounds) {
    // The sound being replaced belongs to the animation: release it rather
    // than leave it loaded for good.
    ReleaseSound();
    sounds_ = sounds;
    if (sounds_ == nullptr) {
        return -1;
    }
    soundId_ = sounds_->Load(path, kEffectsChannel);
    return soundId_ == 0 ? -1 : 0;
}

void SpriteAnim::SetPosition(float x, float y, float rotation) {
    x_ = x;
    y_ = y;
    rotation_ = rotation;
}

void SpriteAnim::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (layer_ != nullptr) {
        layer_->SetQuadAlpha(quadId_, alpha_);
    }
}

void SpriteAnim::GetPosition(int* x, int* y) const {
    *x = static_cast<int>(x_);
    *y = static_cast<int>(y_);
}
