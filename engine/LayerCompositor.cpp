// The software compositor's kernels. The wide paths do the same integer and
// float operations as the one-pixel ones, in the same order (no fused
// multiply-add), so that a frame is the same on every processor.
#include "engine/LayerCompositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Blue, green and red of a pixel in three 16-bit lanes.
inline uint64_t Spread(uint32_t p) {
    // Each byte moves to the bottom of its own 16-bit lane: blue stays at bit 0, green goes from
    // bit 8 to bit 16, red from bit 16 to bit 32. The alpha byte is dropped. The empty byte above
    // each value leaves room for a product with a weight up to 255.
    return (p & 0xFFu) | (static_cast<uint64_t>(p & 0xFF00u) << 8) |
           (static_cast<uint64_t>(p & 0xFF0000u) << 16);
}

// (a * src + (255 - a) * dst) / 255 per colour channel, alpha 255. The lane
// division (x + 1 + (x >> 8)) >> 8 equals x / 255 for every x up to 255 * 255.
inline uint32_t Blend(uint32_t src, uint32_t dst, uint32_t a) {
    // Picks the low byte of every lane. Shifting the whole word right by 8 drags bits of the next
    // lane into the upper byte of this one, and the mask removes them.
    constexpr uint64_t kLaneLow = 0x00FF00FF00FF00FFull;
    // a must be at most 255. The two weights then add up to 255, so a lane never exceeds 255 * 255
    // = 65025 and nothing carries into its neighbour.
    uint64_t x = Spread(src) * a + Spread(dst) * (255u - a);
    // With src 200, dst 100 and a 128 a lane holds 25600 + 12700 = 38300. Adding 1 and 38300 >> 8
    // = 149 gives 38450, and 38450 >> 8 is 150, the same as 38300 / 255. A plain shift by 8 would
    // give 149.
    x = ((x + 0x0001000100010001ull + ((x >> 8) & kLaneLow)) >> 8) & kLaneLow;
    // Closes the lanes up again: green comes back from bit 16 to bit 8, red from bit 32 to bit 16.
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
    // The division truncates, so a can be 0 for a texel that is not transparent: 1 * 254 / 255 is
    // 0. Blend then keeps the destination's colour but still sets its alpha to 255.
    const uint32_t a = quadAlpha * texelAlpha / 255u;
    // a reaches 255 only when both alphas are 255, so the copied texel is itself opaque and the
    // pixel's alpha ends at 255 on this branch too.
    return a == 255u ? texel : Blend(texel, dst, a);
}

#if defined(__x86_64__) && defined(__SSE2__)
// Guards the wide kernels and the branches that call them. Where it is not defined, the one-pixel
// loops do all the work.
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
    // Taken as unsigned by mulhi_epu16, which keeps the upper 16 bits of the product. The shift by
    // 7 that follows it completes the shift by 23.
    const __m128i divide = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i full32 = _mm_set1_epi32(255);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i quadAlpha32 = _mm_set1_epi32(static_cast<int>(quadAlpha));
    int i = 0;
    // Stops before a group that would pass count, so no pixel beyond the run is read or written. A
    // count below 4 returns 0.
    for (; i + 4 <= count; i += 4) {
        // Without a mask every pixel counts as marked; any nonzero byte would do, since the bytes
        // are only compared with zero.
        uint32_t maskBytes = 0x01010101u;
        if (mask != nullptr) {
            std::memcpy(&maskBytes, mask + i, 4);
            // Nothing in this group may change, so its texels are not even loaded.
            if (maskBytes == 0) {
                continue;
            }
        }
        __m128i src;
        // Without a column table texel i belongs to pixel i and four can be loaded at once. With
        // one, each pixel names its own texel, which SSE2 can only fetch singly; _mm_set_epi32
        // takes the highest lane first, hence the order from i + 3 down to i.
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
        // Both factors are below 256 and sit in the low half of each 32-bit lane, so the product
        // is at most 65025 and its low 16 bits are all of it. The upper halves stay 0.
        __m128i a = _mm_mullo_epi16(texelAlpha, quadAlpha32);
        // For 255 * 128 = 32640 the upper half of the product with 0x8081 is 16384, and 16384 >> 7
        // is 128.
        a = _mm_srli_epi16(_mm_mulhi_epu16(a, divide), 7);
        // a of each pixel in its four 16-bit channel lanes.
        const __m128i aBoth = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        // Pixels 0 and 1 go to aLow, 2 and 3 to aHigh, each a filling four 16-bit lanes. This
        // matches how unpacklo_epi8 and unpackhi_epi8 spread the channels below, so every channel
        // meets its own pixel's weight.
        const __m128i aLow = _mm_unpacklo_epi32(aBoth, aBoth);
        const __m128i aHigh = _mm_unpackhi_epi32(aBoth, aBoth);
        // The weights add up to 255, so each sum is at most 65025 and does not wrap in 16 bits.
        // The alpha channel is computed along with the colours and overwritten by opaque later.
        __m128i low = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), aLow),
            _mm_mullo_epi16(_mm_unpacklo_epi8(dstPixels, zero), _mm_sub_epi16(full16, aLow)));
        __m128i high = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), aHigh),
            _mm_mullo_epi16(_mm_unpackhi_epi8(dstPixels, zero), _mm_sub_epi16(full16, aHigh)));
        low = _mm_srli_epi16(_mm_mulhi_epu16(low, divide), 7);
        high = _mm_srli_epi16(_mm_mulhi_epu16(high, divide), 7);
        // Every lane is at most 255 by now, so the pack saturates nothing; it puts the four pixels
        // back in their first order.
        const __m128i blended = _mm_or_si128(_mm_packus_epi16(low, high), opaque);
        // The upper half of each lane of a is 0, so a 32-bit comparison with 255 tests the whole
        // weight.
        const __m128i copy = _mm_cmpeq_epi32(a, full32);
        __m128i out = _mm_or_si128(_mm_and_si128(copy, src), _mm_andnot_si128(copy, blended));
        // Widens the four mask bytes to one 32-bit lane per pixel, so that they can be compared
        // alongside the texel alphas.
        __m128i maskLanes = _mm_cvtsi32_si128(static_cast<int>(maskBytes));
        maskLanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(maskLanes, zero), zero);
        // A pixel keeps its old value when its texel is transparent or its mask byte is zero, the
        // two cases in which the one-pixel path writes nothing new.
        const __m128i keep =
            _mm_or_si128(_mm_cmpeq_epi32(texelAlpha, zero), _mm_cmpeq_epi32(maskLanes, zero));
        out = _mm_or_si128(_mm_and_si128(keep, dstPixels), _mm_andnot_si128(keep, out));
        // Stores all four pixels, the kept ones with the value loaded above, so nothing else may
        // write to this group in the meantime.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    // The number of pixels done is also the index at which the caller goes on.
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
        // The gather reads eight texels by their signed 32-bit columns; the scale of 4 is the size
        // of a texel in bytes.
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
        // The 256-bit unpacks work within each 128-bit half, so the low part holds pixels 0, 1, 4
        // and 5 and the high part 2, 3, 6 and 7. packus_epi16 works by halves too, which restores
        // the order without a permute.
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
        // One bit per pixel, bit 0 for pixel i, in place of the full lanes the narrower paths use.
        __mmask16 marked = 0xFFFF;
        if (mask != nullptr) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
            // The comparison finds the zero bytes, so its bits are inverted to give the marked
            // pixels. The cast drops the upper 16 bits, which the inversion has set.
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
        // Unpack and pack work within each of the four 128-bit parts, so the pixels come back in
        // order here as well.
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
        // The reverse of the narrower paths' keep: a pixel takes the result only if it is marked
        // and its texel is not transparent.
        const __mmask16 write = marked & _mm512_cmpneq_epi32_mask(texelAlpha, zero);
        _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi32(write, dstPixels, out));
    }
    return i;
}

// Both features are asked for because CompositeRunAvx512 is built for both. The answer is worked
// out on the first call and kept.
bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

using TurnedRun = LayerCompositor::TurnedRun;

// a + (b - a) * w / 256 on all four channels, two at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    // Takes two channels, 16 bits apart, into one 32-bit word. With w from 0 to 256 each weighted
    // sum is at most 255 * 256 = 65280, so the lower channel never carries into the upper.
    constexpr uint32_t kLanes = 0x00FF00FFu;
    // A channel going from 100 to 200 with w 64 gives (100 * 192 + 200 * 64) >> 8 = 32000 >> 8 =
    // 125.
    const uint32_t low = ((a & kLanes) * (256u - w) + (b & kLanes) * w) >> 8;
    const uint32_t high = (((a >> 8) & kLanes) * (256u - w) + ((b >> 8) & kLanes) * w) >> 8;
    return (low & kLanes) | ((high & kLanes) << 8);
}

// Fills out with one texel per pixel. a and b run from 0 to 1 across the quad's two directions; a
// pixel outside gets 0, a transparent texel that CompositePixel passes over. Inside, the four
// texels around the sample place are mixed. Width and height must be at least 1.
void SampleTurnedRunOnePixel(const TurnedRun& r, int count, uint32_t* out) {
    const float texW = static_cast<float>(r.width);
    const float texH = static_cast<float>(r.height);
    for (int i = 0; i < count; ++i) {
        const float n = static_cast<float>(i);
        // Worked out from the index and not as a running sum, so rounding errors don't pile up
        // along the run and a wide lane reaches the same value on its own.
        const float a = r.aStart + n * r.aStep;
        const float b = r.bStart + n * r.bStep;
        // Written as a negated test so that a NaN, which fails every comparison, counts as
        // outside.
        if (!(a >= 0.0f && a < 1.0f && b >= 0.0f && b < 1.0f)) {
            out[i] = 0;
            continue;
        }
        // Held a texel past the edges, which clamp-to-edge reads alike;
        // this also keeps huge coordinates out of the conversion, and a NaN
        // becomes -1 (std::max gives its first argument when the other is
        // NaN), as on the wide path.
        const float sx = std::min(std::max(-1.0f, r.sxStart + a * r.sxScale), texW);
        const float sy = std::min(std::max(-1.0f, r.syStart + b * r.syScale), texH);
        // Floor and not a cast, which would round towards zero: for sx -0.25 floor gives -1 and a
        // weight of 192, where a cast would give 0 and a negative weight.
        const float fx = std::floor(sx);
        const float fy = std::floor(sy);
        // Ranges from 0 to 256. It reaches 256 when sx is so small a negative that its distance
        // from -1 rounds to 1.0; Lerp then returns its second texel whole.
        const uint32_t wx = static_cast<uint32_t>((sx - fx) * 256.0f);
        const uint32_t wy = static_cast<uint32_t>((sy - fy) * 256.0f);
        const int tx = static_cast<int>(fx);
        const int ty = static_cast<int>(fy);
        // In a texture 64 wide, sx 63.25 gives tx 63, and both x0 and x1 become 63, the edge
        // texel. x1 needs no lower bound because tx is at least -1.
        const int x0 = std::min(std::max(tx, 0), r.width - 1);
        const int x1 = std::min(tx + 1, r.width - 1);
        // Widened before the multiplication so that the row offset isn't computed in int. Rows are
        // taken to lie width texels apart, with no padding.
        const size_t y0 = static_cast<size_t>(std::min(std::max(ty, 0), r.height - 1)) * r.width;
        const size_t y1 = static_cast<size_t>(std::min(ty + 1, r.height - 1)) * r.width;
        const uint32_t top = Lerp(r.texels[y0 + x0], r.texels[y0 + x1], wx);
        const uint32_t bottom = Lerp(r.texels[y1 + x0], r.texels[y1 + x1], wx);
        out[i] = Lerp(top, bottom, wy);
    }
}

#if defined(LAYER_SIMD_X86)
// Lerp for eight pixels, each with its own weight in w. The steps and the truncating shifts are
// the same, so the results agree bit for bit.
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

// Eight pixels at a time; the last eight may reach past count.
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
    // Whole groups of eight are written, so out needs room for count rounded up to a multiple of
    // 8: a count of 10 fills 16 entries.
    for (int i = 0; i < count; i += 8) {
        const __m256 n = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(i)), lane);
        const __m256 a = _mm256_add_ps(_mm256_set1_ps(r.aStart), _mm256_mul_ps(n, _mm256_set1_ps(r.aStep)));
        const __m256 b = _mm256_add_ps(_mm256_set1_ps(r.bStart), _mm256_mul_ps(n, _mm256_set1_ps(r.bStep)));
        // The ordered comparisons are false for NaN, as in the one-pixel test. Lanes inside the
        // quad become all ones, which serves as a mask at the end.
        const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(a, zero, _CMP_GE_OQ), _mm256_cmp_ps(a, one, _CMP_LT_OQ)),
                                            _mm256_and_ps(_mm256_cmp_ps(b, zero, _CMP_GE_OQ), _mm256_cmp_ps(b, one, _CMP_LT_OQ)));
        if (_mm256_movemask_ps(inside) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), zeroI);
            continue;
        }
        __m256 sx = _mm256_add_ps(_mm256_set1_ps(r.sxStart), _mm256_mul_ps(a, _mm256_set1_ps(r.sxScale)));
        __m256 sy = _mm256_add_ps(_mm256_set1_ps(r.syStart), _mm256_mul_ps(b, _mm256_set1_ps(r.syScale)));
        // Every lane is gathered, those outside the quad too: a NaN place
        // must become -1 (max gives its second operand when either is NaN),
        // else its texel index would lie far outside the texels.
        sx = _mm256_min_ps(_mm256_max_ps(sx, minusOne), texW);
        sy = _mm256_min_ps(_mm256_max_ps(sy, minusOne), texH);
        const __m256 fx = _mm256_floor_ps(sx);
        const __m256 fy = _mm256_floor_ps(sy);
        // Converts by truncation, like the casts on the one-pixel path; rounding to nearest would
        // change some weights by one.
        const __m256i wx = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(sx, fx), weightScale));
        const __m256i wy = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(sy, fy), weightScale));
        const __m256i tx = _mm256_cvttps_epi32(fx);
        const __m256i ty = _mm256_cvttps_epi32(fy);
        const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(tx, zeroI), lastX);
        const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(tx, oneI), lastX);
        // The row offset and the gather index are signed 32-bit numbers, so width times height has
        // to fit in an int.
        const __m256i y0 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(ty, zeroI), lastY), width);
        const __m256i y1 = _mm256_mullo_epi32(_mm256_min_epi32(_mm256_add_epi32(ty, oneI), lastY), width);
        const __m256i top = LerpAvx2(_mm256_i32gather_epi32(texels, _mm256_add_epi32(y0, x0), 4),
                                 _mm256_i32gather_epi32(texels, _mm256_add_epi32(y0, x1), 4), wx);
        const __m256i bottom = LerpAvx2(_mm256_i32gather_epi32(texels, _mm256_add_epi32(y1, x0), 4),
                                    _mm256_i32gather_epi32(texels, _mm256_add_epi32(y1, x1), 4), wx);
        const __m256i sampled = LerpAvx2(top, bottom, wy);
        // Lanes outside the quad were sampled at clamped places; the mask turns them into 0, what
        // the one-pixel path writes there.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_and_si256(sampled, _mm256_castps_si256(inside)));
    }
}
#endif

}  // namespace

// Each flag builds on the one before, so a wider path is never on without the narrower ones, and a
// limit given by widest also shuts off everything above it.
LayerCompositor::Paths LayerCompositor::PathsFor(CompositorWidth widest) {
    Paths paths;
#if defined(LAYER_SIMD_X86)
    // Needs no test at run time: this branch is compiled only where SSE2 is already part of the
    // build's target.
    paths.sse2 = widest != CompositorWidth::OnePixel;
    paths.avx2 = paths.sse2 && widest != CompositorWidth::Sse2 && HasAvx2();
    paths.avx512 = paths.avx2 && widest != CompositorWidth::Avx2 && HasAvx512();
#endif
    return paths;
}

// Runs the widest path first, then SSE2 on what is left, then single pixels. With AVX-512 a count
// of 30 splits into 16, 12 and 2. Both alphas and mask follow the run's own index; mask may be
// null for no mask, and texelColumns null for texels in sequence.
void LayerCompositor::CompositeRun(const Paths& paths, uint32_t* dst, const uint8_t* mask, const uint32_t* texRow,
                                   const int32_t* texelColumns, int count, uint32_t quadAlpha) {
    int i = 0;
#if defined(LAYER_SIMD_X86)
    if (paths.avx512) {
        i = CompositeRunAvx512(dst, mask, texRow, texelColumns, count, quadAlpha);
    } else if (paths.avx2) {
        i = CompositeRunAvx2(dst, mask, texRow, texelColumns, count, quadAlpha);
    }
    // Goes on at pixel i. texRow moves along only when there is no column table, because the
    // table's entries count from the start of texRow. Null pointers are passed on as null, since
    // null plus an offset would look like a real mask or table.
    if (paths.sse2) {
        i += CompositeRunSse2(dst + i, mask == nullptr ? nullptr : mask + i,
                              texelColumns == nullptr ? texRow + i : texRow,
                              texelColumns == nullptr ? nullptr : texelColumns + i, count - i, quadAlpha);
    }
#endif
    for (; i < count; ++i) {
        if (mask == nullptr || mask[i] != 0) {
            const uint32_t texel = texelColumns == nullptr ? texRow[i] : texRow[texelColumns[i]];
            dst[i] = CompositePixel(texel, dst[i], quadAlpha);
        }
    }
}

// For drawn columns that need not be neighbours on screen, so they go one at a time. The mask and
// the destination are indexed by screen column x, the texel by j's table entry; to is excluded.
// maskRow must not be null.
void LayerCompositor::CompositeColumns(uint32_t* dstRow, const uint8_t* maskRow, const uint32_t* texRow,
                                       const int32_t* columnX, const int32_t* texelColumns, int from, int to,
                                       uint32_t quadAlpha) {
    for (int j = from; j < to; ++j) {
        const int x = columnX[j];
        if (maskRow[x] != 0) {
            dstRow[x] = CompositePixel(texRow[texelColumns[j]], dstRow[x], quadAlpha);
        }
    }
}

// Only AVX2 has a wide sampler, so with SSE2 alone the one-pixel loop runs. Callers have to size
// out for the wide case, which writes in eights.
void LayerCompositor::SampleTurnedRun(const Paths& paths, const TurnedRun& run, int count, uint32_t* out) {
#if defined(LAYER_SIMD_X86)
    if (paths.avx2) {
        SampleTurnedRunAvx2(run, count, out);
        return;
    }
#endif
    SampleTurnedRunOnePixel(run, count, out);
}
