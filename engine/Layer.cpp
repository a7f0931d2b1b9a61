#include "engine/Layer.h"

#include "engine/Truncation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/LayerManager.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/RenderDevice.h"

namespace {

// Shared by every layer of the process; ids are never handed out twice until
// the counter has gone all the way round.
int g_nextQuadId = 0;

constexpr float kParkedPosition = 10000.0f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Logical corner -> screen pixel, rotated about the rectangle's centre, with
// the half pixel added (the stored coordinates keep it on purpose).
struct CornerMapper {
    float scale;
    float offsetX;
    float offsetY;
    float cx;
    float cy;
    float c;
    float sn;

    float X(float px, float py) const {
        const float dx = px - cx;
        const float dy = py - cy;
        return offsetX + cx * scale + scale * (dx * c - dy * sn) + 0.5f;
    }
    float Y(float px, float py) const {
        const float dx = px - cx;
        const float dy = py - cy;
        return offsetY + cy * scale + scale * (dx * sn + dy * c) + 0.5f;
    }
};

CornerMapper MakeMapper(const LayerManager* owner, float left, float top, float right,
                        float bottom, float c, float sn) {
    CornerMapper m{};
    m.scale = owner != nullptr ? owner->GetScale() : 1.0f;
    m.offsetX = owner != nullptr ? static_cast<float>(owner->GetOffsetX()) : 0.0f;
    m.offsetY = owner != nullptr ? static_cast<float>(owner->GetOffsetY()) : 0.0f;
    m.cx = (left + right) * 0.5f;
    m.cy = (top + bottom) * 0.5f;
    m.c = c;
    m.sn = sn;
    return m;
}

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

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) {
        p <<= 1;
    }
    return p;
}

}  // namespace

Layer::Layer(LayerManager* owner, const std::string& fullName, const std::string& imageFile)
    : owner_(owner), kind_(kImageLayer), name_(fullName), imagePath_(imageFile) {
    texture_ = LoadTexture(imageFile);
    if (texture_ != nullptr) {
        ReserveVertices();
        hasVertexBuffer_ = true;
    }
    enabled_ = texture_ != nullptr && hasVertexBuffer_;
}

Layer::Layer(LayerManager* owner, const std::string& fullName)
    : owner_(owner), kind_(kBlankLayer), name_(fullName), imagePath_("BLANK") {
    ReserveVertices();
    hasVertexBuffer_ = true;
}

void Layer::ReserveVertices() {
    // Room for all 999 quads, so a quad's vertices never move, but written
    // only as quads come: most layers hold a quad or a few, and filling the
    // 168 KB of each new layer was most of what making a scene cost.
    vertices_.reserve(kVertexCapacity);
}

Layer::~Layer() {
    slotCount_ = 0;
}

void Layer::ResetQuadIdCounter() {
    g_nextQuadId = 0;
}

int Layer::PeekNextQuadId() {
    return g_nextQuadId;
}

std::unique_ptr<Texture> Layer::LoadTexture(const std::string& file) {
    RenderDevice* device = owner_ != nullptr ? owner_->GetDevice() : nullptr;
    if (device == nullptr) {
        return nullptr;
    }
    std::vector<uint8_t> data;
    if (!FileSystem::ReadBinary(file, data)) {
        return nullptr;
    }
    Image image;
    if (!ImageDecoder::Decode(data.data(), data.size(), image) || image.width <= 0 ||
        image.height <= 0) {
        return nullptr;
    }
    // At the image's own size, taking the decoded texels as they are; when
    // the device refuses that, at the sizes rounded up to powers of two with
    // the image in the top-left corner, and then the picture is taken to be
    // 800 x 600 (a rule the artwork relies on).
    std::unique_ptr<Texture> texture = device->CreateTexture(image);
    const bool fallback = texture == nullptr;
    if (fallback) {
        texture = device->CreateTexture(NextPowerOfTwo(image.width), NextPowerOfTwo(image.height));
        if (texture == nullptr) {
            return nullptr;
        }
        uint32_t* texels = texture->LockTexels();
        const int copyWidth = std::min(image.width, texture->Width());
        const int copyHeight = std::min(image.height, texture->Height());
        for (int y = 0; y < copyHeight; ++y) {
            std::memcpy(texels + static_cast<size_t>(y) * texture->Width(),
                        image.texels.data() + static_cast<size_t>(y) * image.width,
                        static_cast<size_t>(copyWidth) * sizeof(uint32_t));
        }
        texture->UnlockTexels();
    }
    textureWidth_ = texture->Width();
    textureHeight_ = texture->Height();
    if (fallback) {
        uScale_ = 800.0f / static_cast<float>(textureWidth_);
        vScale_ = 600.0f / static_cast<float>(textureHeight_);
    } else {
        uScale_ = 1.0f;
        vScale_ = 1.0f;
    }
    return texture;
}

Texture* Layer::CreateBlankTexture(int width, int height) {
    RenderDevice* device = owner_ != nullptr ? owner_->GetDevice() : nullptr;
    if (device == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = device->CreateTexture(width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    texture_ = std::move(texture);
    textureWidth_ = width;
    textureHeight_ = height;
    uScale_ = 1.0f;
    vScale_ = 1.0f;
    return texture_.get();
}

int Layer::FindSlot(int id) const {
    if (id == -1) {
        return -1;
    }
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].id == id) {
            return i;
        }
    }
    return -1;
}

const LayerVertex* Layer::FindQuadVertices(int id) const {
    const int slot = FindSlot(id);
    return slot < 0 ? nullptr : &vertices_[slots_[slot].firstVertex];
}

void Layer::WriteQuad(int firstVertex, float left, float top, float right, float bottom,
                      float uLeft, float vTop, float uRight, float vBottom, float rotation) {
    WriteQuadPosition(firstVertex, left, top, right, bottom, rotation);
    const float ul = uLeft * uScale_;
    const float ur = uRight * uScale_;
    const float vt = vTop * vScale_;
    const float vb = vBottom * vScale_;
    LayerVertex* v = &vertices_[firstVertex];
    v[0].u = ul;
    v[0].v = vt;
    v[1].u = ur;
    v[1].v = vt;
    v[2].u = ul;
    v[2].v = vb;
    v[3].u = ur;
    v[3].v = vt;
    v[4].u = ur;
    v[4].v = vb;
    v[5].u = ul;
    v[5].v = vb;
}

void Layer::WriteQuadPosition(int firstVertex, float left, float top, float right, float bottom,
                              float rotation) {
    const CornerMapper m =
        MakeMapper(owner_, left, top, right, bottom, std::cos(rotation), std::sin(rotation));
    // Top-left, top-right, bottom-left, top-right, bottom-right, bottom-left.
    const float px[6] = {left, right, left, right, right, left};
    const float py[6] = {top, top, bottom, top, bottom, bottom};
    LayerVertex* v = &vertices_[firstVertex];
    for (int i = 0; i < 6; ++i) {
        v[i].x = m.X(px[i], py[i]);
        v[i].y = m.Y(px[i], py[i]);
        v[i].z = 0.0f;
        v[i].rhw = 1.0f;
        v[i].colour = kOpaqueWhite;
    }
}

int Layer::AddQuad(float left, float top, float right, float bottom, float uLeft, float vTop,
                   float uRight, float vBottom, float rotation) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    if (slotCount_ >= kQuadLimit) {
        Compact();
        if (slotCount_ >= kQuadLimit) {
            return -1;
        }
    }
    const int id = g_nextQuadId;
    g_nextQuadId = g_nextQuadId == INT_MAX ? 0 : g_nextQuadId + 1;
    slots_[slotCount_] = QuadSlot{id, slotCount_ * 6};
    const size_t used = static_cast<size_t>(slotCount_ + 1) * 6;
    if (vertices_.size() < used) vertices_.resize(used);
    WriteQuad(slotCount_ * 6, left, top, right, bottom, uLeft, vTop, uRight, vBottom, rotation);
    MarkDirtyLogical(left, top, right, bottom);
    ++slotCount_;
    return id;
}

int Layer::SetQuad(int id, float left, float top, float right, float bottom, float uLeft,
                   float vTop, float uRight, float vBottom, float rotation) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyLogical(left, top, right, bottom);
    MarkDirtyStored(first);
    WriteQuad(first, left, top, right, bottom, uLeft, vTop, uRight, vBottom, rotation);
    return 0;
}

int Layer::MoveQuad(int id, float left, float top, float right, float bottom, float rotation) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyLogical(left, top, right, bottom);
    MarkDirtyStored(first);
    WriteQuadPosition(first, left, top, right, bottom, rotation);
    return 0;
}

int Layer::SetQuadAlpha(int id, float alpha) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyStored(first);
    // Not clamped: only the low byte is kept, so 1.2 wraps to 50.
    const uint32_t a = static_cast<uint32_t>(Truncation::TowardZero(alpha * 255.0f)) & 0xFFu;
    const uint32_t colour = (a << 24) | 0xFFFFFFu;
    for (int i = 0; i < 6; ++i) {
        vertices_[first + i].colour = colour;
    }
    return 0;
}

int Layer::RemoveQuad(int id) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyStored(first);
    // Parked as a zero-size quad far off screen: it stays in the batch and
    // covers nothing.
    WriteQuad(first, kParkedPosition, kParkedPosition, kParkedPosition, kParkedPosition, 0.0f,
              0.0f, 0.0f, 0.0f, 0.0f);
    slots_[slot].id = -1;
    ++removedCount_;
    if (removedCount_ > kCompactAfterRemovals) {
        Compact();
    }
    return 0;
}

void Layer::Compact() {
    if (removedCount_ == 0 || !hasVertexBuffer_) {
        return;
    }
    int live = 0;
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].id == -1) {
            continue;
        }
        const int from = slots_[i].firstVertex;
        const int to = live * 6;
        if (from != to) {
            std::memmove(&vertices_[to], &vertices_[from], 6 * sizeof(LayerVertex));
        }
        slots_[live] = QuadSlot{slots_[i].id, to};
        ++live;
    }
    slotCount_ = live;
    removedCount_ = 0;
}

int Layer::ClearQuads() {
    if (!hasVertexBuffer_) {
        return -1;
    }
    for (int i = 0; i < slotCount_; ++i) {
        MarkDirtyStored(slots_[i].firstVertex);
    }
    slotCount_ = 0;
    removedCount_ = 0;
    return 0;
}

int Layer::ResetIfAllRemoved() {
    if (removedCount_ != slotCount_) {
        return 0;
    }
    slotCount_ = 0;
    removedCount_ = 0;
    return 1;
}

int Layer::GetTexelAlpha(int x, int y) const {
    if (texture_ == nullptr || x < 0 || y < 0 || x >= texture_->Width() ||
        y >= texture_->Height()) {
        return -1;
    }
    return static_cast<int>(
        texture_->Texels()[static_cast<size_t>(y) * texture_->Width() + x] >> 24);
}

int Layer::UnlockVertices() {
    // The vertices live in memory; there is nothing to unlock.
    return 0;
}

void Layer::Draw() {
    if (!visible_ || texture_ == nullptr) {
        return;
    }
    // A table of removed quads only would draw parked quads that cover nothing.
    if (!enabled_ || slotCount_ - removedCount_ <= 0 || owner_ == nullptr) {
        return;
    }
    RenderDevice* device = owner_->GetDevice();
    if (device == nullptr) {
        return;
    }
    if (owner_->IsHardware()) {
        device->DrawTriangles(*texture_, vertices_.data(), slotCount_ * 6);
    } else {
        DrawSoftware();
    }
}

void Layer::MarkDirty(float left, float top, float right, float bottom) {
    if (owner_ == nullptr || owner_->IsHardware()) {
        return;
    }
    DirtyMasks& masks = owner_->GetMasks();
    if (masks.width <= 0 || masks.height <= 0) {
        return;
    }
    const int rowFrom = std::max(Truncation::TowardZero(top), 0);
    const int rowTo = std::min(Truncation::TowardZero(bottom), masks.height);
    const int colFrom = std::max(Truncation::TowardZero(left), 0);
    const int colTo = std::min(Truncation::TowardZero(right), masks.width);
    if (rowFrom >= rowTo) {
        return;
    }
    masks.Mark(colFrom, rowFrom, colTo, rowTo);
}

void Layer::MarkDirtyLogical(float left, float top, float right, float bottom) {
    if (owner_ == nullptr || owner_->IsHardware()) {
        return;
    }
    const CornerMapper m = MakeMapper(owner_, left, top, right, bottom, 1.0f, 0.0f);
    MarkDirty(m.X(left, top), m.Y(left, top), m.X(right, bottom), m.Y(right, bottom));
}

void Layer::MarkDirtyStored(int firstVertex) {
    const LayerVertex* v = &vertices_[firstVertex];
    MarkDirty(v[0].x, v[0].y, v[4].x, v[4].y);
}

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
        const float x0 = v[0].x;
        const float y0 = v[0].y;
        const int w = Truncation::TowardZero(v[4].x - x0);
        const int h = Truncation::TowardZero(v[4].y - y0);
        // Rotation is ignored; a parked or turned-over quad draws nothing.
        if (w <= 0 || h <= 1) {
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
