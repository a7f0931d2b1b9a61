#pragma once

#include <string>

// Names on stderr a file the game refuses, with what is wrong with it: once a
// run for each file, so a picture refused at every visit of its scene fills
// no terminal. A file is known by where it lies on disk, however the data
// spelt its path. Safe on any thread (pictures decode on worker threads).
class RefusedFiles {
public:
    // "morvalene: refused PATH: WHAT", the path as found on disk; nothing when
    // that file was named before.
    static void Report(const std::string& path, const std::string& what);
};
