#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Image.h"

// The pictures a construction is about to load, read and decoded ahead by
// the decoding pool's workers (DecodePool). A path listed twice is decoded
// once and handed out twice; a picture nobody takes goes with the batch.
// Taking is for one thread (the main thread); the workers fill the entries.
class PictureBatch {
public:
    enum class Take {
        NotListed,  // not in the batch, or handed out as often as listed
        Decoded,    // out holds the picture
        Failed,     // the file could not be read or decoded
    };

    explicit PictureBatch(const std::vector<std::string>& paths);
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // The picture of path: waits while a worker decodes it, and decodes it
    // on the calling thread when no worker has started it yet.
    Take TakePicture(const std::string& path, Image& out);
    // A worker's part: decodes entry index unless it was started already.
    void DecodeEntry(size_t index);
    // Distinct paths, each one entry.
    size_t GetEntryCount() const { return entries_.size(); }

private:
    enum class State { Queued, Running, Done };
    struct Entry {
        std::string path;
        int uses = 0;       // how often it was listed
        int taken = 0;      // how often it was handed out
        State state = State::Queued;
        bool ok = false;
        std::vector<Image> copies;  // one per use, made by the decoder
    };

    // Decodes outside the lock and stores the copies.
    void Decode(std::unique_lock<std::mutex>& lock, Entry& entry);

    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Entry> entries_;
};
