#include "tools/headless/MissingRecord.h"

#include <algorithm>
#include <utility>

MissingRecord::MissingRecord(std::string ownFolder) : ownFolder_(std::move(ownFolder)) {
    std::replace(ownFolder_.begin(), ownFolder_.end(), '\\', '/');
    while (ownFolder_.size() > 1 && ownFolder_.back() == '/') ownFolder_.pop_back();
}

void MissingRecord::NoteFile(const std::string& path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (!ownFolder_.empty() && slashed.compare(0, ownFolder_.size(), ownFolder_) == 0 &&
        (slashed.size() == ownFolder_.size() || slashed[ownFolder_.size()] == '/'))
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    files_.insert(slashed);
}

void MissingRecord::NoteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.insert(key);
}

std::string MissingRecord::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const std::string& file : files_) text += "file " + file + "\n";
    for (const std::string& key : keys_) text += "key " + key + "\n";
    return text;
}
