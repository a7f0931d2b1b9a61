#include "engine/TextureRenderer.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The four-byte loads below read blue, green, red as the low three bytes.
static_assert(std::endian::native == std::endian::little);

inline uint32_t Texel(const uint8_t* bgr, uint32_t alpha) {
    return static_cast<uint32_t>(bgr[0]) | (static_cast<uint32_t>(bgr[1]) << 8) |
           (static_cast<uint32_t>(bgr[2]) << 16) | (alpha << 24);
}

// Converts the leading pixels of a row four at a time; returns how many it
// did. Every 16-byte load stays inside the row's width * 3 bytes.
#if defined(__x86_64__)
__attribute__((target("ssse3"))) int ConvertRowFast(const uint8_t* src, uint32_t* dst, int width,
                                                    uint32_t alphaBits) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaBits));
    int x = 0;
    for (; x * 3 + 16 <= width * 3; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + static_cast<size_t>(x) * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(pixels, spread), alpha));
    }
    return x;
}

bool HasFastRows() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#else
int ConvertRowFast(const uint8_t*, uint32_t*, int, uint32_t) { return 0; }
bool HasFastRows() { return false; }
#endif

}  // namespace

CTextureRenderer::CTextureRenderer(std::atomic_flag& busy) : busy_(busy) {}

CTextureRenderer::~CTextureRenderer() = default;

bool CTextureRenderer::SetMediaType(int width, int height) {
    if (!buffer_.empty()) {
        return width == width_ && height == height_;
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    const int64_t pitch = (int64_t{width} * 3 + 3) & ~int64_t{3};
    if (pitch * height > std::numeric_limits<int>::max() ||
        int64_t{width} * height * 4 > std::numeric_limits<int>::max()) {
        return false;
    }
    width_ = width;
    height_ = height;
    pitch_ = static_cast<int>(pitch);
    buffer_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    return true;
}

void CTextureRenderer::Convert(const uint8_t* bgr, int pitch, int width, int height,
                               uint32_t* out) {
    // The top source row is never used and destination row 0 is never written:
    // the picture keeps a transparent top line. The outermost written rows and
    // columns get a low alpha to soften the edges.
    const int last = height - 2;
    const bool fast = HasFastRows();
    for (int i = 0; i <= last; ++i) {
        const uint8_t* src = bgr + static_cast<size_t>(i) * static_cast<size_t>(pitch);
        uint32_t* dst = out + static_cast<size_t>(height - 1 - i) * static_cast<size_t>(width);
        const uint32_t alpha = (i == 0 || i == last) ? kEdgeAlpha : kInnerAlpha;
        const uint32_t alphaBits = alpha << 24;
        // Four-byte loads, so never for the last pixel of a row: it may end the
        // sample.
        for (int x = fast ? ConvertRowFast(src, dst, width, alphaBits) : 0; x + 1 < width; ++x) {
            uint32_t bgrx;
            std::memcpy(&bgrx, src + static_cast<size_t>(x) * 3, sizeof(bgrx));
            dst[x] = (bgrx & 0x00FFFFFFu) | alphaBits;
        }
        dst[0] = Texel(src, kEdgeAlpha);
        dst[width - 1] = Texel(src + static_cast<size_t>(width - 1) * 3, kEdgeAlpha);
    }
}

void CTextureRenderer::OnFrame(const uint8_t* bgr, int pitch, int width, int height,
                               size_t bytes) {
    if (buffer_.empty()) {
        return;
    }
    if (stopRequest_.load(std::memory_order_acquire)) {
        stopAnswer_.store(true, std::memory_order_release);
        return;
    }
    if (busy_.test_and_set(std::memory_order_acquire)) {
        return;  // the main thread is copying: this frame is dropped
    }
    const bool usable = bgr != nullptr && width == width_ && height == height_ &&
                        pitch == pitch_ &&
                        bytes >= static_cast<size_t>(pitch_) * static_cast<size_t>(height_);
    if (usable) {
        Convert(bgr, pitch, width, height, buffer_.data());
    }
    busy_.clear(std::memory_order_release);
    if (usable) {
        newFrame_.store(true, std::memory_order_release);
    }
}

void CTextureRenderer::OnEndOfStream() {
    endOfStream_.store(true, std::memory_order_release);
}
