/*
 * Checks the image decoder with pictures built in memory, so no sample files are needed. A
 * synthetic picture of packed 0xAARRGGBB texels is encoded, decoded, and compared with what the
 * format can keep: PNG texels against values computed from the source, most JPEGs against a plain
 * libjpeg decode of the same bytes, flat colours within a small tolerance. The colour key is part
 * of these expectations, since opaque magenta comes back as 0. The later tests cut, patch or
 * inflate encoded files and demand a refusal that leaves the output empty and stderr silent.
 */
#include "platform/ImageDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "tools/demodata/ImageWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = ImageWriter::PngKind;

// Calls the function row by row from the top, so texel (x, y) lies at index y * w + x. The tests
// that pick texels by number rely on this order.
Image MakeImage(int w, int h, const std::function<uint32_t(int, int)>& texel) {
    Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.texels.push_back(texel(x, y));
        }
    }
    return image;
}

// Odd sizes so that the interlace passes and the 1-bit rows end mid-byte;
// alphas of every sort, an opaque magenta texel (the key) and a translucent
// one (not the key).
Image Sample() {
    Image image = MakeImage(7, 5, [](int x, int y) {
        // The column test comes first, so the corner (6, 4) is translucent (0x80) and not
        // transparent like the rest of the bottom row.
        const uint32_t a = (x == 6) ? 0x80u : (y == 4 ? 0x00u : 0xFFu);
        const uint32_t r = static_cast<uint32_t>(x * 36 + 3);
        const uint32_t g = static_cast<uint32_t>(y * 61 + x * 5);
        const uint32_t b = static_cast<uint32_t>(255 - x * 30 - y);
        return (a << 24) | (r << 16) | (g << 8) | b;
    });
    // Indices 1 and 6 are (1, 0) and (6, 0). With alpha stored only the first is the key; in the
    // RGB kinds both become opaque magenta, so both are expected to be cleared.
    image.texels[1] = 0xFFFF00FFu;
    image.texels[6] = 0x80FF00FFu;
    return image;
}

// Compares all 32 bits, so 0x80FF00FF passes unchanged. A match loses its colour as well as its
// alpha and becomes 0, not 0x00FF00FF.
uint32_t Keyed(uint32_t argb) { return argb == 0xFFFF00FFu ? 0u : argb; }

uint32_t Grey(uint32_t alpha, uint32_t g) { return (alpha << 24) | (g << 16) | (g << 8) | g; }

// Works out what is left of a source texel after a trip through the given PNG kind. Kinds without
// alpha come back opaque, and this happens before keying, so a translucent magenta turns into the
// key there. Grey kinds take their level from green and need no keying, because equal channels can
// never be magenta. The 16-bit kinds must return the same 8-bit values as their 8-bit partners.
uint32_t ExpectedFor(Kind kind, uint32_t t) {
    const uint32_t a = t >> 24;
    const uint32_t g = (t >> 8) & 0xFF;
    switch (kind) {
        case Kind::Rgba8:
        case Kind::Rgba16:
        case Kind::Palette8:
            return Keyed(t);
        case Kind::Rgb8:
        case Kind::Rgb16:
            return Keyed(0xFF000000u | t);
        case Kind::Grey8:
        case Kind::Grey16:
            return Grey(0xFF, g);
        case Kind::GreyAlpha8:
            return Grey(a, g);
        // One bit leaves only black and white, split at 128: green 127 expects 0xFF000000, green
        // 128 expects 0xFFFFFFFF.
        case Kind::Grey1:
            return g >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // A kind without a case above would be compared with transparent black.
    return 0;
}

// One row of the PNG table. The name becomes the test's suffix, so it must be unique and hold only
// characters googletest accepts in a test name.
struct PngCase {
    const char* name;
    Kind kind;
    bool interlaced;
};

class PngKinds : public testing::TestWithParam<PngCase> {};

TEST_P(PngKinds, DecodesExactArgbWithTheColourKey) {
    const PngCase& c = GetParam();
    const Image source = Sample();
    const Bytes png = ImageWriter::EncodePng(source, {c.kind, c.interlaced});
    ASSERT_FALSE(png.empty());
    Image decoded;
    ASSERT_TRUE(ImageDecoder::Decode(png.data(), png.size(), decoded));
    ASSERT_EQ(decoded.width, 7);
    ASSERT_EQ(decoded.height, 5);
    // Fatal on purpose: the loop below indexes the decoded texels by the source's count, 7 * 5 =
    // 35.
    ASSERT_EQ(decoded.texels.size(), 35u);
    for (size_t i = 0; i < source.texels.size(); ++i) {
        EXPECT_EQ(decoded.texels[i], ExpectedFor(c.kind, source.texels[i]))
            << "texel " << i << " source " << std::hex << source.texels[i];
    }
}

INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngKinds,
                         testing::Values(PngCase{"Rgba8", Kind::Rgba8, false}, PngCase{"Rgb8", Kind::Rgb8, false},
                                         PngCase{"Grey8", Kind::Grey8, false},
                                         PngCase{"GreyAlpha8", Kind::GreyAlpha8, false},
                                         PngCase{"PaletteTrns", Kind::Palette8, false},
                                         PngCase{"Rgba16", Kind::Rgba16, false},
                                         PngCase{"Rgb16", Kind::Rgb16, false},
                                         PngCase{"Grey16", Kind::Grey16, false},
                                         PngCase{"Grey1", Kind::Grey1, false},
                                         PngCase{"Rgba8Interlaced", Kind::Rgba8, true},
                                         PngCase{"PaletteInterlaced", Kind::Palette8, true},
                                         PngCase{"Grey1Interlaced", Kind::Grey1, true},
                                         PngCase{"Rgb16Interlaced", Kind::Rgb16, true}),
                         [](const testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

TEST(ImageDecoder, OpaquePalettePicturesNeedNoTransparencyChunk) {
    // Sixteen different opaque colours, with blue from 0 to 3 * 50 + 3 = 153. None is the key, so
    // the texels must return unchanged.
    const Image opaque = MakeImage(4, 4, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 50 + y); });
    const Bytes png = ImageWriter::EncodePng(opaque, {Kind::Palette8, false});
    Image decoded;
    ASSERT_TRUE(ImageDecoder::DecodePng(png.data(), png.size(), decoded));
    EXPECT_EQ(decoded.texels, opaque.texels);
}

// Reference: libjpeg alone, RGB or grey out, as any program would decode it.
Image PlainJpeg(const Bytes& bytes) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal error, so this function is only for JPEGs
    // known to decode. The tests call it after the decoder has accepted the bytes.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must sit between reading the header, which sets a default output space, and starting the
    // decompression. Asking for RGB also makes grey files give three bytes a pixel, which the row
    // size below counts on.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Image image;
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    std::vector<uint8_t> row(cinfo.output_width * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg takes an array of row pointers; here it is an array of one. The same row is
        // overwritten by the next read, so its texels are copied out first.
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&cinfo, &p, 1);
        for (size_t x = 0; x < cinfo.output_width; ++x) {
            // The key is applied here too, so the result can be compared whole with the decoder's
            // output.
            image.texels.push_back(Keyed(0xFF000000u | (uint32_t{row[x * 3]} << 16) |
                                         (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2]));
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// A repeatable opaque pattern whose channels wrap at 256, so neighbouring pixels differ sharply.
// Texel (10, 2) has red 10 * 7 + 2 * 3 = 76, green 100 / 5 + 22 = 42 and blue (10 ^ 2) * 9 = 72.
Image Photo(int w, int h) {
    return MakeImage(w, h, [](int x, int y) {
        const uint32_t r = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
        const uint32_t g = static_cast<uint32_t>((x * x / 5 + y * 11) & 0xFF);
        const uint32_t b = static_cast<uint32_t>(((x ^ y) * 9) & 0xFF);
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    });
}

// One row of the JPEG table. The options are given as quality, progressive, greyscale.
struct JpegCase {
    const char* name;
    ImageWriter::JpegOptions options;
};

class JpegKinds : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegKinds, MatchesLibjpegDecodingTheSameBytes) {
    // Neither 37 nor 23 is a multiple of 8, so the last blocks in both directions are only partly
    // used.
    const Bytes jpeg = ImageWriter::EncodeJpeg(Photo(37, 23), GetParam().options);
    ASSERT_FALSE(jpeg.empty());
    Image decoded;
    ASSERT_TRUE(ImageDecoder::Decode(jpeg.data(), jpeg.size(), decoded));
    // JPEG loses detail, so the source is no fit yardstick. Both decodes start from the same
    // bytes, which allows an exact comparison.
    const Image plain = PlainJpeg(jpeg);
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 23);
    EXPECT_EQ(decoded.texels, plain.texels);
}

INSTANTIATE_TEST_SUITE_P(Encodings, JpegKinds,
                         testing::Values(JpegCase{"Baseline", {90, false, false}},
                                         JpegCase{"Progressive", {75, true, false}},
                                         JpegCase{"Greyscale", {90, false, true}},
                                         JpegCase{"GreyProgressive", {90, true, true}}),
                         [](const testing::TestParamInfo<JpegCase>& info) { return std::string(info.param.name); });

// A JPEG stored as RGB (no YCbCr transform) at full quality: flat 8 x 8
// blocks come back exactly, pure magenta included. (Through YCbCr pure
// magenta decodes a step off, to FF01FE or FF00FE, and is never keyed.)
Bytes EncodeRgbJpeg(const Image& image, bool progressive) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer with malloc and may replace it as the data grows. The pointer
    // and size are final only after jpeg_finish_compress, and the caller must free the buffer.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first. For RGB input it chooses YCbCr storage, which
    // the next call overrides; in the other order the override would be lost.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_RGB);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // The scan script depends on the number of components and their colour space, so it is built
    // after both are settled.
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < image.width; ++x) {
            // next_scanline is advanced by jpeg_write_scanlines and so serves as the row number.
            const uint32_t argb = image.texels[cinfo.next_scanline * static_cast<size_t>(image.width) + x];
            row[x * 3] = static_cast<uint8_t>(argb >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(argb >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(argb);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copied before the free, since the vector must own its bytes.
    const Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// Texels that decode to exactly the key colour become transparent, row by
// row in every encoding; the blocks around them stay opaque.
TEST(ImageDecoder, JpegTexelsOfTheKeyColourBecomeTransparent) {
    // A chequerboard of 16 x 16 squares, three across and two down. Their edges fall on the 8 x 8
    // block grid, so every block is flat. Texel (20, 3) has 1 + 0 = 1, odd, and is green.
    const Image picture = MakeImage(48, 32, [](int x, int y) {
        return (x / 16 + y / 16) % 2 == 0 ? 0xFFFF00FFu : 0xFF20A040u;
    });
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Bytes jpeg = EncodeRgbJpeg(picture, progressive);
        Image decoded;
        ASSERT_TRUE(ImageDecoder::Decode(jpeg.data(), jpeg.size(), decoded));
        // Agreement alone would also hold if magenta decoded a step off in both. The loop below
        // proves that the key colour was really reached and cleared.
        EXPECT_EQ(decoded.texels, PlainJpeg(jpeg).texels);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 48; ++x) {
                const uint32_t texel = decoded.texels[static_cast<size_t>(y) * 48 + x];
                if ((x / 16 + y / 16) % 2 == 0) {
                    ASSERT_EQ(texel, 0u) << x << "," << y;
                } else {
                    ASSERT_EQ(texel >> 24, 0xFFu) << x << "," << y;
                }
            }
        }
    }
}

// The key pass alone, wherever the key texels lie against its blocks of
// sixteen: only exact opaque magenta becomes 0; its neighbours in value stay.
TEST(ImageDecoder, TheColourKeyClearsExactlyTheKeyTexelsAtAnyPlace) {
    // Each differs from the key in one channel only: blue, alpha, green, alpha again, and red.
    const uint32_t near[] = {0xFFFF00FEu, 0xFEFF00FFu, 0xFFFF01FFu, 0x00FF00FFu, 0xFFFE00FFu};
    // Lengths around whole blocks of sixteen: less than one, exactly one, one and a single texel,
    // two and fifteen, four, and 62 blocks with 8 over.
    for (const size_t count : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{47}, size_t{64}, size_t{1000}}) {
        SCOPED_TRACE(count);
        std::vector<uint32_t> texels(count);
        std::vector<uint32_t> expected(count);
        for (size_t i = 0; i < count; ++i) {
            // Keys sit at both ends of the first block, at the start of the second and at the last
            // texel. The step of 37 moves the place within a block by 5 each time, so in the
            // longest run every one of the sixteen places is hit.
            const bool key = i == 0 || i == 15 || i == 16 || i == count - 1 || (i % 37 == 5);
            texels[i] = key ? ImageDecoder::kColourKey : near[i % 5];
            expected[i] = key ? 0u : near[i % 5];
        }
        ImageDecoder::ApplyColourKey(texels.data(), texels.size());
        EXPECT_EQ(texels, expected);
        // The same texels as an RGBA PNG row, swapped and keyed in one pass.
        Image picture;
        picture.width = static_cast<int>(count);
        picture.height = 1;
        for (size_t i = 0; i < count; ++i) {
            // None of the near values is 0, so an expected 0 marks a key texel.
            const bool key = expected[i] == 0u;
            picture.texels.push_back(key ? ImageDecoder::kColourKey : near[i % 5]);
        }
        const Bytes png = ImageWriter::EncodePng(picture);
        Image decoded;
        ASSERT_TRUE(ImageDecoder::Decode(png.data(), png.size(), decoded));
        EXPECT_EQ(decoded.texels, expected);
    }
}

// Compares the four channels one by one, alpha included. A difference of the packed values would
// weigh red far above blue. With tolerance 3, 0xFF3180BE matches 0xFF3080C0: the channels differ
// by 0, 1, 0 and 2.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance) << std::hex << actual << " vs " << expected;
    }
}

TEST(ImageDecoder, FlatJpegColoursComeBackOpaque) {
    for (uint32_t colour : {0xFF3080C0u, 0xFFFFFFFFu, 0xFF000000u, 0xFFE01010u}) {
        const Bytes jpeg = ImageWriter::EncodeJpeg(MakeImage(16, 16, [&](int, int) { return colour; }), {95, false, false});
        Image decoded;
        ASSERT_TRUE(ImageDecoder::DecodeJpeg(jpeg.data(), jpeg.size(), decoded));
        ExpectNear(decoded.texels[0], colour, 3);
        // Index 255 is the last texel of the 16 x 16 picture, so both ends are checked.
        ExpectNear(decoded.texels[255], colour, 3);
    }
}

// CMYK as Adobe writes it (inverted): no cyan, full magenta and yellow, no
// black is red.
TEST(ImageDecoder, AdobeCmykJpegIsConverted) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // For CMYK input this keeps CMYK storage and has libjpeg write the Adobe marker that
    // identifies such files.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < 8; ++x) {
        // Inverted storage: 255 means no ink and 0 means full ink. Eight pixels of four bytes make
        // the one row that is written eight times.
        row.insert(row.end(), {255, 0, 0, 255});
    }
    while (cinfo.next_scanline < 8) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    Image decoded;
    ASSERT_TRUE(ImageDecoder::Decode(jpeg.data(), jpeg.size(), decoded));
    // Texel 9 is (1, 1), inside the single block. The tolerance covers alpha too, so the result
    // must be practically opaque.
    ExpectNear(decoded.texels[9], 0xFFFF0000u, 3);
}

// Failures must be silent: nothing on stderr.
class QuietFailures : public testing::Test {
protected:
    // Captures from here to TearDown, so accepted pictures in these tests must be silent as well.
    // TearDown runs even after a fatal assertion and ends the capture, which the next test needs
    // before it starts its own.
    void SetUp() override { testing::internal::CaptureStderr(); }
    void TearDown() override { EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); }

    static void ExpectRefused(const Bytes& bytes, const std::string& what) {
        // Starts with leftovers in the output, so a decoder that returned false without touching
        // it would fail the checks on width and texels.
        Image out;
        out.width = 5;
        out.texels.assign(3, 1u);
        EXPECT_FALSE(ImageDecoder::Decode(bytes.data(), bytes.size(), out)) << what;
        EXPECT_EQ(out.width, 0) << what;
        EXPECT_EQ(out.height, 0) << what;
        EXPECT_TRUE(out.texels.empty()) << what;
    }
};

// Walks the chunks from behind the 8-byte signature and returns the offset of the chunk's length
// field. A chunk takes 12 bytes besides its data: length, type and checksum. IHDR at 8 with 13
// data bytes puts the next chunk at 33. 0 means not found, as the signature lies there. The type
// must have four characters.
size_t FindChunk(const Bytes& png, const char* type) {
    for (size_t i = 8; i + 8 <= png.size();) {
        const size_t length = (size_t{png[i]} << 24) | (size_t{png[i + 1]} << 16) | (size_t{png[i + 2]} << 8) | png[i + 3];
        if (std::equal(type, type + 4, png.begin() + static_cast<long>(i) + 4)) {
            return i;
        }
        i += length + 12;
    }
    return 0;
}

// Writes big-endian, as PNG stores its numbers, over four bytes that must already exist: 10000
// becomes 00 00 27 10.
void Put32(Bytes& bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
}

// A PNG whose header claims another size, with a valid header checksum.
Bytes WithPngSize(Bytes png, uint32_t w, uint32_t h) {
    // The data starts 8 bytes into the chunk, with the width first and the height after it.
    const size_t ihdr = FindChunk(png, "IHDR");
    Put32(png, ihdr + 8, w);
    Put32(png, ihdr + 12, h);
    // Must follow both writes. The checksum covers the type and the 13 data bytes, 17 in all, and
    // is stored right behind them. With it valid, a refusal has to come from the size and not from
    // the checksum.
    Put32(png, ihdr + 8 + 13, static_cast<uint32_t>(crc32(0, png.data() + ihdr + 4, 17)));
    return png;
}

TEST_F(QuietFailures, TruncatedPngFailsUntilTheImageDataIsComplete) {
    const Bytes png = ImageWriter::EncodePng(Sample(), {Kind::Rgba8, true});
    const size_t iend = FindChunk(png, "IEND");
    // Without the chunk the offset would be 0 and the loop would check nothing.
    ASSERT_GT(iend, 0u);
    for (size_t n = 0; n < iend; ++n) {
        ExpectRefused(Bytes(png.begin(), png.begin() + static_cast<long>(n)), "prefix " + std::to_string(n));
    }
    // Only the end chunk missing: every pixel is there, the picture stands.
    Image out;
    EXPECT_TRUE(ImageDecoder::Decode(png.data(), iend, out));
}

TEST_F(QuietFailures, TruncatedJpegFailsWhenScanDataIsCut) {
    const Bytes jpeg = ImageWriter::EncodeJpeg(Photo(37, 23), {80, false, false});
    // The longest prefix is size - 3: it lacks the two-byte end marker and the last byte before
    // it.
    for (size_t n = 0; n + 2 < jpeg.size(); ++n) {
        ExpectRefused(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(n)), "prefix " + std::to_string(n));
    }
    // Only the end marker missing: every pixel is there.
    Image out;
    EXPECT_TRUE(ImageDecoder::Decode(jpeg.data(), jpeg.size() - 2, out));
}

// Where each scan's entropy-coded data begins and ends.
struct Scan {
    // The first byte after the scan's header.
    size_t begin;
    // One past the last data byte, where the next marker's 0xFF stands.
    size_t end;
};

// Steps from marker to marker, starting behind the two-byte start marker, and records the data
// after every scan header it meets. It stops at the end marker, at a byte that is no marker, or
// when fewer than four bytes are left.
std::vector<Scan> Scans(const Bytes& jpeg) {
    std::vector<Scan> scans;
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        const uint8_t marker = jpeg[i + 1];
        if (jpeg[i] != 0xFF || marker == 0xD9) {
            break;
        }
        // The stored length counts its own two bytes but not the marker's. After a scan header
        // this lands on the first byte of entropy-coded data.
        i += 2 + ((size_t{jpeg[i + 2]} << 8) | jpeg[i + 3]);
        if (marker == 0xDA) {
            Scan scan{i, i};
            // Scan data has no length, so its end is found by the next real marker. FF 00 is a
            // data byte of FF, and FF D0 to FF D7 are restart markers within the scan; both are
            // passed over, while FF C4 ends it.
            while (scan.end + 1 < jpeg.size() &&
                   !(jpeg[scan.end] == 0xFF && jpeg[scan.end + 1] != 0x00 &&
                     !(jpeg[scan.end + 1] >= 0xD0 && jpeg[scan.end + 1] <= 0xD7))) {
                ++scan.end;
            }
            scans.push_back(scan);
            i = scan.end;
        }
    }
    return scans;
}

TEST_F(QuietFailures, TruncatedProgressiveJpegFailsInsideAScan) {
    const Bytes jpeg = ImageWriter::EncodeJpeg(Photo(37, 23), {80, true, false});
    const std::vector<Scan> scans = Scans(jpeg);
    // At least three scans, so the loop over the later ones has something to cut.
    ASSERT_GT(scans.size(), 2u);
    // Before the first scan is whole there is nothing to show.
    for (size_t n = 0; n + 1 < scans[0].end; ++n) {
        ExpectRefused(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(n)), "prefix " + std::to_string(n));
    }
    // Cut in the middle of a later scan's data: pixels would be missing. Cut
    // between two scans, the picture stands with the scans it has, as
    // libjpeg shows it.
    for (size_t k = 1; k < scans.size(); ++k) {
        // Data from 100 to 140 is cut at 120. Scans with eight bytes or fewer get no such cut,
        // only the one in front of them.
        const size_t middle = (scans[k].begin + scans[k].end) / 2;
        if (scans[k].end - scans[k].begin > 8) {
            ExpectRefused(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(middle)), "scan " + std::to_string(k));
        }
        // This prefix ends with the previous scan's last byte, so it has neither the tables for
        // the next scan nor an end marker.
        Image out;
        EXPECT_TRUE(ImageDecoder::Decode(jpeg.data(), scans[k - 1].end, out)) << "before scan " << k;
    }
}

TEST_F(QuietFailures, CorruptFilesFail) {
    const Bytes png = ImageWriter::EncodePng(Sample());
    Bytes badCrc = png;
    // Ten bytes in is the width's second-lowest byte, so the width changes from 7 to 7 + 0x4000 =
    // 16391.
    badCrc[FindChunk(png, "IHDR") + 10] ^= 0x40;  // header changed, checksum not
    ExpectRefused(badCrc, "IHDR checksum");
    Bytes badData = png;
    const size_t idat = FindChunk(png, "IDAT");
    // Data starts 8 bytes into the chunk, so these two bytes are the zlib stream's header. The
    // chunk's checksum no longer matches either.
    badData[idat + 8] ^= 0xFF;
    badData[idat + 9] ^= 0xFF;
    ExpectRefused(badData, "IDAT bytes");
    ExpectRefused(WithPngSize(png, 0, 5), "zero width");

    const Bytes jpeg = ImageWriter::EncodeJpeg(Photo(16, 16));
    // Keeps FF D8 FF, the start marker and the first byte of the next one, so the bytes still open
    // like a JPEG and what follows is at fault.
    Bytes garbage(jpeg.begin(), jpeg.begin() + 3);
    for (int i = 0; i < 300; ++i) {
        garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
    ExpectRefused(garbage, "JPEG garbage");
    ExpectRefused(Bytes{0x00, 0x01, 0x02, 0x03}, "no signature");
    ExpectRefused(Bytes{}, "empty");
    Image out;
    // A null pointer with a size that is not zero must be refused without being read.
    EXPECT_FALSE(ImageDecoder::Decode(nullptr, 10, out));
}

TEST_F(QuietFailures, OversizedPicturesAreRefusedNotAllocated) {
    const Bytes png = ImageWriter::EncodePng(Sample());
    // The patched header has a valid checksum, so the claimed size itself must cause the refusal.
    ExpectRefused(WithPngSize(png, 10000, 10000), "100 M texels");
    // Within the texel bound, but far more pixels than these bytes can hold.
    ExpectRefused(WithPngSize(png, 8192, 8192), "64 M texels in a few bytes");

    Bytes jpeg = ImageWriter::EncodeJpeg(Photo(16, 16));
    // The height lies 5 bytes and the width 7 bytes from the marker's start, behind the length and
    // the sample precision. The bound keeps the write at i + 8 inside the file. JPEG headers have
    // no checksum to renew. If no such marker were found, the picture would stay valid and the
    // check below would fail.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // baseline frame header
            jpeg[i + 5] = 0xFD;
            jpeg[i + 6] = 0xE8;  // height 65000
            jpeg[i + 7] = 0xFD;
            jpeg[i + 8] = 0xE8;  // width 65000
            break;
        }
    }
    ExpectRefused(jpeg, "JPEG of 65000 x 65000");
}

}  // namespace
