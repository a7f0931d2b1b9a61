/*
 * Keeps a test from hanging on named pipes: a thread waits for the time limit and, if Finish has
 * not been called by then, keeps opening the pipes to release blocked opens. Finish ends the
 * thread and returns false if that release began.
 */
#include "tests/support/FifoWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

FifoWatch::FifoWatch(std::vector<std::string> fifos, std::chrono::milliseconds limit)
    : fifos_(std::move(fifos)), limit_(limit) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Writing to a pipe whose reader has gone would otherwise end the process; the old handling is
    // put back in Finish.
    sigaction(SIGPIPE, &ignore, &oldPipe_);
    thread_ = std::thread([this] { Watch(); });
}

FifoWatch::~FifoWatch() { Finish(); }

bool FifoWatch::Finish() {
    // Makes a second call, such as the destructor's, skip the shutdown.
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        sigaction(SIGPIPE, &oldPipe_, nullptr);
    }
    return !released_;
}

void FifoWatch::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, limit_, [this] { return done_; })) return;
    released_ = true;
    while (!done_) {
        // Read and write at once: never waits, and counts as the other end
        // for a reader or a writer waiting in its open.
        for (const std::string& fifo : fifos_) {
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        // Waiting gives up the mutex, which lets Finish set done_.
        wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
}

bool FifoWatch::Make(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // mkfifo fails if the path already exists.
    std::filesystem::remove(path, ec);
    return ::mkfifo(path.c_str(), 0644) == 0;
}
