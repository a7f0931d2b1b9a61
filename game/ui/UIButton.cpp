/*
 * Draws a button and holds back its action until a closing shine has run. The style picks the
 * sheet cells and the label position at construction; mouse moves swap the cell and start the
 * outward shine, while a press starts the inward one and marks the callback as pending. Update
 * moves the two strips, and EndShine hands the callback to the Game. The canvas must outlive the
 * button, whose destructor takes its quads and label off the canvas's layers.
 */
#include "game/ui/UIButton.h"

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/ui/UICanvas.h"

namespace {

enum class LabelPlace { Centred, Corner, None };

struct Style {
    const char* name;
    int normalCell;
    int hoveredCell;
    bool sheetQuad;
    LabelPlace label;
};

// TICK names the same cell twice, so hovering over it shows only the shine. ROUND adds no sheet
// quad, which leaves sheetQuad_ at -1.
const Style kStyles[] = {
    {"SMALL", 1, 15, true, LabelPlace::Centred},
    {"MEDIUM", 2, 16, true, LabelPlace::Centred},
    {"LARGE", 3, 17, true, LabelPlace::Centred},
    {"CLOSE", 4, 18, true, LabelPlace::Corner},
    {"ROUND", 0, 0, false, LabelPlace::Corner},
    {"TICK", 7, 7, true, LabelPlace::None},
    {"QUESTIONMARK", 8, 9, true, LabelPlace::None},
};

// Any other name is laid out like the sized buttons, with no known cell.
const Style kOtherStyle{"", 0, 0, true, LabelPlace::Centred};

const Style& FindStyle(const std::string& name) {
    for (const Style& s : kStyles) {
        if (name == s.name) {
            return s;
        }
    }
    return kOtherStyle;
}

}  // namespace

UIButton::UIButton(UICanvas* canvas, int x, int y, int w, int h, const std::string& label,
                   const std::string& style, UICallback callback, int userValue)
    : UIElement(canvas, UIElementKind::Button),
      userValue_(userValue),
      callback_(callback),
      x_(x),
      y_(y),
      w_(w),
      h_(h),
      style_(style) {
    const Style& s = FindStyle(style);
    normalCell_ = s.normalCell;
    hoveredCell_ = s.hoveredCell;
    if (s.sheetQuad) {
        sheetQuad_ = AddCellQuad(canvas_->GetSpriteLayer(), normalCell_, x_, y_, w_, h_);
    }
    FontLayer* font = canvas_->GetFontLayer();
    if (s.label == LabelPlace::Corner) {
        PlaceText(font, static_cast<float>(x_ + 33), static_cast<float>(y_ + 13), label, labelText_);
    } else if (s.label == LabelPlace::Centred && font != nullptr) {
        // With x 100, w 200 and a label 80 wide, the text starts at 100 - 5 + 60 = 155. A label
        // wider than the button makes the half difference negative and starts further left.
        const int labelWidth = font->MeasureText(label);
        PlaceText(font, static_cast<float>(x_ - 5 + (w_ - labelWidth) / 2),
                  static_cast<float>(y_ + 15), label, labelText_);
    }
}

UIButton::~UIButton() {
    Layer* sprites = canvas_->GetSpriteLayer();
    RemoveQuad(sprites, sheetQuad_);
    if (hasStrips_) {
        RemoveQuad(sprites, shineQuadLeft_);
        RemoveQuad(sprites, shineQuadRight_);
    }
    RemoveTexts(canvas_->GetFontLayer(), labelText_);
}

// Both strips lie on the centre at offset 0 and part by the same distance: with x 100 and w 200
// the centre is 190, so an offset of 30 puts their left edges at 160 and 220.
void UIButton::PlaceStrips() {
    Layer* sprites = canvas_->GetSpriteLayer();
    if (sprites == nullptr) {
        return;
    }
    const int centre = ShineCentre();
    const float top = static_cast<float>(y_);
    const float bottom = static_cast<float>(y_ + h_);
    sprites->SetQuad(shineQuadLeft_, static_cast<float>(centre) - shineOffset_, top,
                     static_cast<float>(centre + kShineWidth) - shineOffset_, bottom, kShineULeft,
                     kShineVTop, 1.0f, 1.0f, 0.0f);
    sprites->SetQuad(shineQuadRight_, static_cast<float>(centre) + shineOffset_, top,
                     static_cast<float>(centre + kShineWidth) + shineOffset_, bottom, kShineULeft,
                     kShineVTop, 1.0f, 1.0f, 0.0f);
}

void UIButton::AddStrips() {
    Layer* sprites = canvas_->GetSpriteLayer();
    // Strips of a shine that is still running are reused; a second pair would overwrite the ids
    // needed to remove the first.
    if (hasStrips_ || sprites == nullptr) {
        return;
    }
    const int centre = ShineCentre();
    const float top = static_cast<float>(y_);
    const float bottom = static_cast<float>(y_ + h_);
    shineQuadLeft_ = sprites->AddQuad(static_cast<float>(centre) - shineOffset_, top,
                                      static_cast<float>(centre + kShineWidth) - shineOffset_,
                                      bottom, kShineULeft, kShineVTop, 1.0f, 1.0f, 0.0f);
    shineQuadRight_ = sprites->AddQuad(static_cast<float>(centre) + shineOffset_, top,
                                       static_cast<float>(centre + kShineWidth) + shineOffset_,
                                       bottom, kShineULeft, kShineVTop, 1.0f, 1.0f, 0.0f);
    hasStrips_ = true;
}

void UIButton::EndShine() {
    if (hasStrips_) {
        Layer* sprites = canvas_->GetSpriteLayer();
        RemoveQuad(sprites, shineQuadLeft_);
        RemoveQuad(sprites, shineQuadRight_);
        hasStrips_ = false;
    }
    shineState_ = kShineNone;
    if (pressPending_) {
        // Cleared before the hand-over, so a press queues its callback once, whichever shine or
        // FinishPress ends it.
        pressPending_ = false;
        if (callback_ != nullptr) {
            Game::Instance()->SetPendingCallback(callback_);
        }
    }
}

void UIButton::FinishPress() {
    if (pressPending_) EndShine();
}

void UIButton::StartHoverShine() {
    shineOffset_ = 0.0f;
    shineState_ = kShineHover;
    AddStrips();
}

void UIButton::StartPressShine() {
    shineState_ = kShinePress;
    // Starts about where the hover shine ends and runs back to the centre. Pressing again
    // meanwhile restarts the run but still leaves a single pending callback.
    shineOffset_ = static_cast<float>(w_) / 3.0f;
    pressPending_ = true;
    AddStrips();
}

int UIButton::Update(float dt) {
    if (sheetQuad_ >= 0) {
        if (Layer* sprites = canvas_->GetSpriteLayer()) {
            // Disabling makes only the sheet quad transparent; the label is left as it is.
            sprites->SetQuadAlpha(sheetQuad_, enabled_ ? 1.0f : 0.0f);
        }
    }
    // The shine runs on its own clock, so a canvas whose sheet did not load
    // still queues its callbacks; only the strips need the layer.
    if (shineState_ == kShineHover) {
        shineOffset_ += 7.0f * dt;
        // With w 200 the hover shine ends once the offset passes 66. The press shine falls from
        // 66.7 at 5 per unit of dt, so its callback is queued after a little over 13 units.
        if (shineOffset_ > static_cast<float>(w_ / 3)) {
            EndShine();
        } else {
            PlaceStrips();
        }
    } else if (shineState_ == kShinePress) {
        shineOffset_ -= 5.0f * dt;
        if (shineOffset_ < 0.0f) {
            EndShine();
        } else {
            PlaceStrips();
        }
    }
    return 0;
}

bool UIButton::Inside(const Mouse& mouse) const {
    const int px = mouse.GetX();
    const int py = mouse.GetY();
    return x_ < px && px < x_ + w_ && y_ < py && py < y_ + h_;
}

int UIButton::OnMouseMove(const Mouse& mouse, int, int) {
    // The hover state stands still while disabled; the first move after enabling brings it up to
    // date.
    if (!enabled_) {
        return 0;
    }
    const bool inside = Inside(mouse);
    if (hovered_ && !inside) {
        hovered_ = false;
        ShowCell(canvas_->GetSpriteLayer(), sheetQuad_, normalCell_, x_, y_, w_, h_);
    } else if (!hovered_ && inside) {
        hovered_ = true;
        ShowCell(canvas_->GetSpriteLayer(), sheetQuad_, hoveredCell_, x_, y_, w_, h_);
        StartHoverShine();
        Game::Instance()->PlayUISound(2);
    }
    // The move is not claimed even when the button reacts, so the canvas goes on and a button the
    // pointer has just left hears of it too.
    return 0;
}

int UIButton::OnLeftButton(const Mouse& mouse, int pressed) {
    // A button without a callback does not claim the press, which then goes on to older elements.
    if (callback_ == nullptr || pressed == 0 || !Inside(mouse)) {
        return 0;
    }
    StartPressShine();
    Game::Instance()->PlayUISound(1);
    return 1;
}
