// Path resolution and the safe-name check over a small tree of mixed-case
// names, made once at start in a temporary folder that becomes the working
// directory.
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"

namespace {

std::string g_root;

// Makes an empty file under g_root with its parent folders: "data/gfx/logoBackground.jpg" first
// makes data, then data/gfx. The search starts past the root's own slash, and mkdir failing on a
// folder that already exists is ignored.
void Touch(const std::string& relative) {
    std::string full = g_root + "/" + relative;
    for (size_t pos = g_root.size() + 1; (pos = full.find('/', pos)) != std::string::npos; ++pos) {
        ::mkdir(full.substr(0, pos).c_str(), 0755);
    }
    if (FILE* f = std::fopen(full.c_str(), "wb")) std::fclose(f);
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Folds ASCII letters only; other bytes, slashes included, must be equal.
bool SameWithoutCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// Returning 0 keeps nftw walking even when an entry could not be removed.
int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    std::remove(path);
    return 0;
}

// FTW_DEPTH visits a folder after its contents, since remove fails on a folder that is not empty;
// FTW_PHYS keeps the walk from following symbolic links.
void RemoveTree() { ::nftw(g_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string Slashed(std::string s) {
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/fuzz_path-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    g_root = pattern;
    // Puzzles and puzzles differ only in case, giving resolution two candidate folders for one
    // spelling.
    for (const char* f : {"data/gfx/logoBackground.jpg", "data/Puzzles/Ring.lvl", "data/puzzles/Lower.lvl",
                          "data/sfx/Common/Click.ogg", "data/Profiles/7719380.plf", "plain"}) {
        Touch(f);
    }
    if (::chdir(g_root.c_str()) != 0) std::abort();
    std::atexit(RemoveTree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Absolute inputs stay inside the tree.
    std::string path = input;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) path = g_root + path;
    std::string resolved = FileSystem::Resolve(path);
    // Resolution only changes the case of letters and the kind of slash.
    if (!SameWithoutCase(resolved, Slashed(path))) std::abort();
    if (resolved.find('\\') != std::string::npos) std::abort();
    // A resolved path must resolve to itself.
    if (FileSystem::Resolve(resolved) != resolved) std::abort();

    if (FileSystem::IsSafeRelativeName(input)) {
        std::string s = Slashed(input);
        // Setting bit 0x20 folds upper case to lower, so "C:" and "c:" both count as a drive.
        bool drive = s.size() >= 2 && s[1] == ':' && (s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z';
        if (s.empty() || s[0] == '/' || drive) std::abort();
        for (size_t pos = 0;;) {
            size_t slash = s.find('/', pos);
            // Compares whole components: "a/../b" aborts here, while "a..b" passes. The last
            // component has no slash after it and is taken to the end.
            if (s.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos) == "..") std::abort();
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
    }
    return 0;
}
