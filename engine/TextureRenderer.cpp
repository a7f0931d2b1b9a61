#include "engine/TextureRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t kEdgeBits = CTextureRenderer::kEdgeAlpha << 24;

inline uint32_t Soft(uint32_t texel) { return (texel & 0x00FFFFFFu) | kEdgeBits; }

}  // namespace

bool CTextureRenderer::SetMediaType(int width, int height) {
    if (width_ > 0) {
        return width == width_ && height == height_;
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The 24-bit rows the frames once came in must count in ints too.
    const int64_t pitch = (int64_t{width} * 3 + 3) & ~int64_t{3};
    if (pitch * height > std::numeric_limits<int>::max() ||
        int64_t{width} * height * 4 > std::numeric_limits<int>::max()) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void CTextureRenderer::SoftenEdges(uint32_t* texels, int width, int height) {
    const size_t w = static_cast<size_t>(width);
    if (height < 2) {
        std::fill(texels, texels + w * static_cast<size_t>(height), 0u);
        return;
    }
    // The picture's top row is dropped and the buffer's first row stays
    // transparent, as the renderer always left it.
    std::fill(texels, texels + w, 0u);
    for (int y = 1; y < height; ++y) {
        uint32_t* row = texels + static_cast<size_t>(y) * w;
        if (y == 1 || y == height - 1) {
            std::transform(row, row + w, row, Soft);
        } else {
            row[0] = Soft(row[0]);
            row[w - 1] = Soft(row[w - 1]);
        }
    }
}

void CTextureRenderer::OnFrame(uint32_t* texels, int width, int height) {
    if (texels == nullptr || width != width_ || height != height_) {
        return;
    }
    SoftenEdges(texels, width, height);
}
