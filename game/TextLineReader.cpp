/*
 * Hands out one line per Next call from a shrinking view of the caller's bytes, which must outlive
 * the reader, since characters are copied only into the returned line.
 */
#include "game/TextLineReader.h"

TextLineReader::TextLineReader(std::string_view bytes, size_t capacity) : rest_(bytes), capacity_(capacity) {}

bool TextLineReader::Next(std::string& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    std::string_view raw = rest_.substr(0, end);
    // A closing '\n' leaves rest_ empty, so "a\n" gives one line and no empty second one.
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (end != std::string_view::npos && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    raw = raw.substr(0, raw.find('\0'));
    if (capacity_ != kWhole && raw.size() > capacity_) raw = raw.substr(0, capacity_);
    line.assign(raw);
    return true;
}
