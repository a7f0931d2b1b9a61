// The software device's compositor: a layer draws its quads itself into the
// locked back buffer, only where the dirty masks say.
#include "engine/Layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/LayerManager.h"
#include "engine/Truncation.h"
#include "platform/RenderDevice.h"

namespace {

// Blue, green and red of a pixel in three 16-bit lanes.
inline uint64_t Spread(uint32_t p) {
    return (p & 0xFFu) | (static_cast<uint64_t>(p & 0xFF00u) << 8) |
           (static_cast<uint64_t>(p & 0xFF0000u) << 16);
}

// (a * src + (255 - a) * dst) / 255 per colour channel, alpha 255. The lane
// division (x + 1 + (x >> 8)) >> 8 equals x / 255 for every x up to 255 * 255.
inline uint32_t Blend(uint32_t src, uint32_t dst, uint32_t a) {
    constexpr uint64_t kLaneLow = 0x00FF00FF00FF00FFull;
    uint64_t x = Spread(src) * a + Spread(dst) * (255u - a);
    x = ((x + 0x0001000100010001ull + ((x >> 8) & kLaneLow)) >> 8) & kLaneLow;
    return static_cast<uint32_t>(x & 0xFFu) | static_cast<uint32_t>((x >> 8) & 0xFF00u) |
           static_cast<uint32_t>((x >> 16) & 0xFF0000u) | 0xFF000000u;
}

// One pixel of the compositor: a transparent texel leaves the pixel alone, a
// fully opaque result copies the texel, anything else blends the colour and
// makes the pixel opaque.
inline uint32_t CompositePixel(uint32_t texel, uint32_t dst, uint32_t quadAlpha) {
    const uint32_t texelAlpha = texel >> 24;
    if (texelAlpha == 0) {
        return dst;
    }
    const uint32_t a = quadAlpha * texelAlpha / 255u;
    return a == 255u ? texel : Blend(texel, dst, a);
}

#if defined(__x86_64__) && defined(__SSE2__)
#define LAYER_SIMD_X86 1
#endif

#if defined(LAYER_SIMD_X86)
// Four pixels at a time; returns how many pixels it did (a multiple of 4).
// x / 255 for x up to 65535 is (x * 0x8081) >> 23, so the lane divisions are
// exact and the result equals the one-pixel path.
int CompositeRunSse2(uint32_t* dst, const uint8_t* mask, const uint32_t* texRow,
                     const int32_t* texelColumns, int count, uint32_t quadAlpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full16 = _mm_set1_epi16(255);
    const __m128i divide = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i full32 = _mm_set1_epi32(255);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i quadAlpha32 = _mm_set1_epi32(static_cast<int>(quadAlpha));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t maskBytes = 0x01010101u;
        if (mask != nullptr) {
            std::memcpy(&maskBytes, mask + i, 4);
            if (maskBytes == 0) {
                continue;
            }
        }
        __m128i src;
        if (texelColumns == nullptr) {
            src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texRow + i));
        } else {
            src = _mm_set_epi32(static_cast<int>(texRow[texelColumns[i + 3]]),
                                static_cast<int>(texRow[texelColumns[i + 2]]),
                                static_cast<int>(texRow[texelColumns[i + 1]]),
                                static_cast<int>(texRow[texelColumns[i]]));
        }
        const __m128i dstPixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i texelAlpha = _mm_srli_epi32(src, 24);
        __m128i a = _mm_mullo_epi16(texelAlpha, quadAlpha32);
        a = _mm_srli_epi16(_mm_mulhi_epu16(a, divide), 7);
        // a of each pixel in its four 16-bit channel lanes.
        const __m128i aBoth = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i aLow = _mm_unpacklo_epi32(aBoth, aBoth);
        const __m128i aHigh = _mm_unpackhi_epi32(aBoth, aBoth);
        __m128i low = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), aLow),
            _mm_mullo_epi16(_mm_unpacklo_epi8(dstPixels, zero), _mm_sub_epi16(full16, aLow)));
        __m128i high = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), aHigh),
            _mm_mullo_epi16(_mm_unpackhi_epi8(dstPixels, zero), _mm_sub_epi16(full16, aHigh)));
        low = _mm_srli_epi16(_mm_mulhi_epu16(low, divide), 7);
        high = _mm_srli_epi16(_mm_mulhi_epu16(high, divide), 7);
        const __m128i blended = _mm_or_si128(_mm_packus_epi16(low, high), opaque);
        const __m128i copy = _mm_cmpeq_epi32(a, full32);
        __m128i out = _mm_or_si128(_mm_and_si128(copy, src), _mm_andnot_si128(copy, blended));
        __m128i maskLanes = _mm_cvtsi32_si128(static_cast<int>(maskBytes));
        maskLanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(maskLanes, zero), zero);
        const __m128i keep =
            _mm_or_si128(_mm_cmpeq_epi32(texelAlpha, zero), _mm_cmpeq_epi32(maskLanes, zero));
        out = _mm_or_si128(_mm_and_si128(keep, dstPixels), _mm_andnot_si128(keep, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    return i;
}

// The same eight pixels at a time, where the processor has AVX2.
__attribute__((target("avx2"))) int CompositeRunAvx2(uint32_t* dst, const uint8_t* mask,
                                                     const uint32_t* texRow,
                                                     const int32_t* texelColumns, int count,
                                                     uint32_t quadAlpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full16 = _mm256_set1_epi16(255);
    const __m256i divide = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i full32 = _mm256_set1_epi32(255);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i quadAlpha32 = _mm256_set1_epi32(static_cast<int>(quadAlpha));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t maskBytes = 0x0101010101010101ull;
        if (mask != nullptr) {
            std::memcpy(&maskBytes, mask + i, 8);
            if (maskBytes == 0) {
                continue;
            }
        }
        const __m256i src =
            texelColumns == nullptr
                ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texRow + i))
                : _mm256_i32gather_epi32(
                      reinterpret_cast<const int*>(texRow),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texelColumns + i)), 4);
        const __m256i dstPixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i texelAlpha = _mm256_srli_epi32(src, 24);
        __m256i a = _mm256_mullo_epi16(texelAlpha, quadAlpha32);
        a = _mm256_srli_epi16(_mm256_mulhi_epu16(a, divide), 7);
        const __m256i aBoth = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i aLow = _mm256_unpacklo_epi32(aBoth, aBoth);
        const __m256i aHigh = _mm256_unpackhi_epi32(aBoth, aBoth);
        __m256i low = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(src, zero), aLow),
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(dstPixels, zero),
                               _mm256_sub_epi16(full16, aLow)));
        __m256i high = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(src, zero), aHigh),
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(dstPixels, zero),
                               _mm256_sub_epi16(full16, aHigh)));
        low = _mm256_srli_epi16(_mm256_mulhi_epu16(low, divide), 7);
        high = _mm256_srli_epi16(_mm256_mulhi_epu16(high, divide), 7);
        const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(low, high), opaque);
        __m256i out = _mm256_blendv_epi8(blended, src, _mm256_cmpeq_epi32(a, full32));
        const __m256i maskLanes =
            _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(maskBytes)));
        const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(texelAlpha, zero),
                                             _mm256_cmpeq_epi32(maskLanes, zero));
        out = _mm256_blendv_epi8(out, dstPixels, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    return i;
}

// Sixteen pixels at a time, where the processor has AVX-512 (BW).
__attribute__((target("avx512f,avx512bw"))) int CompositeRunAvx512(
    uint32_t* dst, const uint8_t* mask, const uint32_t* texRow, const int32_t* texelColumns,
    int count, uint32_t quadAlpha) {
    // The masked forms with every lane on: GCC 12 warns about the unmasked
    // ones' undefined pass-through operand.
    const __mmask16 kAll = 0xFFFF;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i full16 = _mm512_set1_epi16(255);
    const __m512i divide = _mm512_set1_epi16(static_cast<short>(0x8081));
    const __m512i full32 = _mm512_set1_epi32(255);
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i quadAlpha32 = _mm512_set1_epi32(static_cast<int>(quadAlpha));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __mmask16 marked = 0xFFFF;
        if (mask != nullptr) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
            marked = static_cast<__mmask16>(~_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
            if (marked == 0) {
                continue;
            }
        }
        const __m512i src =
            texelColumns == nullptr
                ? _mm512_loadu_si512(texRow + i)
                : _mm512_mask_i32gather_epi32(zero, kAll, _mm512_loadu_si512(texelColumns + i), texRow, 4);
        const __m512i dstPixels = _mm512_loadu_si512(dst + i);
        const __m512i texelAlpha = _mm512_maskz_srli_epi32(kAll, src, 24);
        __m512i a = _mm512_mullo_epi16(texelAlpha, quadAlpha32);
        a = _mm512_srli_epi16(_mm512_mulhi_epu16(a, divide), 7);
        const __m512i aBoth = _mm512_or_si512(a, _mm512_maskz_slli_epi32(kAll, a, 16));
        const __m512i aLow = _mm512_maskz_unpacklo_epi32(kAll, aBoth, aBoth);
        const __m512i aHigh = _mm512_maskz_unpackhi_epi32(kAll, aBoth, aBoth);
        __m512i low = _mm512_add_epi16(
            _mm512_mullo_epi16(_mm512_unpacklo_epi8(src, zero), aLow),
            _mm512_mullo_epi16(_mm512_unpacklo_epi8(dstPixels, zero),
                               _mm512_sub_epi16(full16, aLow)));
        __m512i high = _mm512_add_epi16(
            _mm512_mullo_epi16(_mm512_unpackhi_epi8(src, zero), aHigh),
            _mm512_mullo_epi16(_mm512_unpackhi_epi8(dstPixels, zero),
                               _mm512_sub_epi16(full16, aHigh)));
        low = _mm512_srli_epi16(_mm512_mulhi_epu16(low, divide), 7);
        high = _mm512_srli_epi16(_mm512_mulhi_epu16(high, divide), 7);
        const __m512i blended = _mm512_or_si512(_mm512_packus_epi16(low, high), opaque);
        const __m512i out =
            _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(a, full32), blended, src);
        const __mmask16 write = marked & _mm512_cmpneq_epi32_mask(texelAlpha, zero);
        _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi32(write, dstPixels, out));
    }
    return i;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// A run of consecutive screen pixels: dst and mask start at the run's first
// pixel (no mask: every pixel is marked); the texels are
// texRow[texelColumns[i]], or texRow[i] without a table.
void CompositeRun(uint32_t* dst, const uint8_t* mask, const uint32_t* texRow,
                  const int32_t* texelColumns, int count, uint32_t quadAlpha) {
    int i = 0;
#if defined(LAYER_SIMD_X86)
    if (HasAvx512()) {
        i = CompositeRunAvx512(dst, mask, texRow, texelColumns, count, quadAlpha);
    } else if (HasAvx2()) {
        i = CompositeRunAvx2(dst, mask, texRow, texelColumns, count, quadAlpha);
    }
    i += CompositeRunSse2(dst + i, mask == nullptr ? nullptr : mask + i, texelColumns == nullptr ? texRow + i : texRow,
                          texelColumns == nullptr ? nullptr : texelColumns + i, count - i,
                          quadAlpha);
#endif
    for (; i < count; ++i) {
        if (mask == nullptr || mask[i] != 0) {
            const uint32_t texel = texelColumns == nullptr ? texRow[i] : texRow[texelColumns[i]];
            dst[i] = CompositePixel(texel, dst[i], quadAlpha);
        }
    }
}

// First n in [0, count) for which f(n) = float(n) + origin reaches limit
// (f never decreases as n grows).
int FirstReaching(int count, float origin, float limit, bool inclusive) {
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const float f = static_cast<float>(mid) + origin;
        const bool reached = inclusive ? f >= limit : f > limit;
        if (reached) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

}  // namespace

void Layer::DrawSoftware() {
    const BackBufferLock& lock = owner_->GetBackBufferLock();
    const DirtyMasks& masks = owner_->GetMasks();
    if (lock.bits == nullptr) {
        return;
    }
    const int screenWidth = std::min(lock.width, masks.width);
    const int screenHeight = std::min(lock.height, masks.height);
    const int texWidth = texture_->Width();
    const int texHeight = texture_->Height();
    // Screen pixels stop one short of the back buffer's last row and column,
    // texels one short of the texture's.
    const int lastX = screenWidth - 1;
    const int lastY = screenHeight - 1;
    const int lastTx = texWidth - 2;
    const int lastTy = texHeight - 2;
    if (lastX <= 0 || lastY <= 0 || lastTx < 0 || lastTy < 0) {
        return;
    }
    const uint32_t* texels = texture_->Texels();
    const float texW = static_cast<float>(texWidth);
    const float texH = static_cast<float>(texHeight);

    for (int s = 0; s < slotCount_; ++s) {
        const LayerVertex* v = &vertices_[slots_[s].firstVertex];
        // A parked or inverted quad (no positive size as set) draws nothing,
        // turned or not.
        const QuadBox box = StoredBox(slots_[s].firstVertex);
        const float x0 = box.left;
        const float y0 = box.top;
        const int w = Truncation::TowardZero(box.right - x0);
        const int h = Truncation::TowardZero(box.bottom - y0);
        if (w <= 0 || h <= 1) {
            continue;
        }
        if (box.turned) {
            DrawTurnedQuad(v, lastX, lastY);
            continue;
        }
        const int m = Truncation::TowardZero(texW * v[0].u);
        const int t = Truncation::TowardZero(texH * v[0].v);
        const int m1 = Truncation::TowardZero(texW * v[4].u);
        const int t1 = Truncation::TowardZero(texH * v[4].v);
        const float su = static_cast<float>(static_cast<int64_t>(m1) - m) / static_cast<float>(w);
        const float sv = static_cast<float>(static_cast<int64_t>(t1) - t) / static_cast<float>(h);
        const uint32_t quadAlpha = v[0].colour >> 24;
        const float mf = static_cast<float>(m);
        const float tf = static_cast<float>(t);

        // Rows k = 0 .. h - 2 whose screen row is inside 0 <= Y < lastY.
        const int rows = h - 1;
        const int kFrom = FirstReaching(rows, y0, -1.0f, false);
        const int kTo = FirstReaching(rows, y0, static_cast<float>(lastY), true);
        bool columnsBuilt = false;
        bool consecutiveX = false;
        bool consecutiveTexels = false;
        for (int k = kFrom; k < kTo; ++k) {
            const int y = Truncation::TowardZero(static_cast<float>(k) + y0);
            if (masks.rows[y] == 0) {
                continue;
            }
            const int ty = Truncation::TowardZero(tf + sv * static_cast<float>(k));
            if (ty < 0 || ty > lastTy) {
                continue;
            }
            if (!columnsBuilt) {
                BuildColumns(w, x0, mf, su, lastX, lastTx);
                consecutiveX = true;
                consecutiveTexels = true;
                for (size_t j = 1; j < columnX_.size(); ++j) {
                    consecutiveX = consecutiveX && columnX_[j] == columnX_[j - 1] + 1;
                    consecutiveTexels = consecutiveTexels && columnTexel_[j] == columnTexel_[j - 1] + 1;
                }
                columnsBuilt = true;
            }
            const int spanLeft = masks.rowLeft[y];
            const int spanRight = masks.rowRight[y];
            if (spanLeft >= spanRight || columnX_.empty()) {
                continue;
            }
            const int32_t* colX = columnX_.data();
            const int32_t* colT = columnTexel_.data();
            const int count = static_cast<int>(columnX_.size());
            const int from = static_cast<int>(std::lower_bound(colX, colX + count, spanLeft) - colX);
            const int to = static_cast<int>(std::lower_bound(colX + from, colX + count, spanRight) - colX);
            if (from >= to) {
                continue;
            }
            const uint8_t* maskRow = masks.pixels.data() + static_cast<size_t>(y) * masks.width;
            const uint32_t* texRow = texels + static_cast<size_t>(ty) * texWidth;
            uint32_t* dstRow = reinterpret_cast<uint32_t*>(lock.bits + static_cast<ptrdiff_t>(y) * lock.pitch);
            if (consecutiveX) {
                const int x = colX[from];
                // A solid span needs no look at the pixel mask.
                const uint8_t* runMask = masks.rowSolid[y] != 0 ? nullptr : maskRow + x;
                if (consecutiveTexels) {
                    CompositeRun(dstRow + x, runMask, texRow + colT[from], nullptr, to - from,
                                 quadAlpha);
                } else {
                    CompositeRun(dstRow + x, runMask, texRow, colT + from, to - from, quadAlpha);
                }
            } else {
                for (int j = from; j < to; ++j) {
                    const int x = colX[j];
                    if (maskRow[x] != 0) {
                        dstRow[x] = CompositePixel(texRow[colT[j]], dstRow[x], quadAlpha);
                    }
                }
            }
        }
    }
}

void Layer::BuildColumns(int w, float x0, float mf, float su, int lastX, int lastTx) {
    // Columns n = 0 .. w - 1 with 0 <= X < lastX and a texel column inside
    // 0 <= tx <= lastTx, in order (X never decreases).
    columnX_.clear();
    columnTexel_.clear();
    const int nFrom = FirstReaching(w, x0, -1.0f, false);
    const int nTo = FirstReaching(w, x0, static_cast<float>(lastX), true);
    for (int n = nFrom; n < nTo; ++n) {
        const int tx = Truncation::TowardZero(mf + su * static_cast<float>(n));
        if (tx < 0 || tx > lastTx) {
            continue;
        }
        columnX_.push_back(Truncation::TowardZero(static_cast<float>(n) + x0));
        columnTexel_.push_back(tx);
    }
}

namespace {

// One row of a turned quad: pixel i of the run lies at (a, b) = (aStart +
// i * aStep, bStart + i * bStep) in the quad's own frame (0..1 along its top
// and left sides), and its texture place is (sx, sy) = (sxStart + a * sxScale,
// syStart + b * syScale) in texels, centres on halves.
struct TurnedRun {
    float aStart, aStep, bStart, bStep;
    float sxStart, sxScale, syStart, syScale;
    const uint32_t* texels;
    int width, height;
};

// a + (b - a) * w / 256 on all four channels, two at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    constexpr uint32_t kLanes = 0x00FF00FFu;
    const uint32_t low = ((a & kLanes) * (256u - w) + (b & kLanes) * w) >> 8;
    const uint32_t high = (((a >> 8) & kLanes) * (256u - w) + ((b >> 8) & kLanes) * w) >> 8;
    return (low & kLanes) | ((high & kLanes) << 8);
}

// The run's texels as GL_LINEAR with clamp-to-edge samples them, 0 (nothing
// to draw) outside the quad.
void SampleTurnedRun(const TurnedRun& r, int count, uint32_t* out) {
    const float texW = static_cast<float>(r.width);
    const float texH = static_cast<float>(r.height);
    for (int i = 0; i < count; ++i) {
        const float n = static_cast<float>(i);
        const float a = r.aStart + n * r.aStep;
        const float b = r.bStart + n * r.bStep;
        if (!(a >= 0.0f && a < 1.0f && b >= 0.0f && b < 1.0f)) {
            out[i] = 0;
            continue;
        }
        // Held a texel past the edges, which clamp-to-edge reads alike;
        // this also keeps huge coordinates out of the conversion.
        const float sx = std::min(std::max(r.sxStart + a * r.sxScale, -1.0f), texW);
        const float sy = std::min(std::max(r.syStart + b * r.syScale, -1.0f), texH);
        const float fx = std::floor(sx);
        const float fy = std::floor(sy);
        const uint32_t wx = static_cast<uint32_t>((sx - fx) * 256.0f);
        const uint32_t wy = static_cast<uint32_t>((sy - fy) * 256.0f);
        const int tx = static_cast<int>(fx);
        const int ty = static_cast<int>(fy);
        const int x0 = std::min(std::max(tx, 0), r.width - 1);
        const int x1 = std::min(tx + 1, r.width - 1);
        const size_t y0 = static_cast<size_t>(std::min(std::max(ty, 0), r.height - 1)) * r.width;
        const size_t y1 = static_cast<size_t>(std::min(ty + 1, r.height - 1)) * r.width;
        const uint32_t top = Lerp(r.texels[y0 + x0], r.texels[y0 + x1], wx);
        const uint32_t bottom = Lerp(r.texels[y1 + x0], r.texels[y1 + x1], wx);
        out[i] = Lerp(top, bottom, wy);
    }
}

#if defined(LAYER_SIMD_X86)
// The same eight pixels at a time, where the processor has AVX2: the same
// float operations in the same order (no fused multiply-add), so the result
// equals the one-pixel path. The last eight may reach past count: out has
// room for them.
__attribute__((target("avx2"))) inline __m256i LerpAvx2(__m256i a, __m256i b, __m256i w) {
    const __m256i lanes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i rest = _mm256_sub_epi32(_mm256_set1_epi32(256), w);
    __m256i low = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(a, lanes), rest),
                                   _mm256_mullo_epi32(_mm256_and_si256(b, lanes), w));
    __m256i high = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(a, 8), lanes), rest),
                                    _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(b, 8), lanes), w));
    low = _mm256_and_si256(_mm256_srli_epi32(low, 8), lanes);
    high = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(high, 8), lanes), 8);
    return _mm256_or_si256(low, high);
}

__attribute__((target("avx2"))) void SampleTurnedRunAvx2(const TurnedRun& r, int count, uint32_t* out) {
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 minusOne = _mm256_set1_ps(-1.0f);
    const __m256 texW = _mm256_set1_ps(static_cast<float>(r.width));
    const __m256 texH = _mm256_set1_ps(static_cast<float>(r.height));
    const __m256 weightScale = _mm256_set1_ps(256.0f);
    const __m256i lastX = _mm256_set1_epi32(r.width - 1);
    const __m256i lastY = _mm256_set1_epi32(r.height - 1);
    const __m256i zeroI = _mm256_setzero_si256();
    const __m256i oneI = _mm256_set1_epi32(1);
    const __m256i width = _mm256_set1_epi32(r.width);
    const int* texels = reinterpret_cast<const int*>(r.texels);
    for (int i = 0; i < count; i += 8) {
        const __m256 n = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(i)), lane);
        const __m256 a = _mm256_add_ps(_mm256_set1_ps(r.aStart), _mm256_mul_ps(n, _mm256_set1_ps(r.aStep)));
        const __m256 b = _mm256_add_ps(_mm256_set1_ps(r.bStart), _mm256_mul_ps(n, _mm256_set1_ps(r.bStep)));
        const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(a, zero, _CMP_GE_OQ), _mm256_cmp_ps(a, one, _CMP_LT_OQ)),
                                            _mm256_and_ps(_mm256_cmp_ps(b, zero, _CMP_GE_OQ), _mm256_cmp_ps(b, one, _CMP_LT_OQ)));
        if (_mm256_movemask_ps(inside) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), zeroI);
            continue;
        }
        __m256 sx = _mm256_add_ps(_mm256_set1_ps(r.sxStart), _mm256_mul_ps(a, _mm256_set1_ps(r.sxScale)));
        __m256 sy = _mm256_add_ps(_mm256_set1_ps(r.syStart), _mm256_mul_ps(b, _mm256_set1_ps(r.syScale)));
        sx = _mm256_min_ps(texW, _mm256_max_ps(minusOne, sx));
        sy = _mm256_min_ps(texH, _mm256_max_ps(minusOne, sy));
        const __m256 fx = _mm256_floor_ps(sx);
        const __m256 fy = _mm256_floor_ps(sy);
        const __m256i wx = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(sx, fx), weightScale));
        const __m256i wy = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(sy, fy), weightScale));
        const __m256i tx = _mm256_cvttps_epi32(fx);
        const __m256i ty = _mm256_cvttps_epi32(fy);
        const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(tx, zeroI), lastX);
        const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(tx, oneI), lastX);
        const __m256i y0 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(ty, zeroI), lastY), width);
        const __m256i y1 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_add_epi32(ty, oneI), lastY), width);
        const __m256i top = LerpAvx2(_mm256_i32gather_epi32(texels, _mm256_add_epi32(y0, x0), 4),
                                 _mm256_i32gather_epi32(texels, _mm256_add_epi32(y0, x1), 4), wx);
        const __m256i bottom = LerpAvx2(_mm256_i32gather_epi32(texels, _mm256_add_epi32(y1, x0), 4),
                                    _mm256_i32gather_epi32(texels, _mm256_add_epi32(y1, x1), 4), wx);
        const __m256i sampled = LerpAvx2(top, bottom, wy);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_and_si256(sampled, _mm256_castps_si256(inside)));
    }
}
#endif

// Where 0 <= origin + t * step < 1, intersected into [from, to]; false when
// nothing is left.
bool NarrowToUnit(double origin, double step, double& from, double& to) {
    if (step == 0.0) {
        return origin >= 0.0 && origin < 1.0;
    }
    double t0 = -origin / step;
    double t1 = (1.0 - origin) / step;
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    from = std::max(from, t0);
    to = std::min(to, t1);
    return from <= to;
}

}  // namespace

void Layer::DrawTurnedQuad(const LayerVertex* v, int lastX, int lastY) {
    const BackBufferLock& lock = owner_->GetBackBufferLock();
    const DirtyMasks& masks = owner_->GetMasks();
    // The quad as the hardware device fills its triangles: a pixel is drawn
    // when its centre lies inside the corners (top-left, top-right,
    // bottom-left give the sides), and the centre's place in the quad gives
    // its texture coordinates. Stored positions carry the half pixel, so the
    // centre of pixel (X, Y) is the stored point (X + 1, Y + 1).
    const double ox = v[0].x;
    const double oy = v[0].y;
    const double e1x = static_cast<double>(v[1].x) - ox;
    const double e1y = static_cast<double>(v[1].y) - oy;
    const double e2x = static_cast<double>(v[2].x) - ox;
    const double e2y = static_cast<double>(v[2].y) - oy;
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) {
        return;
    }
    // The quad's own coordinates (a along the top side, b down the left one)
    // of the stored point (ox + dx, oy + dy).
    const double aPerX = e2y / det;
    const double aPerY = -e2x / det;
    const double bPerX = -e1y / det;
    const double bPerY = e1x / det;
    const double minY = std::min({oy, oy + e1y, oy + e2y, oy + e1y + e2y});
    const double maxY = std::max({oy, oy + e1y, oy + e2y, oy + e1y + e2y});
    const double rowLimit = lastY;
    const int yFrom = static_cast<int>(std::clamp(std::floor(minY - 1.0), 0.0, rowLimit));
    const int yTo = static_cast<int>(std::clamp(std::ceil(maxY), 0.0, rowLimit));
    TurnedRun run{};
    run.aStep = static_cast<float>(aPerX);
    run.bStep = static_cast<float>(bPerX);
    run.texels = texture_->Texels();
    run.width = texture_->Width();
    run.height = texture_->Height();
    // Texel space as GL_LINEAR samples it: texel centres on halves.
    run.sxStart = static_cast<float>(static_cast<double>(v[0].u) * run.width - 0.5);
    run.sxScale = static_cast<float>((static_cast<double>(v[1].u) - v[0].u) * run.width);
    run.syStart = static_cast<float>(static_cast<double>(v[0].v) * run.height - 0.5);
    run.syScale = static_cast<float>((static_cast<double>(v[2].v) - v[0].v) * run.height);
    // Finite, a place inside the quad gives no NaN: the clamps hold it.
    if (!std::isfinite(run.sxStart) || !std::isfinite(run.sxScale) || !std::isfinite(run.syStart) ||
        !std::isfinite(run.syScale)) {
        return;
    }
    const uint32_t quadAlpha = v[0].colour >> 24;

    for (int y = yFrom; y < yTo; ++y) {
        if (masks.rows[y] == 0) {
            continue;
        }
        const double dy = y + 1.0 - oy;
        const double a0 = dy * aPerY;
        const double b0 = dy * bPerY;
        // The row's stretch inside the quad, as dx = X + 1 - ox.
        double from = -1e9;
        double to = 1e9;
        if (!NarrowToUnit(a0, aPerX, from, to) || !NarrowToUnit(b0, bPerX, from, to)) {
            continue;
        }
        const double xLow = std::max({0.0, std::floor(from + ox - 1.0), static_cast<double>(masks.rowLeft[y])});
        const double xHigh = std::min({static_cast<double>(lastX), std::ceil(to + ox),
                                       static_cast<double>(masks.rowRight[y])});
        if (xLow >= xHigh) {
            continue;
        }
        const int xFrom = static_cast<int>(xLow);
        const int count = static_cast<int>(xHigh) - xFrom;
        const double dx0 = xFrom + 1.0 - ox;
        run.aStart = static_cast<float>(a0 + dx0 * aPerX);
        run.bStart = static_cast<float>(b0 + dx0 * bPerX);
        turnedRow_.resize(std::max(turnedRow_.size(), static_cast<size_t>(count) + 8));
#if defined(LAYER_SIMD_X86)
        if (HasAvx2()) {
            SampleTurnedRunAvx2(run, count, turnedRow_.data());
        } else {
            SampleTurnedRun(run, count, turnedRow_.data());
        }
#else
        SampleTurnedRun(run, count, turnedRow_.data());
#endif
        // Pixels outside the quad sampled as transparent: the compositor
        // leaves them alone.
        const uint8_t* maskRow = masks.pixels.data() + static_cast<size_t>(y) * masks.width + xFrom;
        uint32_t* dstRow = reinterpret_cast<uint32_t*>(lock.bits + static_cast<ptrdiff_t>(y) * lock.pitch);
        CompositeRun(dstRow + xFrom, masks.rowSolid[y] != 0 ? nullptr : maskRow, turnedRow_.data(), nullptr, count,
                     quadAlpha);
    }
}
