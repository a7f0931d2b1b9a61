#include "engine/Mouse.h"

#include "engine/Truncation.h"

#include <climits>
#include <cstring>

namespace {

// A scale of 0 (a client 0 pixels wide) maps every pixel to 0.
int Scaled(int pixels, float scale) {
    if (scale == 0.0f) return 0;
    return Truncation::TowardZero(static_cast<float>(pixels) / scale);
}

}  // namespace

Mouse::Mouse(Window& window, bool fullScreen, bool desktopResolution)
    : window_(window), desktopResolution_(desktopResolution) {
    mapping_.fullScreen = fullScreen;
    ready_ = Init() == 0;
}

int Mouse::Init() {
    ready_ = true;
    // The first poll, before any callback is set, records where the pointer
    // starts and which buttons are held.
    Update();
    return 0;
}

void Mouse::ToLogical(const Mapping& mapping, int cursorX, int cursorY,
                      const WindowRect& windowRect, const FrameMetrics& frame, int& x, int& y) {
    if (mapping.fullScreen) {
        x = Scaled(cursorX - mapping.offsetX, mapping.scale);
        y = Scaled(cursorY - mapping.offsetY, mapping.scale);
        return;
    }
    x = Scaled(cursorX - windowRect.left - frame.cxDlgFrame, mapping.scale);
    y = Scaled(cursorY - windowRect.top - frame.cyCaption - frame.cyDlgFrame, mapping.scale);
}

int Mouse::Update() {
    if (!ready_) {
        return -1;
    }
    int dx = 0;
    int dy = 0;
    uint8_t buttons[8] = {};
    if (!window_.Input().ReadMouse(dx, dy, buttons)) {
        return -1;
    }
    int cursorX = 0;
    int cursorY = 0;
    window_.GetCursorPos(cursorX, cursorY);
    int x = 0;
    int y = 0;
    const WindowRect rect = mapping_.fullScreen ? WindowRect{} : window_.GetWindowRect();
    ToLogical(mapping_, cursorX, cursorY, rect, Window::GetFrameMetrics(), x, y);

    // The poll's state is stored before any callback runs, so that every
    // handler reads where the pointer is now: a press that came with a move
    // is tested where it happened.
    const int previousX = x_;
    const int previousY = y_;
    const uint8_t previousLeft = buttons_[0];
    const uint8_t previousRight = buttons_[1];
    const bool hadPrevious = hasPrevious_;
    x_ = x;
    y_ = y;
    std::memcpy(buttons_, buttons, sizeof(buttons_));
    hasPrevious_ = true;

    // Without a scale there is no picture to move over: no delta.
    if (onMove_ && hadPrevious && mapping_.scale != 0.0f && (x != previousX || y != previousY)) {
        onMove_(x - previousX, y - previousY);
    }
    if (onLeft_ && (buttons[0] & 0x80) != (previousLeft & 0x80)) {
        onLeft_(buttons[0] >> 7);
    }
    if (onRight_ && (buttons[1] & 0x80) != (previousRight & 0x80)) {
        onRight_(buttons[1] >> 7);
    }
    return 0;
}
