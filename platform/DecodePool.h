#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/PictureBatch.h"

// A few worker threads that read and decode pictures side by side. Made
// once by its owner and joined when it goes: work still queued then is
// dropped, and the batch decodes those pictures itself when they are taken.
// Batches are handed out shared; a batch its owner has let go is skipped.
class DecodePool {
public:
    static constexpr int kMaxThreads = 8;

    // One worker for each core besides the calling thread, 1 to kMaxThreads.
    static int ThreadsForCores(unsigned cores);

    // Fewer workers when the system refuses threads; none still works, the
    // taker then decodes every picture itself.
    explicit DecodePool(int threads);
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Queues every distinct path of the list, in list order.
    std::shared_ptr<PictureBatch> Decode(const std::vector<std::string>& paths);
    int GetThreadCount() const { return static_cast<int>(threads_.size()); }

private:
    struct Job {
        std::weak_ptr<PictureBatch> batch;
        size_t index = 0;
    };

    void Work(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    // Last: the workers go before the queue they wait on.
    std::vector<std::jthread> threads_;
};
