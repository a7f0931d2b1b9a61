#pragma once

#include <string>

// A small tmpfs mounted over a folder for the length of a test, to show a full
// disk or a read-only file system (root ignores permission bits, not these).
// Needs the right to mount; IsMounted says whether it worked.
class TinyMount {
public:
    TinyMount(const std::string& folder, size_t bytes);
    ~TinyMount();
    TinyMount(const TinyMount&) = delete;
    TinyMount& operator=(const TinyMount&) = delete;

    bool IsMounted() const { return mounted_; }
    bool MakeReadOnly();

private:
    std::string folder_;
    size_t bytes_;
    bool mounted_ = false;
};
