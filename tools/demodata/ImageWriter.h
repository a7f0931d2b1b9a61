#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

// Encodes pictures for fixtures and the demo folder, in every colour type the
// decoders must read. Texels are ARGB; kinds without alpha drop it, grey kinds
// take the green channel, palette kinds build a palette of the distinct
// colours (at most 256; tRNS carries their alpha).
class ImageWriter {
public:
    enum class PngKind { Rgba8, Rgb8, Grey8, GreyAlpha8, Palette8, Rgba16, Rgb16, Grey16, Grey1 };
    struct PngOptions {
        PngKind kind = PngKind::Rgba8;
        bool interlaced = false;
    };
    struct JpegOptions {
        int quality = 90;
        bool progressive = false;
        bool grey = false;
    };

    static std::vector<uint8_t> EncodePng(const Image& image, const PngOptions& options);
    static std::vector<uint8_t> EncodePng(const Image& image) { return EncodePng(image, PngOptions{}); }
    static std::vector<uint8_t> EncodeJpeg(const Image& image, const JpegOptions& options);
    static std::vector<uint8_t> EncodeJpeg(const Image& image) { return EncodeJpeg(image, JpegOptions{}); }
    // Creates missing parent folders. False when the file cannot be written.
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
};
