#pragma once

#include <cstdint>
#include <vector>

#include "platform/Image.h"
#include "platform/WindowRect.h"

// What the game's picture shows in a grab of the X screen, by the logical
// screen's coordinates (1024 x 768) mapped onto where the picture lies.
class DesktopPicture {
public:
    // A part of the logical screen, its pixels row by row.
    static std::vector<uint32_t> Crop(const Image& shot, const WindowRect& picture, int left, int top, int right,
                                      int bottom);
    // The options window's blue panel, which nothing of the title screen
    // (the dusk video below a dark title) comes near, is up.
    static bool OptionsShown(const Image& shot, const WindowRect& picture);
};
