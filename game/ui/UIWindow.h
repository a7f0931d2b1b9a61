#pragma once

#include <string>

#include "game/ui/UIElement.h"

// A panel of three sizes ("SMALL", "MEDIUM", "LARGE") that fades in.
class UIWindow : public UIElement {
public:
    static constexpr float kFadeStep = 0.04f;

    UIWindow(UICanvas* canvas, int x, int y, int w, int h, int reserved, const std::string& style);
    ~UIWindow() override;

    int Update(float dt) override;

    float GetFade() const { return fade_; }
    int GetPanelQuad() const { return panelQuad_; }

private:
    int panelQuad_ = -1;
    float fade_ = 0.0f;
};
