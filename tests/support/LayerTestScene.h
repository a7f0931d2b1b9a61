#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/ScratchFolder.h"

class Layer;
class LayerManager;

// A layer manager on an offscreen window of a chosen client size and device
// kind, with a manual clock (so lost-device waits do not really sleep), a
// scratch folder for the pictures, and optional desktop-mode and work-area
// overrides. Everything is undone when the scene goes.
class LayerTestScene {
public:
    enum class Device { Hardware, Software };

    struct Options {
        Device device = Device::Software;
        int clientWidth = 1024;
        int clientHeight = 768;
        bool fullScreen = false;
        bool desktopResolution = false;
        int desktopWidth = 0;  // 0: the real desktop
        int desktopHeight = 0;
        // The display modes the system offers, in place of SDL's list.
        bool overrideModes = false;
        std::vector<DisplaySize> modes;
        // The software device's compositor, no wider than this.
        CompositorWidth compositorWidth = CompositorWidth::Widest;
        // The frame the window manager says it drew once the window is shown
        // (left, right, top, bottom); none while all are 0. Forgotten again
        // when the scene goes.
        int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
    };

    explicit LayerTestScene(const Options& options);
    ~LayerTestScene();
    LayerTestScene(const LayerTestScene&) = delete;
    LayerTestScene& operator=(const LayerTestScene&) = delete;

    // False when the window or the asked device could not be made (no
    // accelerated renderer for Hardware); the reason is in Problem().
    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    Window& GetWindow() { return *window_; }
    LayerManager& Manager() { return *manager_; }
    ManualClock& GetClock() { return clock_; }
    const ScratchFolder& Folder() const { return folder_; }

    // Writes the picture as a PNG into the scratch folder; returns its path.
    std::string WritePicture(const std::string& name, const Image& image) const;
    // AddImageLayer of a picture written first; the layer, or null.
    Layer* AddPictureLayer(const std::string& group, const std::string& name,
                                 const Image& image);
    // Pumps the window's queue, then one frame: begin, draw, end, present.
    void Frame();
    // The last presented back buffer.
    bool Capture(Image& out);

    static Image Solid(int width, int height, uint32_t argb);
    // Columns [0, width / 2) of one colour, the rest of another.
    static Image Halves(int width, int height, uint32_t leftArgb, uint32_t rightArgb);
    static uint32_t PixelAt(const Image& image, int x, int y);
    // Largest difference of the colour channels (alpha ignored).
    static int ColourDistance(uint32_t a, uint32_t b);

private:
    ScratchFolder folder_;
    ManualClock clock_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<LayerManager> manager_;
    std::string problem_;
    bool desktopOverridden_ = false;
    bool modesOverridden_ = false;
    bool frameSaid_ = false;
};
