/*
 * Cuts a logical rectangle out of a screen grab and judges from its colours whether the options
 * window is up.
 */
#include "tests/desktop/DesktopPicture.h"

#include <cstddef>

namespace {

// A patch of the options window with nothing drawn over it, left of the
// volume labels.
constexpr int kPanelLeft = 160, kPanelTop = 280, kPanelRight = 240, kPanelBottom = 320;

}  // namespace

std::vector<uint32_t> DesktopPicture::Crop(const Image& shot, const WindowRect& picture, int left, int top, int right,
                                           int bottom) {
    std::vector<uint32_t> pixels;
    // With the picture at left 240 and 1440 wide, logical 160 to 240 becomes pixels 465 to 577,
    // the right one excluded.
    const int x0 = picture.left + left * picture.Width() / 1024, x1 = picture.left + right * picture.Width() / 1024;
    const int y0 = picture.top + top * picture.Height() / 768, y1 = picture.top + bottom * picture.Height() / 768;
    for (int y = y0; y < y1; ++y) {
        if (y < 0 || y >= shot.height) continue;
        for (int x = x0; x < x1; ++x) {
            if (x >= 0 && x < shot.width) pixels.push_back(shot.texels[static_cast<size_t>(y) * shot.width + x]);
        }
    }
    return pixels;
}

bool DesktopPicture::OptionsShown(const Image& shot, const WindowRect& picture) {
    const std::vector<uint32_t> panel = Crop(shot, picture, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    // A picture wholly off the grab yields no pixels, and the loop below would then pass without
    // testing one.
    if (panel.empty()) return false;
    for (uint32_t argb : panel) {
        const int red = (argb >> 16) & 0xFF, blue = argb & 0xFF;
        // One pixel that is not blue enough rejects the panel: red 0x60 needs blue of at least
        // 0x90.
        if (blue < 0x80 || blue < red + 0x30) return false;
    }
    return true;
}
