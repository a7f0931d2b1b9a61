#pragma once

#include <string>
#include <vector>

// The runner's input script: one event a line, "FRAME move X Y",
// "FRAME press left|right", "FRAME release left|right",
// "FRAME key SCANCODE down|up", frames never going back. Blank lines and
// lines starting with '#' are skipped.
struct InputEvent {
    enum class Type { Move, Button, Key };
    int frame = 0;
    Type type = Type::Move;
    int x = 0;
    int y = 0;
    int button = 0;  // 0 left, 1 right
    int scanCode = 0;
    bool down = false;
};

class InputScript {
public:
    // False with the line number and reason in error.
    static bool Parse(const std::string& text, std::vector<InputEvent>& out, std::string& error);
};
