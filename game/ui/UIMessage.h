#pragma once

#include <string>
#include <vector>

#include "game/ui/UIElement.h"

class Layer;

// A banner across the top of the screen with centred, wrapped lines. It rises
// in, then either stays until removed (persistent) or fades out and marks
// itself dead (timed). Its background always lies on the "GAMEHUD" group's
// message layer, whatever canvas shows it.
class UIMessage : public UIElement {
public:
    // Lines past this many are dropped.
    static constexpr int kMaxLines = 5;
    static constexpr int kTimedLineWidth = 830;
    static constexpr int kPersistentLineWidth = 850;
    static constexpr float kTop = 15.0f;
    static constexpr float kStartLevel = -0.3f;

    // Timed: holds for about duration x 5 rise steps' worth of level.
    UIMessage(UICanvas* canvas, const std::string& text, float duration);
    // Persistent.
    UIMessage(UICanvas* canvas, const std::string& text);
    ~UIMessage() override;

    // A persistent banner that has risen returns 1 each update, else 0.
    int Update(float dt) override;

    bool IsPersistent() const { return persistent_; }
    bool IsRising() const { return rising_; }
    float GetLevel() const { return level_; }
    float GetTarget() const { return target_; }
    int GetLineCount() const { return lineCount_; }
    const std::vector<int>& GetLineTexts() const { return lineTexts_; }
    int GetBackgroundQuad() const { return backgroundQuad_; }
    // The text as shown, with its full stop where one was added.
    const std::string& GetShownText() const { return shown_; }

private:
    void Build(const std::string& text);
    void ApplyAlpha(float alpha);

    int backgroundQuad_ = -1;
    float target_;
    bool rising_ = true;
    float level_ = kStartLevel;
    bool persistent_;
    int maxLineWidth_;
    float top_ = kTop;
    int lineCount_ = 0;
    std::vector<int> lineTexts_;
    std::string shown_;
};
