#pragma once

#include <cstdint>

// A pre-transformed vertex as the layers write it: screen pixels (Direct3D 9
// convention, pixel centres on integers), z 0, rhw 1, colour ARGB (white with
// the quad's alpha on top), texture coordinates. 28 bytes.
struct ScreenVertex {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t colour;
    float u;
    float v;
};
static_assert(sizeof(ScreenVertex) == 28, "vertex layout is 28 bytes");
