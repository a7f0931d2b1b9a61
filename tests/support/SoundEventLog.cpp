/*
 * Turns sound events into text entries; Count compares whole entries, so its argument needs event,
 * path and channel.
 */
#include "tests/support/SoundEventLog.h"

#include <algorithm>

void SoundEventLog::OnSoundEvent(const char* event, int, const std::string& path, int channel, float) {
    events.push_back(std::string(event) + " " + path + " " + std::to_string(channel));
}

int SoundEventLog::Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}
