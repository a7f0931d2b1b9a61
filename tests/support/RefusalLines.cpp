/*
 * Captures what a callback writes to stderr by pointing the descriptor at a temporary file, and
 * picks the refusal lines out of such text.
 */
#include "tests/support/RefusalLines.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

std::string RefusalLines::During(const std::function<void()>& run) {
    // Text buffered earlier goes to the real stderr, not into the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = ::dup(STDERR_FILENO);
    // The callback still runs when the capture cannot be set up, so its effects do not depend on
    // it.
    if (!capture || saved < 0 || ::dup2(::fileno(capture), STDERR_FILENO) < 0) {
        if (capture) std::fclose(capture);
        if (saved >= 0) ::close(saved);
        run();
        return "<stderr not captured>";
    }
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string said;
    // The writes left the shared file offset at the end.
    std::rewind(capture);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;) said.append(buffer, n);
    std::fclose(capture);
    return said;
}

std::vector<std::string> RefusalLines::For(const std::string& said, const std::string& path) {
    std::vector<std::string> lines;
    const std::string prefix = "morvalene: refused " + path + ": ";
    for (const std::string& line : All(said)) {
        // rfind from position 0 matches only at the line's start.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> RefusalLines::All(const std::string& said) {
    std::vector<std::string> lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("morvalene: refused ", 0) == 0) lines.push_back(line);
    }
    return lines;
}
