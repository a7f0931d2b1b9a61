#pragma once

#include <memory>
#include <string>

#include "platform/Image.h"
#include "tests/support/LayerTestScene.h"

class LayerManager;
class Mouse;

// What a UI canvas needs around it in a test: a layer manager on the software
// device in a scratch game folder, which is the working directory while the
// object lives, holding the canvas's sheet, the message banner and the clue
// font; and a mouse whose logical position is the pointer's client position.
// The old working directory comes back when the object goes.
class UICanvasScene {
public:
    UICanvasScene(const Image& sheet, const Image& banner);
    ~UICanvasScene();
    UICanvasScene(const UICanvasScene&) = delete;
    UICanvasScene& operator=(const UICanvasScene&) = delete;

    // False when something could not be set up; the reason is in Problem().
    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    LayerTestScene& Layers() { return *layers_; }
    LayerManager& Manager() { return layers_->Manager(); }
    // Puts the pointer at the client position and updates the mouse from it.
    const Mouse& PointerAt(int x, int y);

private:
    std::unique_ptr<LayerTestScene> layers_;
    std::unique_ptr<Mouse> mouse_;
    std::string oldDir_;
    std::string problem_;
};
