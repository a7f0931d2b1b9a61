#pragma once

#include <string>
#include <vector>

#include "game/ui/UIElement.h"

// A sheet cell with a label, a hover highlight and a shine that runs across
// it: outward while hovered, inward after a press. The press's callback is
// handed to the Game's pending slot when its shine has run out, so it runs in
// a later frame, outside input handling and canvas updates.
class UIButton : public UIElement {
public:
    enum ShineState { kShineNone = 0, kShineHover = 1, kShinePress = 2 };
    static constexpr int kShineWidth = 20;
    // The shine strip's rectangle on the UI sheet.
    static constexpr float kShineULeft = 0.96875f;
    static constexpr float kShineVTop = 0.921875f;

    UIButton(UICanvas* canvas, int x, int y, int w, int h, const std::string& label,
             const std::string& style, UICallback callback, int userValue);
    ~UIButton() override;

    int Update(float dt) override;
    int OnMouseMove(const Mouse& mouse, int dx, int dy) override;
    // A disabled button still takes presses: the game HUD relies on it.
    int OnLeftButton(const Mouse& mouse, int pressed) override;

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    void StartHoverShine();
    void StartPressShine();
    // A press whose shine still runs hands its callback to the Game now, as
    // the shine's end would: for a canvas about to be cleared under it.
    void FinishPress();

    bool IsHovered() const { return hovered_; }
    int GetShineState() const { return shineState_; }
    float GetShineOffset() const { return shineOffset_; }
    int GetUserValue() const { return userValue_; }
    const std::string& GetStyle() const { return style_; }
    int GetSheetQuad() const { return sheetQuad_; }
    int GetShineQuadLeft() const { return shineQuadLeft_; }
    int GetShineQuadRight() const { return shineQuadRight_; }
    bool HasLabel() const { return !labelText_.empty(); }
    int GetLabelText() const { return labelText_.empty() ? -1 : labelText_.front(); }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetW() const { return w_; }
    int GetH() const { return h_; }

private:
    bool Inside(const Mouse& mouse) const;
    int ShineCentre() const { return x_ + (w_ - kShineWidth) / 2; }
    void PlaceStrips();
    void AddStrips();
    void EndShine();

    int sheetQuad_ = -1;
    std::vector<int> labelText_;  // none or one text
    int userValue_;
    UICallback callback_;
    int x_, y_, w_, h_;
    bool hovered_ = false;
    std::string style_;
    int normalCell_ = 0;
    int hoveredCell_ = 0;
    int shineState_ = kShineNone;
    bool hasStrips_ = false;
    int shineQuadLeft_ = -1;
    int shineQuadRight_ = -1;
    float shineOffset_ = 0.0f;
    bool enabled_ = true;
    // A press whose callback is still to be queued: entering the button again
    // during the press shine restarts the hover shine, and the press must
    // not be lost with it.
    bool pressPending_ = false;
};
