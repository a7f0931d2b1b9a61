/*
 * Builds the shared layers from one table, which both SharedPictures and CreateSharedLayers walk,
 * so a new row gets its picture listed and its layer made. Rows with a font size go through
 * AddSharedFontLayer, the others straight to AddImageLayer. ShowHolUi later fills or empties one
 * of these layers.
 */
#include "game/LevelManager.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/ui/UICanvas.h"

// The layers every scene shares, in the group "LEVELMANAGER".

namespace {

// Each row holds name, picture, depth and font size, where 0 means a plain picture layer. The
// names must match those given to FindSharedLayer, such as "ProgressBarLayer" in the loading code,
// or the drawing there is skipped.
const LevelManager::SharedLayer kLayers[] = {
    {"ArrowLeftLayer", "./data/gfx/Anim/ArrowLeft.png", 3000, 0},
    {"ArrowForwardLayer", "./data/gfx/Anim/ArrowForward.png", 3000, 0},
    {"MagnifyingGlassAnim", "./data/gfx/Anim/Investigate.png", 3000, 0},
    {"LoadingScreenLayer", "./data/gfx/Common/Loading.png", 4000, 0},
    {"ProgressBarLayer", "./data/gfx/Common/ProgressBar.png", 4100, 0},
    {"HOLParticlesLayer", "./data/gfx/Anim/Particles.png", 5000, 0},
    {"IndicatorParticlesLayer", "./data/gfx/Anim/Sparkle.png", 2010, 0},
    {"AdventureHintLayer", "./data/gfx/Anim/AdventureHint.png", 2010, 0},
    {LevelManager::kTransitionLayer, "./data/gfx/Common/LevelTransition.png", 10000, 0},
    {"WrongClickAnimationLayer", "./data/gfx/Anim/WrongClick.png", 1000, 0},
    {"ObjectFoundAnimationLayer", "./data/gfx/Anim/ObjectFoundAnimation.png", 1900, 0},
    {"WelldoneAnimationLayer1", "./data/gfx/Anim/Well.png", 2500, 0},
    {"WelldoneAnimationLayer2", "./data/gfx/Anim/Done.png", 2500, 0},
    {"HOLUI", "./data/gfx/Common/HOLUI.png", 1000, 0},
    {"TutorialLayer", "./data/gfx/Common/Tutorial.png", 1998, 0},
    {"TutorialLayer2", "./data/gfx/Common/Tutorial2.png", 1998, 0},
    {"SmallFont", "./data/gfx/Common/Fonts/SmallFont.png", 2900, 384},
    {"HintList", "./data/gfx/Common/HintList.png", 1900, 0},
    {"SubtitleLayer", "./data/gfx/Common/Fonts/ClueFont.png", 3500, 512},
    {"VideoBars", "./data/gfx/Common/VideoBars.png", 3102, 0},
};

}  // namespace

std::vector<std::string> LevelManager::SharedPictures() {
    std::vector<std::string> paths;
    for (const SharedLayer& layer : kLayers) paths.emplace_back(layer.image);
    // The skip canvas's sheet, its font (listed again: a batch hands a
    // picture out as often as it is listed) and its message banner.
    paths.emplace_back(kSkipCanvasImage);
    paths.emplace_back(UICanvas::kFontImage);
    paths.emplace_back(UICanvas::kMessageImage);
    return paths;
}

void LevelManager::CreateSharedLayers() {
    if (!layers_) return;
    for (const SharedLayer& layer : kLayers) {
        if (layer.fontSize > 0) {
            AddSharedFontLayer(layer);
            continue;
        }
        layers_->AddImageLayer(kGroup, layer.name, layer.image);
        layers_->SetLayerDepth(kGroup, layer.name, layer.depth);
    }
}

// Relies on CreateSharedLayers having checked layers_. The depth is set only when the layer was
// added, which a result of 0 tells.
void LevelManager::AddSharedFontLayer(const SharedLayer& layer) {
    if (layers_->AddFontLayer(kGroup, layer.name, layer.image, layer.fontSize, layer.fontSize) == 0) {
        layers_->SetLayerDepth(kGroup, layer.name, layer.depth);
    }
}

void LevelManager::ShowHolUi(bool show) {
    Layer* layer = FindSharedLayer("HOLUI");
    if (!layer) return;
    // Clearing first keeps repeated calls from piling up quads, and is all that hiding needs.
    layer->ClearQuads();
    // A strip along the bottom: 640 / 768 is 0.8333, so the picture's lowest sixth lands on the
    // screen's lowest sixth, 128 units high.
    if (show) layer->AddQuad(0, 640, 1024, 768, 0, 0.8333f, 1, 1, 0);
}
