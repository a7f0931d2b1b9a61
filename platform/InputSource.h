#pragma once

#include <cstdint>

// The system mouse and keyboard as polled devices: button and key bytes
// (bit 7 = down), mouse motion accumulated between reads, the pointer in
// window client pixels. A press released again before the next read (a tap)
// reads as down once, so that it is not lost between two polls. The window feeds it from its event queue; the
// headless runner and tests inject events through Window so that they take
// the same path as real ones.
class InputSource {
public:
    // Motion since the previous read and the 8 button bytes (0 left, 1 right).
    // False when there is no mouse.
    bool ReadMouse(int& dx, int& dy, uint8_t buttons[8]);
    // The 256 key bytes indexed by keyboard scan code (PC set 1: Escape 1,
    // '1' 2 ... Enter 28, left Shift 42, right Shift 54, Space 57). False
    // while the window has no input focus (a foreground-only device).
    bool ReadKeyboard(uint8_t state[256]);
    bool IsCapsLockOn() const { return capsLock_; }
    int PointerX() const { return pointerX_; }
    int PointerY() const { return pointerY_; }

    // Fed by the window.
    void OnPointer(int x, int y);
    void OnMotion(int dx, int dy);
    void OnButton(int index, bool down);
    void OnKey(int scanCode, bool down);
    void OnFocus(bool focused);
    void SetCapsLock(bool on) { capsLock_ = on; }

private:
    int motionX_ = 0;
    int motionY_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    uint8_t buttons_[8] = {};
    uint8_t keys_[256] = {};
    // Pressed since the last read: a tap released before it still reads down.
    uint8_t pressedButtons_[8] = {};
    uint8_t pressedKeys_[256] = {};
    bool focused_ = true;
    bool capsLock_ = false;
};
