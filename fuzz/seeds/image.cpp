// Seeds for fuzz_image: every PNG colour type and the JPEG encodings.
#include <string>

#include "fuzz/SeedRegistry.h"
#include "tools/demodata/ImageWriter.h"

namespace {

// The factors keep each colour within its byte: at x 8 and y 5 they give 224, 200 and 169. A
// larger picture could spill into the neighbouring channel. Nine columns also leave a one-bit PNG
// row with a partly used second byte.
Image Picture() {
    Image image;
    image.width = 9;
    image.height = 6;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t a = x == 8 ? 0x40u : 0xFFu;
            image.texels.push_back((a << 24) | static_cast<uint32_t>(x * 28) << 16 | static_cast<uint32_t>(y * 40) << 8 |
                                   static_cast<uint32_t>((x + y) * 13));
        }
    }
    // Row 0, column 3 gets a colour outside the gradient.
    image.texels[3] = 0xFFFF00FFu;
    return image;
}

void Write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    SeedRegistry::WriteSeed(dir, name, std::string(bytes.begin(), bytes.end()));
}

void WriteSeeds(const std::string& dir) {
    using Kind = ImageWriter::PngKind;
    const Image image = Picture();
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"rgba8", Kind::Rgba8},   {"rgb8", Kind::Rgb8},     {"grey8", Kind::Grey8},
                 {"greyalpha8", Kind::GreyAlpha8}, {"palette8", Kind::Palette8}, {"rgba16", Kind::Rgba16},
                 {"rgb16", Kind::Rgb16},   {"grey16", Kind::Grey16}, {"grey1", Kind::Grey1}};
    // Nine kinds, each plain and interlaced, give eighteen PNG seeds from the same picture.
    for (const auto& k : kinds) {
        Write(dir, std::string("png_") + k.name, ImageWriter::EncodePng(image, {k.kind, false}));
        Write(dir, std::string("png_") + k.name + "_interlaced", ImageWriter::EncodePng(image, {k.kind, true}));
    }
    // The second option is on for the progressive names and the third for the grey ones, so the
    // four calls cover both settings of each.
    Write(dir, "jpeg_baseline", ImageWriter::EncodeJpeg(image, {90, false, false}));
    Write(dir, "jpeg_progressive", ImageWriter::EncodeJpeg(image, {60, true, false}));
    Write(dir, "jpeg_grey", ImageWriter::EncodeJpeg(image, {90, false, true}));
    Write(dir, "jpeg_grey_progressive", ImageWriter::EncodeJpeg(image, {90, true, true}));
}

}  // namespace

static SeedRegistry::Add reg("image", &WriteSeeds);
