// ImageDecoder against libpng and libjpeg decoding the same bytes alone, pair
// by pair in one run (limit 1.15 x each).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/ImageDecoder.h"
#include "tests/support/BenchTiming.h"
#include "tools/demodata/ImageWriter.h"

namespace {

// Smooth shapes, soft gradients and grain: compresses like a photograph.
Image Photo() {
    Image image;
    image.width = 1024;
    image.height = 768;
    image.texels.resize(1024 * 768);
    // The noise starts from a fixed seed, so each run encodes the same picture and its figures can
    // be compared with the last run's.
    uint32_t noise = 12345;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Bits 16 to 19 of the noise give 0..15, shifted to -8..7. The three channels of a
            // pixel share this one value, so the grain changes brightness rather than hue.
            const int grain = static_cast<int>((noise >> 16) & 15) - 8;
            const double fx = x / 1024.0;
            const double fy = y / 768.0;
            auto channel = [&](double v) {
                // The waves below keep v within 0.1..0.9, so c runs from 25 - 8 = 17 to 229 + 7 =
                // 236. The clamp matters only if the amplitudes are raised.
                const int c = static_cast<int>(v * 255.0) + grain;
                return static_cast<uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
            };
            const uint32_t r = channel(0.5 + 0.4 * std::sin(fx * 9.0 + fy * 3.0));
            const uint32_t g = channel(0.5 + 0.4 * std::cos(fy * 7.0 - fx * 2.0));
            const uint32_t b = channel(0.5 + 0.4 * std::sin((fx + fy) * 5.0 + std::cos(fx * 13.0)));
            image.texels[static_cast<size_t>(y) * 1024 + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return image;
}

// Encoded at the first call and kept until the program ends, so both decoders get the same bytes
// and references to them stay valid.
const std::vector<uint8_t>& PngBytes() {
    static const std::vector<uint8_t> bytes = ImageWriter::EncodePng(Photo(), {ImageWriter::PngKind::Rgba8, false});
    return bytes;
}

const std::vector<uint8_t>& JpegBytes() {
    static const std::vector<uint8_t> bytes = ImageWriter::EncodeJpeg(Photo(), {90, false, false});
    return bytes;
}

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// libpng expects exactly count bytes or an error. png_error does not return: it jumps back to the
// setjmp in PlainPng, so the copy never runs past the end. pos never exceeds size, so the
// subtraction cannot wrap.
void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos) {
        png_error(png, "truncated");
    }
    std::copy(src->data + src->pos, src->data + src->pos + count, out);
    src->pos += count;
}

// libpng's own way to 8-bit RGBA, into a buffer.
bool PlainPng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& buffer) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource src{bytes.data(), bytes.size(), 0};
    std::vector<png_bytep> rows;
    // With no error handlers given above, a libpng error in the calls below lands here a second
    // time with a nonzero value, and the decode ends as false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, PngRead);
    png_read_info(png, info);
    // These requests must come before png_read_update_info, which works them into the row layout.
    // The filler adds a fourth byte only to pixels that have no alpha.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    buffer.resize(size_t{w} * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        // Row pointers are taken after the resize, which may move the buffer. Row 1 of a 1024 wide
        // picture starts at byte 4096.
        rows[y] = buffer.data() + size_t{y} * w * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libjpeg's default RGB out, into a buffer.
bool PlainJpeg(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& buffer) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // errors. The standard one exits the program on a fatal error.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets the default output format, so the choice of RGB goes after it and
    // before jpeg_start_decompress.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t{cinfo.output_width} * 3;
    buffer.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = buffer.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// One decode by each: ours into the game's 32-bit texels, the reference
// into its own buffer.
double Ours(const std::vector<uint8_t>& bytes) {
    Image image;
    const double ms = BenchTiming::WallMs([&] { ImageDecoder::Decode(bytes.data(), bytes.size(), image); });
    benchmark::DoNotOptimize(image.texels.data());
    // No texels means the decode failed. The huge time then pushes the ratio over the limit
    // instead of passing as a fast decode.
    return image.texels.empty() ? 1e9 : ms;
}

double Reference(const std::vector<uint8_t>& bytes, bool (*plain)(const std::vector<uint8_t>&, std::vector<uint8_t>&)) {
    // Starts empty at each call, so the timed decode includes allocating its output, as with the
    // fresh Image in Ours.
    std::vector<uint8_t> buffer;
    bool ok = false;
    const double ms = BenchTiming::WallMs([&] { ok = plain(bytes, buffer); });
    benchmark::DoNotOptimize(buffer.data());
    return ok ? ms : 1e9;
}

}  // namespace

int main() {
    std::printf("PNG %zu bytes, JPEG %zu bytes, 1024 x 768; each ratio the median of decode pairs, ours then "
                "the reference, alternated in this run\n",
                PngBytes().size(), JpegBytes().size());
    const struct {
        const char* what;
        const std::vector<uint8_t>& bytes;
        bool (*plain)(const std::vector<uint8_t>&, std::vector<uint8_t>&);
        const char* reference;
        int pairs;
    } formats[] = {{"PNG", PngBytes(), &PlainPng, "libpng to RGBA", 61},
                   {"JPEG", JpegBytes(), &PlainJpeg, "libjpeg to RGB", 201}};
    int result = 0;
    for (const auto& f : formats) {
        Ours(f.bytes);  // warm
        Reference(f.bytes, f.plain);
        // Index 0 is ours and 1 the reference, so the ratio is ours over theirs: 4.8 ms against
        // 4.0 ms gives 1.2, over the limit. As a median over pairs it can differ from the quotient
        // of the two printed medians.
        const BenchTiming::Rounds rounds = BenchTiming::Alternate(
            f.pairs, {[&] { return Ours(f.bytes); }, [&] { return Reference(f.bytes, f.plain); }});
        const double ratio = rounds.Ratio(0, 1);
        std::printf("%s: ImageDecoder median %.3f ms, %s median %.3f ms, ratio %.3f over %d pairs (limit 1.15) %s\n",
                    f.what, rounds.Median(0), f.reference, rounds.Median(1), ratio, f.pairs,
                    ratio <= 1.15 ? "ok" : "OVER");
        // One format over the limit makes the exit status 1, but the other is still measured and
        // printed.
        if (ratio > 1.15) result = 1;
    }
    return result;
}
