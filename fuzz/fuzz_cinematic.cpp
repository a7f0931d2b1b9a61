/*
 * Parses arbitrary bytes as a cinematic script and aborts when the outcome contradicts itself or a
 * shot breaks the limits on its image path, lines, voices or effect.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/CinematicScript.h"
#include "game/CinematicShot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string background;
    std::vector<CinematicScript::Shot> shots;
    const CinematicScript::Result result = CinematicScript::Parse(text, background, shots);
    if (result != CinematicScript::Result::Ok && !shots.empty()) std::abort();
    // Holds in both directions: a bad header leaves the background empty, and every other result,
    // failures included, must have set it.
    if ((result == CinematicScript::Result::BadHeader) != background.empty()) std::abort();
    if (shots.size() > static_cast<size_t>(CinematicScript::kMaxShots)) std::abort();
    for (const CinematicScript::Shot& shot : shots) {
        if (shot.image.size() > static_cast<size_t>(CinematicShot::kMaxImagePath)) std::abort();
        if (shot.lines.size() > static_cast<size_t>(CinematicShot::kMaxLines)) std::abort();
        if (shot.voiceNames.size() > static_cast<size_t>(CinematicScript::kMaxVoices)) std::abort();
        if (shot.effect < kZoomInRight || shot.effect > kZoomDate) std::abort();
        for (const std::string& line : shot.lines) {
            // A line of exactly kMaxLineLength passes. The end marker closes the narration, so it
            // must not turn up as a stored line.
            if (line.size() > static_cast<size_t>(CinematicShot::kMaxLineLength) ||
                line.find('\n') != std::string::npos || line == "NARRATION_END") {
                std::abort();
            }
        }
        for (const std::string& name : shot.voiceNames) {
            // Commas separate the voice names, so none may survive inside one.
            if (name.empty() || name.find(',') != std::string::npos) std::abort();
        }
    }
    return 0;
}
