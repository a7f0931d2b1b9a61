#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Display texts by English key, from one text file of key and value lines.
// An unknown key shows as itself, so the file is optional.
class StringBank {
public:
    static constexpr const char* kDefaultPath = "./data/StringBank.txt";
    static constexpr int kCapacity = 10000;
    // The table full of pairs of the longest lines (2047 bytes with the line
    // end) takes 40 MiB.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    explicit StringBank(const char* path = kDefaultPath);

    // A file larger than kMaxFileBytes is refused unread and named on stderr.
    void Load(const char* path);
    // The same from the file's bytes as stored.
    void LoadBytes(std::string_view bytes);

    // The value of the first pair whose key equals this one byte for byte,
    // else the caller's own pointer.
    const char* Lookup(const char* key) const;

    bool IsLoaded() const { return loaded; }
    int GetCount() const { return static_cast<int>(pairs.size()); }

    // Told every key Lookup answers with itself, so a tool can list the texts
    // a game folder lacks. Empty turns it off.
    void SetMissingKeyObserver(std::function<void(const char* key)> observer) { missingKey = std::move(observer); }

private:
    struct Pair {
        std::string key;
        std::string value;
    };

    bool loaded = false;
    std::vector<Pair> pairs;
    std::function<void(const char*)> missingKey;
};
