#include "game/ChapterFile.h"

#include <algorithm>
#include <cctype>

#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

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
    if (!FileSystem::ReadText(path, FileKind{"a chapter file", kMaxFileBytes}, text)) return false;
    std::string why;
    if (Parse(text, out, &why)) return true;
    RefusedFiles::Report(path, why);
    return false;
}

bool ChapterFile::Parse(const std::string& text, ChapterFile& out, std::string* why) {
    auto refuse = [why](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    ChapterFile file;
    int tokens = 0;
    size_t at = 0;
    bool trailingSpace = false;
    while (true) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size()) break;
        const size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) ++at;
        if (at - start > kTokenCapacity) {
            return refuse("word " + std::to_string(tokens + 1) + " has " + std::to_string(at - start) +
                          " characters (" + std::to_string(kTokenCapacity) + " at most)");
        }
        const std::string token = text.substr(start, at - start);
        // The three names never hold a control byte: binary garbage is no
        // chapter file, and would otherwise load a scene that does not exist.
        if (tokens < 3 && std::any_of(token.begin(), token.end(), IsControl)) {
            return refuse("a control byte in name " + std::to_string(tokens + 1));
        }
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
    if (tokens < 3) return refuse("fewer than three names (chapter, video, first scene)");
    // The original counted one more read attempt when the last token was
    // followed by anything: the final blank is a step of its own.
    file.stepCount = tokens - 3 + (trailingSpace ? 1 : 0);
    out = std::move(file);
    return true;
}
