#include "engine/Keyboard.h"

#include <cstring>

Keyboard::Keyboard(Window& window) : window_(window) {
    BuildKeyCharacters();
    ready_ = Init() == 0;
}

int Keyboard::Init() {
    ready_ = true;
    // Records the keys held at start-up; no callback is set yet.
    Update();
    return 0;
}

void Keyboard::BuildKeyCharacters() {
    characters_.fill('.');
    struct Run {
        int firstCode;
        const char* characters;
    };
    // Runs of consecutive scan codes on the PC keyboard rows.
    static constexpr Run kRuns[] = {
        {2, "1234567890"}, {16, "qwertyuiop"}, {30, "asdfghjkl"}, {44, "zxcvbnm"}, {57, " "},
    };
    for (const Run& run : kRuns) {
        const std::size_t count = std::strlen(run.characters);
        for (std::size_t i = 0; i < count; ++i) {
            characters_[static_cast<std::size_t>(run.firstCode) + i] = run.characters[i];
        }
    }
}

int Keyboard::Update() {
    if (!ready_) {
        return 0;
    }
    std::array<uint8_t, 256> state{};
    if (!window_.Input().ReadKeyboard(state.data())) {
        return 0;
    }
    // Stored first, so that a handler reads this poll's keys: a letter typed
    // with Shift within one frame sees the Shift, whatever its scan code.
    const std::array<uint8_t, 256> previous = state_;
    state_ = state;
    for (std::size_t code = 0; code < state.size(); ++code) {
        if ((state[code] & 0x80) != (previous[code] & 0x80) && onKey_) {
            onKey_(static_cast<int>(code), state[code] >> 7);
        }
    }
    return 0;
}

int Keyboard::IsKeyDown(unsigned scanCode) const {
    if (scanCode > 255) {
        return 0;
    }
    return state_[scanCode] & 0x80;
}

char Keyboard::GetKeyCharacter(unsigned scanCode) const {
    return scanCode > 255 ? '.' : characters_[scanCode];
}
