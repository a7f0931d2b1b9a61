#pragma once

#include <cstdint>
#include <functional>

#include "platform/Window.h"

// The system mouse, polled once a frame: motion is reported as a change of
// the logical position, and the two buttons as presses and releases. The
// position comes from the system pointer mapped back to the 1024 x 768
// logical screen with the layer manager's scale and letterbox offsets, so it
// matches where quads are drawn.
class Mouse {
public:
    using MoveCallback = std::function<void(int dx, int dy)>;
    using ButtonCallback = std::function<void(int pressed)>;

    // What the pointer mapping needs besides the pointer itself.
    struct Mapping {
        bool fullScreen = false;
        float scale = 1.0f;
        int offsetX = 0;
        int offsetY = 0;
    };

    Mouse(Window& window, bool fullScreen, bool desktopResolution);
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    // 0 when the device is set up (it then records the starting position and
    // buttons), else -1.
    int Init();
    // 0, or -1 when there is no device or its state cannot be read (no
    // callbacks then; the next poll tries again).
    int Update();
    bool IsReady() const { return ready_; }

    int GetX() const { return x_; }
    int GetY() const { return y_; }

    void SetMoveCallback(MoveCallback callback) { onMove_ = std::move(callback); }
    void SetLeftButtonCallback(ButtonCallback callback) { onLeft_ = std::move(callback); }
    void SetRightButtonCallback(ButtonCallback callback) { onRight_ = std::move(callback); }

    void SetDisplayMode(bool fullScreen, bool desktopResolution) {
        mapping_.fullScreen = fullScreen;
        desktopResolution_ = desktopResolution;
    }
    void SetScale(float scale) { mapping_.scale = scale; }
    void SetOffset(int x, int y) {
        mapping_.offsetX = x;
        mapping_.offsetY = y;
    }
    const Mapping& GetMapping() const { return mapping_; }
    bool IsDesktopResolution() const { return desktopResolution_; }
    // Stored only; the mapping does not use it.
    void SetWindowSize(int width, int height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }
    int GetWindowWidth() const { return windowWidth_; }
    int GetWindowHeight() const { return windowHeight_; }

    // Screen pixels -> logical pixels, truncated toward zero in single
    // precision. Windowed, the pointer is taken relative to the client area
    // found from the outer rectangle and the frame sizes; positions off the
    // logical screen are passed on as they are.
    static void ToLogical(const Mapping& mapping, int cursorX, int cursorY,
                          const WindowRect& windowRect, const FrameMetrics& frame, int& x,
                          int& y);

private:
    Window& window_;
    bool ready_ = false;
    bool hasPrevious_ = true;
    bool desktopResolution_;
    Mapping mapping_;
    int x_ = 0;
    int y_ = 0;
    uint8_t buttons_[8] = {};
    MoveCallback onMove_;
    ButtonCallback onLeft_;
    ButtonCallback onRight_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
};
