#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads a text file's bytes line by line as the text-mode stream did: a line
// ends at '\n', and its line end ("\r\n" or "\n") is what gets cut, so a last
// line without one keeps all its characters. The texts are C texts: a NUL
// ends one, and a NUL-led line is empty. A line longer than the capacity is
// cut there and the rest of it skipped, never read as the next line.
class TextLineReader {
public:
    static constexpr size_t kWhole = 0;  // no capacity: lines are kept whole

    explicit TextLineReader(std::string_view bytes, size_t capacity = kWhole);

    // False at the end of the bytes.
    bool Next(std::string& line);

private:
    std::string_view rest_;
    size_t capacity_;
};
