#pragma once

#include <array>
#include <string>

// How a shot's image moves.
enum ZoomEffect {
    kZoomInRight = 0,
    kZoomInLeft = 1,
    kZoomOutRight = 2,
    kZoomOutLeft = 3,
    kZoomStill = 4,
    kZoomDate = 5,
};

// One shot of a cinematic: an image, up to ten narration lines and their
// voices.
struct CinematicShot {
    static constexpr int kMaxLines = 10;
    static constexpr int kMaxImagePath = 255;
    static constexpr int kMaxLineLength = 1023;

    std::string image;
    int lineCount = 0;
    std::array<std::string, kMaxLines> lines;
    // Sound ids; voice i belongs to line i, 0 where none was loaded.
    std::array<int, kMaxLines> voices{};
    int effect = kZoomInRight;
};
