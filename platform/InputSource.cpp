/*
 * Turns input events pushed by the window into state that is polled. The On handlers set what is
 * held now and also gather what has happened since the last read. The two readers merge both and
 * clear the gathered part, so a second read straight after finds no motion and no taps, while held
 * keys and buttons still read down.
 */
#include "platform/InputSource.h"

#include <cstring>

bool InputSource::ReadMouse(int& dx, int& dy, uint8_t buttons[8]) {
    dx = motionX_;
    dy = motionY_;
    motionX_ = 0;
    motionY_ = 0;
    for (int i = 0; i < 8; ++i) {
        buttons[i] = buttons_[i] | pressedButtons_[i];
    }
    std::memset(pressedButtons_, 0, sizeof(pressedButtons_));
    return true;
}

bool InputSource::ReadKeyboard(uint8_t state[256]) {
    // state is left unwritten here, and so are the gathered presses: check the result before using
    // the bytes.
    if (!focused_) {
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        state[i] = keys_[i] | pressedKeys_[i];
    }
    std::memset(pressedKeys_, 0, sizeof(pressedKeys_));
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
        if (down) {
            pressedButtons_[index] = 0x80;
        }
    }
}

void InputSource::OnKey(int scanCode, bool down) {
    // Scan code 0 is dropped too, so keys_[0] stays 0.
    if (scanCode > 0 && scanCode < 256) {
        keys_[scanCode] = down ? 0x80 : 0;
        if (down) {
            pressedKeys_[scanCode] = 0x80;
        }
    }
}

void InputSource::OnFocus(bool focused) {
    focused_ = focused;
    // No key releases arrive while another window has the keyboard, so a key
    // held when focus went would stay down for ever.
    if (!focused) {
        std::memset(keys_, 0, sizeof(keys_));
        std::memset(pressedKeys_, 0, sizeof(pressedKeys_));
    }
}
