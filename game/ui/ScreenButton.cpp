/*
 * Keeps one quad in step with a button's state: Update slides it out while hovered and back
 * otherwise, and picks the texture cell. Hit testing uses the resting rectangle, so the slide
 * cannot change whether the pointer is inside. No destructor takes the quad away; the owner calls
 * RemoveQuad.
 */
#include "game/ui/ScreenButton.h"

#include "engine/Layer.h"

ScreenButton::ScreenButton(Layer* layer, int id, int kind, int left, int top, int right, int bottom, float u0,
                           float v0, float u1, float v1)
    : layer_(layer), id_(id), kind_(kind), left_(left), right_(right), top_(top), bottom_(bottom), u0_(u0), u1_(u1),
      v0_(v0), v1_(v1) {
    if (layer_) {
        quadId_ = layer_->AddQuad(static_cast<float>(left_), static_cast<float>(top_), static_cast<float>(right_),
                                  static_cast<float>(bottom_), u0_, v0_, u1_, v1_, 0.0f);
    }
}

bool ScreenButton::Contains(int x, int y) const { return x > left_ && x < right_ && y > top_ && y < bottom_; }

void ScreenButton::Update(float dt) {
    if (!enabled_) {
        // Parked far out instead of removed, so the same quad id serves when the button is enabled
        // again.
        if (layer_) layer_->SetQuad(quadId_, 2000.0f, 2000.0f, 2010.0f, 2010.0f, u0_, v0_, u1_, v1_, 0.0f);
        return;
    }
    if (hover_ && slide_ < kMaxSlide) {
        slide_ += 1.5f * dt;
        if (slide_ > kMaxSlide) slide_ = kMaxSlide;
    } else if (!hover_ && slide_ > 0.0f) {
        slide_ -= 1.5f * dt;
        if (slide_ < 0.0f) slide_ = 0.0f;
    }
    // A v range of 0.25 to 0.5 becomes 0.5 to 0.75 while hovered.
    const float cell = hover_ ? v1_ - v0_ : 0.0f;
    float left = static_cast<float>(left_), right = static_cast<float>(right_);
    float top = static_cast<float>(top_), bottom = static_cast<float>(bottom_);
    if (kind_ == kSlidesRight) {
        left += slide_;
        right += slide_;
    } else if (kind_ == kSlidesUp) {
        top -= slide_;
        bottom -= slide_;
    }
    if (layer_) layer_->SetQuad(quadId_, left, top, right, bottom, u0_, v0_ + cell, u1_, v1_ + cell, 0.0f);
}

void ScreenButton::RemoveQuad() {
    if (layer_ && quadId_ != -1) layer_->RemoveQuad(quadId_);
    quadId_ = -1;
}
