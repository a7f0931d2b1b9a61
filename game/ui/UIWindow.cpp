/*
 * Shows one panel quad on the canvas's sprite layer, plays a sound when created, and raises the
 * quad's alpha with each update until it is full. The destructor takes the quad away.
 */
#include "game/ui/UIWindow.h"

#include <algorithm>

#include "engine/Layer.h"
#include "game/Game.h"
#include "game/ui/UICanvas.h"

namespace {

// Matching is exact and case-sensitive; other styles fall back to cell 0.
int PanelCell(const std::string& style) {
    if (style == "SMALL") return 26;
    if (style == "MEDIUM") return 27;
    if (style == "LARGE") return 28;
    return 0;
}

}  // namespace

UIWindow::UIWindow(UICanvas* canvas, int x, int y, int w, int h, int /*reserved*/,
                   const std::string& style)
    : UIElement(canvas, UIElementKind::Window) {
    panelQuad_ = AddCellQuad(canvas_->GetSpriteLayer(), PanelCell(style), x, y, w, h);
    Game::Instance()->PlayUISound(3);
}

UIWindow::~UIWindow() { RemoveQuad(canvas_->GetSpriteLayer(), panelQuad_); }

int UIWindow::Update(float dt) {
    if (fade_ < 1.0f) {
        // At dt 1 the fade takes about 25 updates; the cap keeps a large dt from passing 1.
        fade_ = std::min(fade_ + kFadeStep * dt, 1.0f);
        if (Layer* sprites = canvas_->GetSpriteLayer(); sprites != nullptr && panelQuad_ >= 0) {
            sprites->SetQuadAlpha(panelQuad_, fade_);
        }
    }
    return 0;
}
