#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A regular file opened without ever waiting. The open itself is
// non-blocking, so a FIFO (whose open waits for its other end) is refused
// at once, as are folders and devices; only then does the descriptor become
// an ordinary blocking one. Every file the game reads or writes goes through
// here. Paths are taken as they are on disk (no case resolution).
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Not open when the path is missing or is not a regular file.
    static RegularFile OpenForReading(const std::string& path);
    // A new regular file (mode 0644) made at the path, never reached through
    // a link: anything standing there already, also a link that leads
    // nowhere, refuses it and stays as it is.
    static RegularFile CreateNew(const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Why the open refused, as an errno value: that of the failing call,
    // EISDIR for a folder and EINVAL for any other kind that is not a
    // regular file. 0 while open.
    int Error() const { return error_; }

    // Up to limit bytes from the current position to the end; false on a
    // read error.
    bool Read(std::vector<uint8_t>& out, size_t limit = SIZE_MAX);
    // Closes it; false when the close reports an error.
    bool Close();

private:
    static RegularFile Open(const std::string& path, int flags);
    static RegularFile Refused(int error);
    explicit RegularFile(int fd) : fd_(fd) {}

    int fd_ = -1;
    int error_ = 0;
};
