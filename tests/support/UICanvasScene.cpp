/*
 * Sets up the canvas's surroundings step by step, stopping at the first failure with its reason in
 * problem_. The folder is entered before the pictures are written because their paths are
 * relative. A failed setup leaves mouse_ null, so PointerAt needs Ready() to be true.
 */
#include "tests/support/UICanvasScene.h"

#include <unistd.h>

#include "engine/Mouse.h"
#include "platform/Window.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/ImageWriter.h"

UICanvasScene::UICanvasScene(const Image& sheet, const Image& banner)
    : layers_(std::make_unique<LayerTestScene>(LayerTestScene::Options{})) {
    if (!layers_->Ready()) {
        problem_ = layers_->Problem();
        return;
    }
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir(layers_->Folder().Path().c_str()) != 0) {
        problem_ = "cannot enter " + layers_->Folder().Path();
        return;
    }
    // Set only once the folder has been entered, so an empty oldDir_ tells the destructor there is
    // nothing to go back to.
    oldDir_ = old;
    const struct {
        const char* path;
        Image image;
    } pictures[] = {
        {"data/gfx/Common/UI/LevelUI.png", sheet},
        {"data/gfx/Common/UI/MessageUI.png", banner},
        {"data/gfx/Common/Fonts/ClueFont.png", DemoFontSection::DrawSheet(512, 512, 0xFFFFFFFFu, 0).GetImage()},
    };
    for (const auto& picture : pictures) {
        if (!ImageWriter::WriteFile(picture.path, ImageWriter::EncodePng(picture.image))) {
            problem_ = std::string("cannot write ") + picture.path;
            return;
        }
    }
    mouse_ = std::make_unique<Mouse>(layers_->GetWindow(), false, false);
    mouse_->SetScale(1.0f);
}

UICanvasScene::~UICanvasScene() {
    // The mouse was built on the window from layers_, so it goes before layers_ does.
    mouse_.reset();
    if (!oldDir_.empty() && chdir(oldDir_.c_str()) != 0) {
        // Nothing to go back to; the scratch folder goes anyway.
    }
    layers_.reset();
}

const Mouse& UICanvasScene::PointerAt(int x, int y) {
    layers_->GetWindow().InjectPointer(x, y);
    WindowMessage message;
    // Empties the queue, dropping the messages, before the mouse is updated.
    while (layers_->GetWindow().PeekMessage(message)) {
    }
    mouse_->Update();
    return *mouse_;
}
