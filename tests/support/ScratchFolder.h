#pragma once

#include <map>
#include <string>

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it when
// the object goes (kept when MORVALENE_KEEP_SCRATCH is 1).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes bytes to a file below the folder, creating parent folders.
    bool Write(const std::string& relative, const std::string& bytes) const;
    // The file's bytes, or "<missing>" when it cannot be read.
    std::string Read(const std::string& relative) const;
    // Every entry below the folder (or below relative in it), named by its
    // path from there, with what it holds: a file's bytes, "<folder>",
    // "<link to TARGET>", "<fifo>", "<socket>" or "<device>". Links are
    // not followed, so what a link names is listed where it lies.
    std::map<std::string, std::string> Entries(const std::string& relative = "") const;

private:
    std::string path_;
};
