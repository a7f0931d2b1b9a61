#include "game/StringBank.h"

#include <cstring>

#include "platform/FileSystem.h"

namespace {

// Reads line by line as the text-mode stream did: a line ends at '\n', and its
// line end ("\r\n" or "\n") is what gets cut. A line is kept whole, so an
// over-long line never splits into two and shifts the pairs after it.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : rest(bytes) {}

    bool Next(std::string& line) {
        if (rest.empty()) return false;
        size_t end = rest.find('\n');
        std::string_view raw = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (end != std::string_view::npos && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // The bank keeps C texts: a NUL ends the text, and a NUL-led line is empty.
        line.assign(raw.substr(0, raw.find('\0')));
        return true;
    }

private:
    std::string_view rest;
};

}  // namespace

StringBank::StringBank(const char* path) { Load(path); }

void StringBank::Load(const char* path) {
    std::vector<uint8_t> bytes;
    if (!path || !FileSystem::ReadBinary(path, bytes)) return;
    LoadBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void StringBank::LoadBytes(std::string_view bytes) {
    LineReader reader(bytes);
    std::string key;
    std::string value;
    while (static_cast<int>(pairs.size()) < kCapacity) {
        if (!reader.Next(key) || !reader.Next(value)) break;
        pairs.push_back({key, value});
    }
    loaded = true;
}

const char* StringBank::Lookup(const char* key) const {
    if (!loaded || !key) return key;
    std::string_view wanted(key, std::strlen(key));
    for (const Pair& pair : pairs) {
        if (pair.key == wanted) return pair.value.c_str();
    }
    return key;
}
