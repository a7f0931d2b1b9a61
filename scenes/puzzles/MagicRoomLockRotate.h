#pragma once

#include <array>

#include "scenes/puzzles/Puzzle.h"

class Layer;

// The lock of the magic room: a heart in two halves, four knobs around it.
// The bottom knob slides half A sideways, the right one turns it; the left
// knob slides half B up and down, the top one turns it. Only the direction
// of the pointer's horizontal movement counts while a knob is held. A
// release with both halves home and upright opens the lock.
class MagicRoomLockRotate : public Puzzle {
public:
    static constexpr int kKnobs = 4;
    static constexpr float kStep = 3.0f;          // pixels per update
    static constexpr float kAngleStep = 0.04487989f;  // pi / 70 per update
    static constexpr int kHomeAX = 402, kHomeAY = 277, kHomeBX = 409, kHomeBY = 354;

    MagicRoomLockRotate();
    ~MagicRoomLockRotate() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    // The win test of a release.
    void CheckHeart();
    // The knob whose hit box holds the point, or -1.
    static int KnobAt(float x, float y);

    int GetAX() const { return ax_; }
    int GetAY() const { return ay_; }
    int GetBX() const { return bx_; }
    int GetBY() const { return by_; }
    float GetAAngle() const { return aAngle_; }
    float GetBAngle() const { return bAngle_; }
    float GetKnobRotation(int knob) const { return knobRotations_[static_cast<size_t>(knob)]; }
    int GetKnobQuad(int knob) const { return knobQuads_[static_cast<size_t>(knob)]; }
    int GetHalfAQuad() const { return halfA_; }
    int GetHalfBQuad() const { return halfB_; }
    int GetSelectedKnob() const { return selected_; }
    int GetScrollSound() const { return scroll_; }

    // Test seam: the halves put at a position and angles.
    void PlaceHalves(int ax, int by, float aAngle, float bAngle);

private:
    void RemoveLayers();
    void ShowLayers(bool visible);
    // One update of the selected knob for the sign of dx.
    void Turn(int sign, float dt);
    void MoveHalves();

    int halfA_ = -1;
    int halfB_ = -1;
    int ax_ = 374, ay_ = 277;
    int bx_ = 409, by_ = 200;
    float aAngle_ = 1.2f;
    float bAngle_ = -0.5f;
    std::array<int, kKnobs> knobQuads_{-1, -1, -1, -1};
    std::array<float, kKnobs> knobRotations_{};
    int selected_ = -1;
    int previousX_ = 0;
    int previousY_ = 0;
    int scroll_ = 0;
};
