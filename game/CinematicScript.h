#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads a cinematic script: "BACKGROUND_SOUND" and its path, then up to ten
// shots of "CINEMATIC_BEGIN" "ZOOM_EFFECT" word "BACKGROUND_IMAGE" path
// "NARRATION_SOUNDS" names "NARRATION_BEGIN", whole narration lines up to
// the line "NARRATION_END", and "CINEMATIC_END". Keywords match exactly.
class CinematicScript {
public:
    static constexpr int kMaxShots = 10;
    static constexpr int kMaxVoices = 10;
    // Ten shots of ten narration lines of at most 1023 characters, and their
    // names, take about 120 KiB.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    enum class Result {
        BadHeader,  // no "BACKGROUND_SOUND" and sound path: nothing is loaded
        Malformed,  // the header was read, a shot was not: no shots
        Ok,
    };

    struct Shot {
        int effect = 0;
        std::string image;
        std::vector<std::string> voiceNames;  // at most kMaxVoices
        std::vector<std::string> lines;       // at most ten
    };

    // Parses the text as read in text mode. backgroundSound is set whenever
    // the header was read; shots only on Ok.
    static Result Parse(const std::string& text, std::string& backgroundSound, std::vector<Shot>& shots);
    // The effect of a "ZOOM_EFFECT" word; any other word is a still image.
    static int EffectFromWord(const std::string& word);
};
