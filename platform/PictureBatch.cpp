/*
 * Decodes a fixed list of pictures, each on whichever thread reaches it first, a worker or the
 * taker. An entry moves from Queued to Running to Done, with each change made under the mutex.
 * Whoever finds it Queued claims it through Decode; a taker that finds it Running waits on the
 * condition variable.
 */
#include "platform/PictureBatch.h"

#include <algorithm>

#include "platform/ImageDecoder.h"

PictureBatch::PictureBatch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
        if (it == entries_.end()) {
            it = entries_.emplace(entries_.end());
            it->path = path;
        }
        ++it->uses;
    }
}

PictureBatch::Take PictureBatch::TakePicture(const std::string& path, Image& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
    // A path listed twice can be taken twice; the third call gets NotListed.
    if (it == entries_.end() || it->taken >= it->uses) return Take::NotListed;
    Entry& entry = *it;
    if (entry.state == State::Queued) {
        // Returns with the lock held again and the entry Done, so no wait is needed.
        Decode(lock, entry);
    } else {
        // The signal is shared by all entries, so a wake-up may be for another picture.
        done_.wait(lock, [&] { return entry.state == State::Done; });
    }
    const size_t use = static_cast<size_t>(entry.taken++);
    if (!entry.ok) {
        out = Image{};
        return Take::Failed;
    }
    // Each take has its own copy, so moving it out leaves the others whole.
    out = std::move(entry.copies[use]);
    return Take::Decoded;
}

void PictureBatch::DecodeEntry(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index < entries_.size() && entries_[index].state == State::Queued) Decode(lock, entries_[index]);
}

// Called with the lock held, and returns with it held. Setting Running before unlocking keeps a
// second thread from decoding the same entry.
void PictureBatch::Decode(std::unique_lock<std::mutex>& lock, Entry& entry) {
    // The path and the count never change once the batch is made; the entry
    // itself stays where it is (the list does not grow after construction).
    entry.state = State::Running;
    const std::string path = entry.path;
    const size_t uses = static_cast<size_t>(entry.uses);
    lock.unlock();
    std::vector<Image> copies;
    copies.reserve(uses);
    copies.emplace_back();
    const bool ok = ImageDecoder::DecodeFile(path, copies.front());
    while (ok && copies.size() < uses) copies.push_back(copies.front());
    lock.lock();
    entry.ok = ok;
    entry.copies = std::move(copies);
    entry.state = State::Done;
    done_.notify_all();
}
