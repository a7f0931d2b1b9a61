/*
 * Mounts a size-limited tmpfs over a folder and detaches it on destruction, but only if the mount
 * succeeded.
 */
#include "tests/support/TinyMount.h"

#include <sys/mount.h>

TinyMount::TinyMount(const std::string& folder, size_t bytes) : folder_(folder), bytes_(bytes) {
    std::string options = "size=" + std::to_string(bytes_) + ",mode=0755";
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TinyMount::~TinyMount() {
    // A lazy detach works even while files there are still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool TinyMount::MakeReadOnly() {
    if (!mounted_) return false;
    std::string options = "size=" + std::to_string(bytes_);
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}
