#pragma once

#include <cstdint>
#include <vector>

// A decoded picture: 32-bit ARGB texels (0xAARRGGBB), row-major, pitch = width.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
};
