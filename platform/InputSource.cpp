#include "platform/InputSource.h"

#include <cstring>

bool InputSource::ReadMouse(int& dx, int& dy, uint8_t buttons[8]) {
    dx = motionX_;
    dy = motionY_;
    motionX_ = 0;
    motionY_ = 0;
    std::memcpy(buttons, buttons_, sizeof(buttons_));
    return true;
}

bool InputSource::ReadKeyboard(uint8_t state[256]) {
    if (!focused_) {
        return false;
    }
    std::memcpy(state, keys_, sizeof(keys_));
    return true;
}

void InputSource::OnPointer(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
}

void InputSource::OnMotion(int dx, int dy) {
    motionX_ += dx;
    motionY_ += dy;
}

void InputSource::OnButton(int index, bool down) {
    if (index >= 0 && index < 8) {
        buttons_[index] = down ? 0x80 : 0;
    }
}

void InputSource::OnKey(int scanCode, bool down) {
    if (scanCode > 0 && scanCode < 256) {
        keys_[scanCode] = down ? 0x80 : 0;
    }
}

void InputSource::OnFocus(bool focused) {
    focused_ = focused;
    // No key releases arrive while another window has the keyboard, so a key
    // held when focus went would stay down for ever.
    if (!focused) {
        std::memset(keys_, 0, sizeof(keys_));
    }
}
