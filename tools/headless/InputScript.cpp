#include "tools/headless/InputScript.h"

#include <sstream>

bool InputScript::Parse(const std::string& text, std::vector<InputEvent>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int lastFrame = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string what;
        InputEvent e;
        if (!(in >> e.frame)) {
            std::istringstream probe(line);
            std::string first;
            if (!(probe >> first) || first[0] == '#') continue;
            error = "line " + std::to_string(number) + ": no frame number";
            return false;
        }
        in >> what;
        bool ok = true;
        if (what == "move") {
            e.type = InputEvent::Type::Move;
            ok = static_cast<bool>(in >> e.x >> e.y);
        } else if (what == "press" || what == "release") {
            std::string b;
            e.type = InputEvent::Type::Button;
            e.down = what == "press";
            ok = static_cast<bool>(in >> b) && (b == "left" || b == "right");
            e.button = b == "right" ? 1 : 0;
        } else if (what == "key") {
            std::string state;
            e.type = InputEvent::Type::Key;
            ok = static_cast<bool>(in >> e.scanCode >> state) && (state == "down" || state == "up") &&
                 e.scanCode > 0 && e.scanCode < 256;
            e.down = state == "down";
        } else {
            ok = false;
        }
        std::string extra;
        if (!ok || e.frame < 0 || (in >> extra)) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        // Events are applied in the script's order as their frames come.
        if (e.frame < lastFrame) {
            error = "line " + std::to_string(number) + ": frame " + std::to_string(e.frame) +
                    " is earlier than frame " + std::to_string(lastFrame) + " before it: \"" + line + "\"";
            return false;
        }
        lastFrame = e.frame;
        out.push_back(e);
    }
    return true;
}
