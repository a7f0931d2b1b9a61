#pragma once

#include <string>

// Counts how often one file is opened from now on (through inotify), so a
// test can tell how many times the game read it. Each open is queued by the
// kernel as it happens: the count is complete once the call returned.
class FileOpenCount {
public:
    explicit FileOpenCount(const std::string& path);
    ~FileOpenCount();
    FileOpenCount(const FileOpenCount&) = delete;
    FileOpenCount& operator=(const FileOpenCount&) = delete;

    // False when the file could not be watched (it is missing).
    bool Watching() const { return watch_ >= 0; }
    // Opens since it was made.
    int Opens();

private:
    int fd_ = -1;
    int watch_ = -1;
    int opens_ = 0;
};
