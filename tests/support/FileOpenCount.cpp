#include "tests/support/FileOpenCount.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

FileOpenCount::FileOpenCount(const std::string& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The closes are watched too: the kernel folds equal events in a row
    // into one, and a close between two opens keeps them apart.
    if (fd_ >= 0) watch_ = ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
}

FileOpenCount::~FileOpenCount() {
    if (fd_ >= 0) ::close(fd_);
}

int FileOpenCount::Opens() {
    alignas(inotify_event) char buffer[4096];
    while (fd_ >= 0) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_OPEN) ++opens_;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    return opens_;
}
