/*
 * Spreads the entries of a picture batch over worker threads through one queue guarded by mutex_.
 * Decode queues a job for each entry and returns at once; each worker takes the oldest job and
 * decodes it outside the lock, so workers run side by side.
 */
#include "platform/DecodePool.h"

#include <algorithm>
#include <system_error>

int DecodePool::ThreadsForCores(unsigned cores) {
    // 0 cores, meaning unknown, also gives one worker; 4 give 3 and 16 give 8.
    if (cores <= 1) return 1;
    return static_cast<int>(std::min<unsigned>(cores - 1, kMaxThreads));
}

DecodePool::DecodePool(int threads) {
    threads = std::clamp(threads, 0, kMaxThreads);
    threads_.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

DecodePool::~DecodePool() {
    // All are asked to stop before any is joined, so they wind down together; clear then joins
    // them.
    for (std::jthread& thread : threads_) thread.request_stop();
    threads_.clear();
}

std::shared_ptr<PictureBatch> DecodePool::Decode(const std::vector<std::string>& paths) {
    auto batch = std::make_shared<PictureBatch>(paths);
    if (batch->GetEntryCount() == 0 || threads_.empty()) return batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < batch->GetEntryCount(); ++i) queue_.push_back(Job{batch, i});
    }
    // One worker woken a picture: a small batch leaves the others asleep.
    for (size_t i = 0; i < batch->GetEntryCount(); ++i) wake_.notify_one();
    return batch;
}

void DecodePool::Work(std::stop_token stop) {
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            if (stop.stop_requested()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The queue holds batches weakly, so the lock keeps this one alive just while its entry is
        // decoded.
        if (std::shared_ptr<PictureBatch> batch = job.batch.lock()) batch->DecodeEntry(job.index);
    }
}
