#pragma once

#include <cstdint>

// A letter key's picture: its rectangle on the screen and its cell in the
// key sheets (the row, the lock and the pointer sheets share the cells).
struct BoxKeyPicture {
    uint8_t active = 1;
    int32_t index = 0;
    int32_t quad = -1;
    char letter = ' ';
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f, rotation = 0.0f;
    float leftU = 0.0f, topV = 0.0f, rightU = 0.0f, bottomV = 0.0f;
};
