#pragma once

#include <cstdint>

#include "platform/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

// Steps both render devices share.
namespace render_support {

constexpr uint64_t kMaxTexels = uint64_t{64} << 20;

// Back buffers and textures: positive sizes up to 16384 a side and 64 M
// texels.
bool ValidSize(int width, int height);
// An image of a valid size holding exactly its texels.
bool ValidImage(const Image& image);
// Clips (left, top)-(right, bottom) to a width x height surface; false when
// nothing is left.
bool ClipRect(int& left, int& top, int& right, int& bottom, int width, int height);
// Hardware device: an ARGB texture that is copied without blending and
// scaled linearly.
SDL_Texture* CreateFrameTexture(SDL_Renderer* renderer, int access, int width, int height);
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// Where a frame lands in a window: as large as fits with its own shape,
// centred (integer divisions).
FrameRect FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight);
// Hardware device: copies the frame into the window, fitted with its shape
// (black where nothing lands), and shows it.
void ShowFrame(SDL_Renderer* renderer, SDL_Texture* frame);
}  // namespace render_support
