#pragma once

#include <string>
#include <vector>

#include "engine/SoundManager.h"

// Every sound event as "<event> <path> <channel>", in order.
class SoundEventLog : public SoundListener {
public:
    void OnSoundEvent(const char* event, int id, const std::string& path, int channel, float volume) override;
    int Count(const std::string& event) const;
    std::vector<std::string> events;
};
