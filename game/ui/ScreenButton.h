#pragma once

class Layer;

// A button of the case file and the map screen: one quad on the screen's
// elements layer that slides while hovered and shows the cell below its own.
class ScreenButton {
public:
    enum Kind { kFixed = 1, kSlidesRight = 2, kSlidesUp = 3 };
    static constexpr float kMaxSlide = 15.0f;

    // Adds its quad to the layer (which may be null) and keeps its id.
    ScreenButton(Layer* layer, int id, int kind, int left, int top, int right, int bottom, float u0, float v0, float u1,
                 float v1);
    ScreenButton(const ScreenButton&) = delete;
    ScreenButton& operator=(const ScreenButton&) = delete;

    // Strictly inside the rectangle.
    bool Contains(int x, int y) const;
    void SetHover(bool hover) { hover_ = hover; }
    void Update(float dt);
    // Removes the quad from the layer.
    void RemoveQuad();

    int GetId() const { return id_; }
    int GetQuadId() const { return quadId_; }
    int GetKind() const { return kind_; }
    bool IsHover() const { return hover_; }
    float GetSlide() const { return slide_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    Layer* layer_;
    int id_;
    int quadId_ = -1;
    bool hover_ = false;
    int kind_;
    float slide_ = 0.0f;
    bool enabled_ = true;
    int left_, right_, top_, bottom_;
    float u0_, u1_, v0_, v1_;
};
