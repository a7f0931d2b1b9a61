#pragma once

#include <functional>
#include <string>
#include <vector>

// What the game said on stderr about the files it refused.
class RefusalLines {
public:
    // stderr, captured while run ran.
    static std::string During(const std::function<void()>& run);
    // The lines of said that name path as refused ("morvalene: refused PATH: ...").
    static std::vector<std::string> For(const std::string& said, const std::string& path);
    // Every refusal line of said.
    static std::vector<std::string> All(const std::string& said);
};
