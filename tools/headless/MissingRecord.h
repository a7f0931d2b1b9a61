#pragma once

#include <mutex>
#include <set>
#include <string>

// What a run looked for and lacked: files by the path the game asked for
// (backslashes as slashes),
// and texts the string bank has no value for. Each is listed once, sorted,
// so that two runs of one script give the same list. Files may be noted from
// the picture decoders' threads.
class MissingRecord {
public:
    // Files below ownFolder (the player's saves, whose temporary and first
    // files are probed on purpose) are not the game folder's and are left out.
    explicit MissingRecord(std::string ownFolder);

    void NoteFile(const std::string& path);
    void NoteKey(const std::string& key);

    // "file PATH" lines, then "key TEXT" lines.
    std::string Text() const;

private:
    std::string ownFolder_;
    mutable std::mutex mutex_;
    std::set<std::string> files_;
    std::set<std::string> keys_;
};
