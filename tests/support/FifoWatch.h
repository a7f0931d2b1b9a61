#pragma once

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Lets a test of code that must never wait on a FIFO fail instead of hang.
// Made before the call; once the limit has passed without Finish, the FIFOs'
// other ends are opened and closed again, over and over, which lets a
// blocked open go on (SIGPIPE is ignored meanwhile, so a writer let go that
// way gets an error, not the signal).
class FifoWatch {
public:
    FifoWatch(std::vector<std::string> fifos, std::chrono::milliseconds limit);
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // The call has returned: true when it did so within the limit, without
    // being let go.
    bool Finish();

    // A FIFO in place of whatever is at path (parent folders made); false
    // when it cannot be made.
    static bool Make(const std::string& path);

private:
    void Watch();

    std::vector<std::string> fifos_;
    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool released_ = false;
    struct sigaction oldPipe_ {};
    std::thread thread_;
};
