#pragma once

#include "platform/Texture.h"

// A texture of the software device: the texels are all there is.
class SoftwareTexture final : public Texture {
public:
    SoftwareTexture(int width, int height) : Texture(width, height) {}
    SoftwareTexture(int width, int height, std::vector<uint32_t>&& texels)
        : Texture(width, height, std::move(texels)) {}
};
