#include "game/ChapterFile.h"

#include <algorithm>
#include <cctype>

#include "platform/FileSystem.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool ChapterFile::Read(const std::string& path, ChapterFile& out) {
    if (!FileSystem::IsSafeRelativeName(path)) return false;
    std::string text;
    return FileSystem::ReadText(path, text) && Parse(text, out);
}

bool ChapterFile::Parse(const std::string& text, ChapterFile& out) {
    ChapterFile file;
    int tokens = 0;
    size_t at = 0;
    bool trailingSpace = false;
    while (true) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size()) break;
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) ++at;
        if (at - start > kTokenCapacity) return false;
        const std::string token = text.substr(start, at - start);
        // The three names never hold a control byte: binary garbage is no
        // chapter file, and would otherwise load a scene that does not exist.
        if (tokens < 3 && std::any_of(token.begin(), token.end(), IsControl)) return false;
        if (tokens == 0) {
            file.name = token;
        } else if (tokens == 1) {
            file.video = token;
        } else if (tokens == 2) {
            file.firstScene = token;
        }
        ++tokens;
        trailingSpace = at < text.size();
    }
    if (tokens < 3) return false;
    // The original counted one more read attempt when the last token was
    // followed by anything: the final blank is a step of its own.
    file.stepCount = tokens - 3 + (trailingSpace ? 1 : 0);
    out = std::move(file);
    return true;
}
