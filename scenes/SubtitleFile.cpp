/*
 * Parses pairs of delay and text lines and keeps a running due time for each subtitle, from which
 * DueIndex finds the one to show. The two vectors are cleared and filled together, so one index
 * serves both.
 */
#include "scenes/SubtitleFile.h"

#include <limits>

#include "game/TextLineReader.h"
#include "platform/FileSystem.h"

bool SubtitleFile::Load(const std::string& path) {
    subtitles_.clear();
    dueTimes_.clear();
    std::vector<uint8_t> bytes;
    if (!FileSystem::ReadBinary(path, FileKind{"a subtitle file", kMaxFileBytes}, bytes)) return false;
    LoadBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void SubtitleFile::LoadBytes(std::string_view bytes) {
    subtitles_.clear();
    dueTimes_.clear();
    TextLineReader reader(bytes, kLineCapacity);
    std::string delay;
    std::string text;
    int64_t due = 0;
    while (GetCount() < kCapacity && reader.Next(delay) && reader.Next(text)) {
        Subtitle subtitle;
        subtitle.delay = ParseDelay(delay);
        subtitle.text = text;
        // Delays of 60 and 30 come due at 60 and 90.
        due += subtitle.delay;
        subtitles_.push_back(std::move(subtitle));
        dueTimes_.push_back(due);
    }
}

int SubtitleFile::DueIndex(float elapsed) const {
    // Delays may be negative, so every pair is looked at.
    int due = -1;
    for (int i = 0; i < GetCount(); ++i) {
        // Strictly before: with due times 60 and 90, elapsed 90 still gives 0. With 100 and 50,
        // from a second delay of -50, elapsed 60 gives 1.
        if (static_cast<float>(dueTimes_[static_cast<size_t>(i)]) < elapsed) due = i;
    }
    return due;
}

int32_t SubtitleFile::ParseDelay(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    int64_t value = 0;
    // Widened to 64 bits before negating, because 2147483648 does not fit in 32.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        // Clamping after every digit keeps value * 10 far inside 64 bits, however many digits
        // follow.
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}
