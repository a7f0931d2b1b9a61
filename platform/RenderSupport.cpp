/*
 * Checks picture sizes, clips rectangles and shows a finished frame in the window. ShowFrame asks
 * SDL for both sizes, lets FitFrame find the largest centred rectangle with the frame's
 * proportions, and copies the frame into it.
 */
#include "platform/RenderSupport.h"

#include <SDL.h>

#include <algorithm>

namespace render_support {

bool ValidSize(int width, int height) {
    // The signs are tested before the casts to unsigned, and the product is taken in 64 bits so
    // that it cannot wrap.
    return width > 0 && height > 0 && width <= 16384 && height <= 16384 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxTexels;
}

bool ValidImage(const Image& image) {
    return ValidSize(image.width, image.height) &&
           image.texels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

// Right and bottom are exclusive. A rectangle wholly outside collapses: left 120 and right 150 at
// width 100 both become 100, and the result is false. The arguments are changed even then.
bool ClipRect(int& left, int& top, int& right, int& bottom, int width, int height) {
    left = std::clamp(left, 0, width);
    right = std::clamp(right, 0, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, 0, height);
    return left < right && top < bottom;
}

SDL_Texture* CreateFrameTexture(SDL_Renderer* renderer, int access, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
    if (texture) {
        // The frame replaces what lies under it; its alpha plays no part.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

FrameRect FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    // Without this a zero frame side would be a divisor below.
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return FrameRect{0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
    }
    // Compares the two aspect ratios by cross-multiplying, which avoids rounding; 64 bits keep the
    // products from overflowing.
    const int64_t wide = static_cast<int64_t>(windowWidth) * frameHeight;
    const int64_t tall = static_cast<int64_t>(windowHeight) * frameWidth;
    if (wide == tall) {
        return FrameRect{0, 0, windowWidth, windowHeight};
    }
    // A 1024x768 frame in a 1280x1024 window: 983040 < 1048576, so the height is 983040 / 1024 =
    // 960, with bars of 32.
    if (wide < tall) {
        // Narrower than the frame: bars above and below.
        const int height = static_cast<int>(wide / frameWidth);
        return FrameRect{0, (windowHeight - height) / 2, windowWidth, height};
    }
    // The same frame in 1920x1080: the width is 1105920 / 768 = 1440, with bars of 240 left and
    // right.
    const int width = static_cast<int>(tall / frameHeight);
    return FrameRect{(windowWidth - width) / 2, 0, width, windowHeight};
}

void ShowFrame(SDL_Renderer* renderer, SDL_Texture* frame) {
    // Back to the window, in case a texture was the target until now.
    SDL_SetRenderTarget(renderer, nullptr);
    int frameWidth = 0;
    int frameHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    const bool sized = SDL_QueryTexture(frame, nullptr, nullptr, &frameWidth, &frameHeight) == 0 &&
                       SDL_GetRendererOutputSize(renderer, &windowWidth, &windowHeight) == 0;
    // A window that is not the frame's size (a screen that only scales, a
    // window manager's own size) still shows the picture undistorted.
    const FrameRect fit = FitFrame(frameWidth, frameHeight, windowWidth, windowHeight);
    // The copy will not cover the whole window, so the bars are painted black first.
    if (!sized || fit.width != windowWidth || fit.height != windowHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // With a size unknown there is no rectangle to compute, so the frame is stretched over the
    // whole window.
    if (!sized) {
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    } else {
        // A frame shown at its own size is copied texel for texel.
        SDL_SetTextureScaleMode(frame, fit.width == frameWidth && fit.height == frameHeight ? SDL_ScaleModeNearest
                                                                                            : SDL_ScaleModeLinear);
        const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
        SDL_RenderCopy(renderer, frame, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
}

}  // namespace render_support
