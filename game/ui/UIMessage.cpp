/*
 * Lays out a banner once, in Build, then drives its opacity from a single level that Update raises
 * to target_ and, for a timed banner, lowers again. The level may lie below 0 or above 1 and is
 * clamped only when applied, which gives a delay before the banner appears and a hold at full
 * opacity. The layers are fetched from the canvas at each use, and each may be null.
 */
#include "game/ui/UIMessage.h"

#include <algorithm>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "game/ui/UICanvas.h"

// Both constructors set persistent_ and maxLineWidth_ before calling Build, which reads them for
// the ending and the wrap.
UIMessage::UIMessage(UICanvas* canvas, const std::string& text, float duration)
    : UIElement(canvas, UIElementKind::Message),
      target_(duration * 5.0f),
      persistent_(false),
      maxLineWidth_(kTimedLineWidth) {
    Build(text);
}

UIMessage::UIMessage(UICanvas* canvas, const std::string& text)
    : UIElement(canvas, UIElementKind::Message),
      target_(3.0f),
      persistent_(true),
      maxLineWidth_(kPersistentLineWidth) {
    Build(text);
}

UIMessage::~UIMessage() {
    Layer* background = canvas_->GetMessageLayer();
    RemoveQuad(background, backgroundQuad_);
    RemoveTexts(canvas_->GetFontLayer(), lineTexts_);
}

void UIMessage::Build(const std::string& text) {
    const char last = text.empty() ? '\0' : text.back();
    // A timed banner ending in a space keeps it and gets no full stop.
    const bool ended = last == '.' || last == '?' || last == '!' || (!persistent_ && last == ' ');
    shown_ = ended ? text : text + ".";

    if (Layer* background = canvas_->GetMessageLayer()) {
        backgroundQuad_ =
            background->AddQuad(0.0f, 0.0f, 1024.0f, 110.0f, 0.0f, 0.0f, 1.0f, 110.0f / 768.0f, 0.0f);
    }

    FontLayer* font = canvas_->GetFontLayer();
    if (font == nullptr) {
        return;
    }
    const std::vector<WrappedLine> lines = WrapWords(*font, shown_, maxLineWidth_);
    lineCount_ = std::min(static_cast<int>(lines.size()), kMaxLines);
    const float lineHeight = static_cast<float>(font->GetLineHeight());
    for (int index = 0; index < lineCount_; ++index) {
        const WrappedLine& line = lines[static_cast<std::size_t>(index)];
        const float width = static_cast<float>(font->MeasureText(line.text));
        float x = (1024.0f - width) * 0.5f;
        float y = top_ + 0.8f * lineHeight * static_cast<float>(index);
        if (!line.last) {
            x -= 20.0f;
        } else if (index == 0) {
            y += 12.0f;
        }
        PlaceText(font, x, y, line.text, lineTexts_);
    }
}

void UIMessage::ApplyAlpha(float alpha) {
    if (Layer* background = canvas_->GetMessageLayer(); background != nullptr && backgroundQuad_ >= 0) {
        background->SetQuadAlpha(backgroundQuad_, alpha);
    }
    if (FontLayer* font = canvas_->GetFontLayer()) {
        for (int id : lineTexts_) {
            font->SetTextAlpha(id, alpha);
        }
    }
}

// With duration 2 the target is 10: at dt 1 the level climbs from -0.3 by 1.2 an update, then
// falls by 0.1, so most of the banner's life is spent above level 1, fully opaque.
int UIMessage::Update(float dt) {
    if (rising_) {
        if (level_ < target_) {
            level_ = std::min(level_ + 1.2f * dt, target_);
            ApplyAlpha(std::clamp(level_, 0.0f, 1.0f));
        } else {
            // The update after the target is reached only ends the rise; the level stays put until
            // the next one.
            rising_ = false;
        }
        return 0;
    }
    if (persistent_) {
        level_ = 1.0f;
        return 1;
    }
    if (level_ > 0.0f) {
        level_ -= 0.1f * dt;
        if (level_ < 0.05f) {
            level_ = 0.0f;
        }
        ApplyAlpha(std::min(level_, 1.0f));
        return 0;
    }
    // Reached one update after the level hit 0. The texts go now and their ids are cleared, so the
    // destructor removes only the background.
    SetDead(true);
    RemoveTexts(canvas_->GetFontLayer(), lineTexts_);
    return 0;
}
