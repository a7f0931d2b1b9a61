#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Image.h"

// PNG and JPEG from memory into ARGB at the image's own size. An opaque pure
// magenta texel (0xFFFF00FF) becomes 0x00000000 (the colour key). Every colour
// type libpng and libjpeg accept. On failure out is left empty and false is
// returned; only DecodeFile names a refused file on stderr.
class ImageDecoder {
public:
    static constexpr uint32_t kColourKey = 0xFFFF00FFu;
    // Larger pictures are refused rather than allocated (256 MB of texels).
    static constexpr uint64_t kMaxTexels = uint64_t{64} << 20;
    // A picture file larger than this is refused unread: the game's pictures
    // are sheets of at most 1024 x 768, 6 MiB even at 16 bits a channel
    // without compression.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    // Chooses by the signature bytes.
    static bool Decode(const uint8_t* data, size_t size, Image& out);
    // The whole file read and decoded, as a layer loads its picture: false
    // when it cannot be read, does not decode or holds no texel (a file that
    // is there but refused is named on stderr, once).
    static bool DecodeFile(const std::string& path, Image& out);
    static bool DecodePng(const uint8_t* data, size_t size, Image& out);
    static bool DecodeJpeg(const uint8_t* data, size_t size, Image& out);
    // Replaces every colour-key texel with 0.
    static void ApplyColourKey(uint32_t* texels, size_t count);
};
