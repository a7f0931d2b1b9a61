/*
 * Wraps a text once, on construction, and keeps the font-layer ids of its lines for later alpha
 * changes and for removal in the destructor. Without a font layer it has no lines.
 */
#include "game/ui/UIText.h"

#include <algorithm>

#include "engine/FontLayer.h"
#include "game/ui/UICanvas.h"

UIText::UIText(UICanvas* canvas, int x, int y, int maxWidth, int /*reserved*/,
               const std::string& text)
    : UIElement(canvas, UIElementKind::Text) {
    FontLayer* font = canvas_->GetFontLayer();
    if (font == nullptr) {
        return;
    }
    const std::vector<WrappedLine> lines = WrapWords(*font, text, maxWidth);
    lineCount_ = std::min(static_cast<int>(lines.size()), kMaxLines);
    const int lineHeight = font->GetLineHeight();
    for (int i = 0; i < lineCount_; ++i) {
        PlaceText(font, static_cast<float>(x), static_cast<float>(y + i * lineHeight),
                  lines[static_cast<std::size_t>(i)].text, lineTexts_);
    }
}

UIText::~UIText() { RemoveTexts(canvas_->GetFontLayer(), lineTexts_); }

int UIText::Update(float) { return 0; }

int UIText::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (FontLayer* font = canvas_->GetFontLayer()) {
        for (int id : lineTexts_) {
            font->SetTextAlpha(id, alpha);
        }
    }
    return 1;
}
