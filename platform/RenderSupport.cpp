#include "platform/RenderSupport.h"

#include <SDL.h>

#include <algorithm>

namespace render_support {

bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= 16384 && height <= 16384 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxTexels;
}

bool ValidImage(const Image& image) {
    return ValidSize(image.width, image.height) &&
           image.texels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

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
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

void ShowFrame(SDL_Renderer* renderer, SDL_Texture* frame) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace render_support
