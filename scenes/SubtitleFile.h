#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A conversation's subtitles: pairs of lines, a delay in ticks (1/60 s) after
// the previous subtitle came due (or the start), then the text as shown.
class SubtitleFile {
public:
    static constexpr int kCapacity = 100;
    static constexpr size_t kLineCapacity = 2047;
    static constexpr const char* kBlank = "BLANK";
    static constexpr const char* kEnd = "END_OF_SUBTITLES";
    // A hundred pairs of the longest lines take 400 KiB; longer lines are cut
    // as they are read, so room is left for them.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;

    struct Subtitle {
        int32_t delay = 0;
        std::string text;
    };

    // A missing file gives no subtitles (false), and so does one larger than
    // kMaxFileBytes, which is named on stderr.
    bool Load(const std::string& path);
    // Reading stops at the end of the bytes; a delay line without its text
    // line is ignored; pairs after the first 100 are ignored.
    void LoadBytes(std::string_view bytes);

    int GetCount() const { return static_cast<int>(subtitles_.size()); }
    const Subtitle& Get(int index) const { return subtitles_[static_cast<size_t>(index)]; }
    // When subtitle index comes due: the sum of the delays up to it.
    int64_t DueTime(int index) const { return dueTimes_[static_cast<size_t>(index)]; }
    // The last subtitle whose due time lies before elapsed, or -1.
    int DueIndex(float elapsed) const;

    // The delay line as the runtime's atoi read it: leading blanks, a sign,
    // the digits up to the first other character, 0 without digits. Values
    // beyond 32 bits stop at the nearest limit.
    static int32_t ParseDelay(std::string_view line);

private:
    std::vector<Subtitle> subtitles_;
    std::vector<int64_t> dueTimes_;
};
