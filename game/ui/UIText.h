#pragma once

#include <string>
#include <vector>

#include "game/ui/UIElement.h"

// Left-aligned text wrapped to a width, one font-layer text per line.
class UIText : public UIElement {
public:
    // Lines past this many are dropped.
    static constexpr int kMaxLines = 50;

    UIText(UICanvas* canvas, int x, int y, int maxWidth, int reserved, const std::string& text);
    ~UIText() override;

    int Update(float dt) override;
    // Always 1.
    int SetAlpha(float alpha);

    float GetAlpha() const { return alpha_; }
    // Lines laid out, the empty first line of a too-wide first word included.
    int GetLineCount() const { return lineCount_; }
    const std::vector<int>& GetLineTexts() const { return lineTexts_; }

private:
    int lineCount_ = 0;
    std::vector<int> lineTexts_;
    float alpha_ = 1.0f;
};
