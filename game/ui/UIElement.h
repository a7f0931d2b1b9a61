#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FontLayer;
class Layer;
class Mouse;
class UICanvas;

enum class UIElementKind : int32_t { Button = 31, Window = 32, Text = 33, Message = 34 };

// What a button runs, one frame after its press shine ran out.
using UICallback = void (*)();

// Base of the widgets a UICanvas holds. The canvas gives the id, owns the
// element and deletes it at its first update after the element was marked
// dead; until then a dead element still takes input.
class UIElement {
public:
    UIElement(UICanvas* canvas, UIElementKind kind) : canvas_(canvas), kind_(kind) {}
    virtual ~UIElement() = default;
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    // The canvas ignores the result.
    virtual int Update(float dt) = 0;
    // Input: 1 when the element took the event (the canvas then stops), else 0.
    virtual int OnMouseMove(const Mouse& mouse, int dx, int dy);
    virtual int OnLeftButton(const Mouse& mouse, int pressed);
    virtual int OnRightButton(const Mouse& mouse, int pressed);
    virtual int OnMiddleButton(int a, int b);
    virtual int OnKey(int scanCode, int down);

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    UIElementKind GetKind() const { return kind_; }
    bool IsDead() const { return dead_; }
    void SetDead(bool dead) { dead_ = dead; }
    UICanvas* GetCanvas() const { return canvas_; }

    // One line of a word-wrapped text, its leading space already cut.
    struct WrappedLine {
        std::string text;
        bool last = false;
    };
    // Word wrap of texts and banners. A word is one character (the text's
    // first, or the space that ended the previous word) and what follows up to
    // the next space, so words after the first keep their leading space. A
    // first word wider than the limit leaves an empty first line: kept on
    // purpose, callers count it.
    static std::vector<WrappedLine> WrapWords(const FontLayer& font, const std::string& text,
                                              int limit);

protected:
    // A quad showing a UI sheet cell over the rectangle; -1 without a layer.
    static int AddCellQuad(Layer* layer, int cell, int x, int y, int w, int h);
    static void ShowCell(Layer* layer, int quad, int cell, int x, int y, int w, int h);
    static void RemoveQuad(Layer* layer, int& quad);
    // Places one line of text and records its id. Nothing is placed (or
    // recorded) for an empty line or a full layer: the font layer's refusal
    // value 0 is also a real id, so it must never be kept and removed later.
    static bool PlaceText(FontLayer* font, float x, float y, const std::string& text,
                          std::vector<int>& ids);
    static void RemoveTexts(FontLayer* font, std::vector<int>& ids);

    UICanvas* canvas_;

private:
    int id_ = 0;
    UIElementKind kind_;
    bool dead_ = false;
};
