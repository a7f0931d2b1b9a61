/*
 * Sets up a window and a layer manager without the Game, so that tests can draw layers and compare
 * the pixels. The constructor replaces process-wide settings (clock source, desktop and display
 * modes) before it makes the window and then the device, and records the first obstacle in
 * problem_. The destructor undoes just the settings that were changed. A test adds picture layers,
 * runs Frame and reads the result with Capture; these use manager_ unchecked, so the constructor
 * must have got as far as making it. The static helpers make test images and measure colours.
 */
#include "tests/support/LayerTestScene.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "platform/SoftwareRenderDevice.h"
#include "tools/demodata/ImageWriter.h"

namespace {

// Sets or clears SDL_RENDER_DRIVER for the device creation only.
class ScopedRenderDriver {
public:
    explicit ScopedRenderDriver(const char* value) {
        if (const char* old = std::getenv("SDL_RENDER_DRIVER")) {
            // The value is copied because the pointer from getenv may no longer hold after setenv.
            // An empty old_ means the variable was not set, which the destructor restores by
            // unsetting it.
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv("SDL_RENDER_DRIVER", value, 1);
        } else {
            ::unsetenv("SDL_RENDER_DRIVER");
        }
    }
    ~ScopedRenderDriver() {
        if (old_) {
            ::setenv("SDL_RENDER_DRIVER", old_->c_str(), 1);
        } else {
            ::unsetenv("SDL_RENDER_DRIVER");
        }
    }

private:
    std::optional<std::string> old_;
};

}  // namespace

LayerTestScene::LayerTestScene(const Options& options) {
    Clock::SetSource(&clock_);
    if (options.desktopWidth > 0 && options.desktopHeight > 0) {
        Window::SetDesktopModeOverride(options.desktopWidth, options.desktopHeight);
        desktopOverridden_ = true;
    }
    if (options.overrideModes) {
        Window::SetDisplayModesOverride(&options.modes);
        modesOverridden_ = true;
    }
    if (folder_.Path().empty()) {
        problem_ = "no scratch folder";
        return;
    }
    const FrameMetrics metrics = Window::GetFrameMetrics();
    // Create takes the outer size, so borders and caption are added to the wanted client size.
    // With borders of 3 and a caption of 20, a 1024 x 768 client needs 1030 x 794.
    window_ = Window::Create("Morvalene - Dunmarrow Town", 0, 0,
                             options.clientWidth + 2 * metrics.cxDlgFrame,
                             options.clientHeight + 2 * metrics.cyDlgFrame + metrics.cyCaption);
    if (window_ == nullptr) {
        problem_ = "the window could not be made";
        return;
    }
    const WindowRect client = window_->GetClientRect();
    // A window system may grant another size than was asked for; pixel positions would then be
    // off, so setup ends here with no layer manager.
    if (client.Width() != options.clientWidth || client.Height() != options.clientHeight) {
        problem_ = "the window's client area is " + std::to_string(client.Width()) + " x " +
                   std::to_string(client.Height());
        return;
    }
    if (options.frameLeft != 0 || options.frameRight != 0 || options.frameTop != 0 || options.frameBottom != 0) {
        window_->InjectFrameExtents(options.frameLeft, options.frameRight, options.frameTop, options.frameBottom);
        frameSaid_ = true;
    }
    {
        // The driver variable is changed for the whole process, so the block ends right after the
        // device is made and the old value returns at once.
        ScopedRenderDriver driver(options.device == Device::Software ? "software" : nullptr);
        manager_ = std::make_unique<LayerManager>(*window_, options.fullScreen,
                                                  options.desktopResolution);
    }
    if (manager_->GetDevice() == nullptr) {
        problem_ = "no render device";
    } else if (manager_->IsHardware() != (options.device == Device::Hardware)) {
        problem_ = "no accelerated renderer here";
    }
    // The cast gives null for another kind of device and for no device at all, so the limit is set
    // on the software one alone.
    if (auto* software = dynamic_cast<SoftwareRenderDevice*>(manager_->GetDevice())) {
        software->LimitCompositor(options.compositorWidth);
    }
}

LayerTestScene::~LayerTestScene() {
    // The manager was built on a reference to the window, so it has to go first.
    manager_.reset();
    window_.reset();
    // The clock source points at a member of this object and must be cleared before that member is
    // gone.
    Clock::SetSource(nullptr);
    if (desktopOverridden_) {
        Window::SetDesktopModeOverride(0, 0);
    }
    if (modesOverridden_) {
        Window::SetDisplayModesOverride(nullptr);
    }
    if (frameSaid_) {
        Window::ForgetFrameMetrics();
    }
}

std::string LayerTestScene::WritePicture(const std::string& name, const Image& image) const {
    const std::string path = folder_ / name;
    ImageWriter::WriteFile(path, ImageWriter::EncodePng(image));
    return path;
}

Layer* LayerTestScene::AddPictureLayer(const std::string& group, const std::string& name,
                                       const Image& image) {
    // The group is part of the file name, so layers of the same name in two groups do not
    // overwrite each other's picture.
    if (manager_->AddImageLayer(group, name, WritePicture(group + "_" + name + ".png", image)) !=
        0) {
        return nullptr;
    }
    return manager_->FindLayer(group, name);
}

void LayerTestScene::Frame() {
    WindowMessage message;
    // Waiting window messages are taken out before drawing starts.
    while (window_->PeekMessage(message)) {
    }
    manager_->BeginFrame();
    manager_->DrawLayers();
    manager_->EndFrame();
    manager_->Present();
}

bool LayerTestScene::Capture(Image& out) {
    RenderDevice* device = manager_->GetDevice();
    return device != nullptr && device->ReadBackBuffer(out);
}

Image LayerTestScene::Solid(int width, int height, uint32_t argb) {
    Image image;
    image.width = width;
    image.height = height;
    image.texels.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

Image LayerTestScene::Halves(int width, int height, uint32_t leftArgb, uint32_t rightArgb) {
    Image image = Solid(width, height, leftArgb);
    for (int y = 0; y < height; ++y) {
        // With an odd width the right part is the wider one: for width 5 it starts at x = 2,
        // leaving two columns on the left and three on the right.
        for (int x = width / 2; x < width; ++x) {
            image.texels[static_cast<size_t>(y) * width + x] = rightArgb;
        }
    }
    return image;
}

uint32_t LayerTestScene::PixelAt(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        // A point outside the image reads as 0, which cannot be told from a texel that is fully
        // transparent black.
        return 0;
    }
    return image.texels[static_cast<size_t>(y) * image.width + x];
}

int LayerTestScene::ColourDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    // Shifts 0, 8 and 16 cover blue, green and red; alpha is ignored. The result is the largest
    // single difference, not a sum: 0xFF102030 against 0x00142028 differs by 8, 0 and 4, which
    // gives 8.
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        worst = std::max(worst, ca > cb ? ca - cb : cb - ca);
    }
    return worst;
}
