#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/Window.h"

// The system keyboard, polled once a frame: every key whose state changed
// since the last poll is reported by scan code (PC set 1), in ascending
// order. Also the scan-code-to-character table of the name entry.
class Keyboard {
public:
    using KeyCallback = std::function<void(int scanCode, int down)>;

    explicit Keyboard(Window& window);
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // 0 when the device is set up (it then records the starting key states).
    int Init();
    // Always 0. While the window has no focus the state cannot be read: the
    // stored state is kept and changes are reported at the next good poll.
    int Update();
    bool IsReady() const { return ready_; }

    // 0x80 when the key was down at the last poll, else 0 (also above 255).
    int IsKeyDown(unsigned scanCode) const;
    void SetKeyCallback(KeyCallback callback) { onKey_ = std::move(callback); }
    // Lower-case letters, digits and the space; '.' for every other key and
    // for codes above 255.
    char GetKeyCharacter(unsigned scanCode) const;

private:
    void BuildKeyCharacters();

    Window& window_;
    bool ready_ = false;
    std::array<uint8_t, 256> state_{};
    std::array<char, 256> characters_{};
    KeyCallback onKey_;
};
