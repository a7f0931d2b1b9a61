/*
 * Gives widgets their default answer to input, which is to take nothing, and the shared steps for
 * wrapping text and for placing and removing quads and font-layer texts. A widget wraps with
 * WrapWords, places the lines through PlaceText, which collects their ids, and later hands the
 * same id list to RemoveTexts. Layers are passed in on each call, and the quad and text helpers
 * accept null for them.
 */
#include "game/ui/UIElement.h"

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "game/ui/UICanvas.h"

int UIElement::OnMouseMove(const Mouse&, int, int) { return 0; }
int UIElement::OnLeftButton(const Mouse&, int) { return 0; }
int UIElement::OnRightButton(const Mouse&, int) { return 0; }
int UIElement::OnMiddleButton(int, int) { return 0; }
int UIElement::OnKey(int, int) { return 0; }

namespace {

std::string WithoutLeadingSpace(const std::string& line) {
    return !line.empty() && line[0] == ' ' ? line.substr(1) : line;
}

}  // namespace

std::vector<UIElement::WrappedLine> UIElement::WrapWords(const FontLayer& font,
                                                         const std::string& text, int limit) {
    std::vector<WrappedLine> lines;
    std::string line;
    std::string previous;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The search starts one past pos because pos sits on the space that opens this word; from
        // pos itself it would find that space again and never move on.
        const std::size_t end = text.find(' ', pos + 1);
        const std::size_t wordEnd = end == std::string::npos ? text.size() : end;
        const std::string word = text.substr(pos, wordEnd - pos);
        pos = wordEnd;
        line += word;
        if (font.MeasureText(line) <= limit) {
            previous = line;
            continue;
        }
        // With room for "aa bb" but not "aa bb cc", the word " cc" overflows: "aa bb" is pushed
        // and " cc" opens the next line. That word is not measured alone, so one wider than the
        // limit stays whole on its own line.
        lines.push_back({WithoutLeadingSpace(previous), false});
        line = word;
        previous = line;
    }
    // Runs for an empty text too, so callers get at least one line and exactly one marked last.
    lines.push_back({WithoutLeadingSpace(line), true});
    return lines;
}

int UIElement::AddCellQuad(Layer* layer, int cell, int x, int y, int w, int h) {
    if (layer == nullptr) {
        return -1;
    }
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    UICanvas::GetSheetCell(cell, u0, v0, u1, v1);
    return layer->AddQuad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                          static_cast<float>(y + h), u0, v0, u1, v1, 0.0f);
}

void UIElement::ShowCell(Layer* layer, int quad, int cell, int x, int y, int w, int h) {
    if (layer == nullptr || quad < 0) {
        return;
    }
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    UICanvas::GetSheetCell(cell, u0, v0, u1, v1);
    layer->SetQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                   static_cast<float>(y + h), u0, v0, u1, v1, 0.0f);
}

void UIElement::RemoveQuad(Layer* layer, int& quad) {
    if (layer != nullptr && quad >= 0) {
        layer->RemoveQuad(quad);
    }
    // Cleared even without a layer, so a second call removes nothing.
    quad = -1;
}

bool UIElement::PlaceText(FontLayer* font, float x, float y, const std::string& text,
                          std::vector<int>& ids) {
    if (font == nullptr || text.empty() || font->GetTextCount() >= FontLayer::kMaxTexts) {
        return false;
    }
    ids.push_back(font->AddText(x, y, text));
    return true;
}

void UIElement::RemoveTexts(FontLayer* font, std::vector<int>& ids) {
    if (font != nullptr) {
        for (int id : ids) {
            font->RemoveText(id);
        }
    }
    ids.clear();
}
