/*
 * Encodes ARGB texels as PNG or JPEG bytes in memory and saves byte vectors to disk. For PNG,
 * BuildPngPixels first lays out all rows in the chosen kind and libpng then compresses them; for
 * JPEG, one scanline at a time is converted and passed to libjpeg. Both libraries report errors by
 * a long jump back into the encoder, so the vectors live in a heap work object made before the
 * jump point. The encoders answer unusable input or a library error with an empty vector.
 */
#include "tools/demodata/ImageWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <jpeglib.h>

namespace {

// Texels hold alpha in the top byte: 0x80FF4020 splits into A 0x80, R 0xFF, G 0x40 and B 0x20.
uint8_t A(uint32_t t) { return static_cast<uint8_t>(t >> 24); }
uint8_t R(uint32_t t) { return static_cast<uint8_t>(t >> 16); }
uint8_t G(uint32_t t) { return static_cast<uint8_t>(t >> 8); }
uint8_t B(uint32_t t) { return static_cast<uint8_t>(t); }

// The entries of rows point into pixels, so pixels must not be resized once rows is filled. The
// entries of palette and paletteAlpha correspond by index.
struct PngWork {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
};

// Receives the compressed output piece by piece; the io pointer is the bytes vector given to
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + count);
}
void PngFlush(png_structp) {}
// libpng requires that an error handler does not return. The jump lands at the setjmp in EncodePng
// with the value 1, and the message is dropped.
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Multiplying by 257 repeats the byte, 0xAB becoming 0xABAB, so 0 stays 0 and 255 reaches 65535.
// The high byte goes first, as PNG requires. The advanced pointer is returned so that calls can be
// nested.
uint8_t* Put16(uint8_t* out, uint8_t v) {
    const unsigned wide = v * 257u;
    *out++ = static_cast<uint8_t>(wide >> 8);
    *out++ = static_cast<uint8_t>(wide);
    return out;
}

// Fills work.pixels with the rows of the kind; false when a palette would
// need more than 256 entries.
bool BuildPngPixels(const Image& image, ImageWriter::PngKind kind, PngWork& work, int& colourType,
                    int& bitDepth, size_t& rowBytes) {
    using Kind = ImageWriter::PngKind;
    const size_t w = static_cast<size_t>(image.width);
    auto& px = work.pixels;
    bitDepth = 8;
    switch (kind) {
        case Kind::Rgba8:
        case Kind::Rgba16:
            colourType = PNG_COLOR_TYPE_RGBA;
            break;
        case Kind::Rgb8:
        case Kind::Rgb16:
            colourType = PNG_COLOR_TYPE_RGB;
            break;
        case Kind::Grey8:
        case Kind::Grey16:
        case Kind::Grey1:
            colourType = PNG_COLOR_TYPE_GRAY;
            break;
        case Kind::GreyAlpha8:
            colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
            break;
        case Kind::Palette8:
            colourType = PNG_COLOR_TYPE_PALETTE;
            break;
    }
    if (kind == Kind::Rgba16 || kind == Kind::Rgb16 || kind == Kind::Grey16) {
        bitDepth = 16;
    } else if (kind == Kind::Grey1) {
        bitDepth = 1;
    }
    // The rows are sized first and written in place: a texel at a time
    // through insert was most of a test fixture's start.
    rowBytes = kind == Kind::Rgba16 ? 8 * w
               : kind == Kind::Rgb16  ? 6 * w
               : kind == Kind::Rgba8  ? 4 * w
               : kind == Kind::Rgb8   ? 3 * w
               : kind == Kind::GreyAlpha8 || kind == Kind::Grey16 ? 2 * w
               : kind == Kind::Grey1 ? (w + 7) / 8
                                     : w;
    // The zero fill matters for Grey1, which only sets bits by OR. Its rows are rounded up to
    // whole bytes: 10 pixels take 2 bytes, with the last 6 bits left at 0.
    px.assign(rowBytes * static_cast<size_t>(image.height), 0);
    // Maps a whole ARGB texel to its palette index, so equal colours with different alpha get
    // separate entries.
    std::map<uint32_t, uint8_t> index;
    for (int y = 0; y < image.height; ++y) {
        // The pointer is set anew for each row, since Grey1 addresses its bytes by x and does not
        // advance it.
        uint8_t* out = px.data() + static_cast<size_t>(y) * rowBytes;
        const uint32_t* row = image.texels.data() + static_cast<size_t>(y) * w;
        for (size_t x = 0; x < w; ++x) {
            const uint32_t t = row[x];
            switch (kind) {
                case Kind::Rgba8:
                    *out++ = R(t);
                    *out++ = G(t);
                    *out++ = B(t);
                    *out++ = A(t);
                    break;
                case Kind::Rgb8:
                    *out++ = R(t);
                    *out++ = G(t);
                    *out++ = B(t);
                    break;
                case Kind::Grey8:
                    *out++ = G(t);
                    break;
                case Kind::GreyAlpha8:
                    *out++ = G(t);
                    *out++ = A(t);
                    break;
                case Kind::Rgba16:
                    // The innermost call runs first, which gives the order R, G, B, A.
                    out = Put16(Put16(Put16(Put16(out, R(t)), G(t)), B(t)), A(t));
                    break;
                case Kind::Rgb16:
                    out = Put16(Put16(Put16(out, R(t)), G(t)), B(t));
                    break;
                case Kind::Grey16:
                    out = Put16(out, G(t));
                    break;
                case Kind::Grey1:
                    // The leftmost pixel takes the highest bit. At x = 10 a green value of 128 or
                    // more sets bit 5 of byte 1, which is 0x20.
                    out[x / 8] = static_cast<uint8_t>(out[x / 8] | ((G(t) >= 128 ? 1u : 0u) << (7 - x % 8)));
                    break;
                case Kind::Palette8: {
                    auto found = index.find(t);
                    if (found == index.end()) {
                        // A 257th colour has no index that fits in a byte, so the build stops and
                        // EncodePng returns nothing.
                        if (index.size() == 256) {
                            return false;
                        }
                        // The size is read before the insertion, so the first colour gets index 0
                        // and each new one the next number, matching the position of the two
                        // pushes below.
                        found = index.emplace(t, static_cast<uint8_t>(index.size())).first;
                        work.palette.push_back(png_color{R(t), G(t), B(t)});
                        work.paletteAlpha.push_back(A(t));
                    }
                    *out++ = found->second;
                    break;
                }
            }
        }
    }
    return true;
}

// pub must stay the first member: JpegErrorExit gets a pointer to it and casts that to the whole
// struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// created records that jpeg_create_compress has returned, so the cleanup destroys only a
// compressor that was set up.
struct JpegWork {
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row;
    bool created = false;
};

// libjpeg does not expect error_exit to return, so control leaves by the jump to the setjmp in
// EncodeJpeg.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}
void JpegOutput(j_common_ptr) {}

}  // namespace

std::vector<uint8_t> ImageWriter::EncodePng(const Image& image, const PngOptions& options) {
    // The texel count must match the dimensions exactly, because the row pointers are computed
    // from the width and are not checked again.
    if (image.width <= 0 || image.height <= 0 ||
        image.texels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        return {};
    }
    auto work = std::make_unique<PngWork>();
    int colourType = 0;
    int bitDepth = 0;
    size_t rowBytes = 0;
    if (!BuildPngPixels(image, options.kind, *work, colourType, bitDepth, rowBytes)) {
        return {};
    }
    for (int y = 0; y < image.height; ++y) {
        work->rows.push_back(work->pixels.data() + static_cast<size_t>(y) * rowBytes);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) {
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // It changes between setjmp and a possible longjmp; without volatile its value after the jump
    // would be indeterminate.
    volatile bool ok = false;
    // The first pass returns 0 and encodes. An error in libpng comes back here with 1, skips the
    // block and goes on to the cleanup with ok still false.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &work->bytes, PngWrite, PngFlush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     bitDepth, colourType, options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_PLTE(png, info, work->palette.data(), static_cast<int>(work->palette.size()));
            // The transparency chunk is written only if some entry is not fully opaque.
            bool translucent = false;
            for (png_byte a : work->paletteAlpha) {
                translucent = translucent || a != 255;
            }
            if (translucent) {
                png_set_tRNS(png, info, work->paletteAlpha.data(), static_cast<int>(work->paletteAlpha.size()),
                             nullptr);
            }
        }
        // The pictures are mostly flat colour, and every scene fixture of the
        // tests writes its own: unfiltered rows at deflate's fastest level
        // halve a fixture's start for files three times larger.
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        png_set_interlace_handling(png);
        png_write_image(png, work->rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    // Reached on success and after an error alike, so the libpng structs are released on both
    // paths.
    png_destroy_write_struct(&png, &info);
    // Bytes gathered before an error are an incomplete file and are dropped.
    return ok ? std::move(work->bytes) : std::vector<uint8_t>{};
}

std::vector<uint8_t> ImageWriter::EncodeJpeg(const Image& image, const JpegOptions& options) {
    // 65500 is libjpeg's own limit for a side.
    if (image.width <= 0 || image.height <= 0 || image.width > 65500 || image.height > 65500 ||
        image.texels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        return {};
    }
    auto work = std::make_unique<JpegWork>();
    jpeg_compress_struct& cinfo = work->cinfo;
    // jpeg_std_error fills in all the handlers, so the two replacements must follow it, and err
    // must be set before jpeg_create_compress, which may already report an error.
    cinfo.err = jpeg_std_error(&work->errors.pub);
    work->errors.pub.error_exit = JpegErrorExit;
    work->errors.pub.output_message = JpegOutput;
    // Sized before the jump point, one byte per pixel for grey and three for colour; each scanline
    // reuses it.
    work->row.resize(static_cast<size_t>(image.width) * (options.grey ? 1u : 3u));
    volatile bool ok = false;
    if (setjmp(work->errors.jump) == 0) {
        jpeg_create_compress(&cinfo);
        work->created = true;
        jpeg_mem_dest(&cinfo, &work->buffer, &work->size);
        cinfo.image_width = static_cast<JDIMENSION>(image.width);
        cinfo.image_height = static_cast<JDIMENSION>(image.height);
        cinfo.input_components = options.grey ? 1 : 3;
        cinfo.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
        // The defaults depend on in_color_space, so the input fields come first. Quality and
        // progression come after, or the defaults would overwrite them.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, options.quality, TRUE);
        if (options.progressive) {
            jpeg_simple_progression(&cinfo);
        }
        jpeg_start_compress(&cinfo, TRUE);
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the
        // source row.
        while (cinfo.next_scanline < cinfo.image_height) {
            const uint32_t* src = image.texels.data() + static_cast<size_t>(cinfo.next_scanline) * image.width;
            uint8_t* dst = work->row.data();
            for (int x = 0; x < image.width; ++x) {
                if (options.grey) {
                    *dst++ = G(src[x]);
                } else {
                    *dst++ = R(src[x]);
                    *dst++ = G(src[x]);
                    *dst++ = B(src[x]);
                }
            }
            JSAMPROW row = work->row.data();
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        ok = true;
    }
    std::vector<uint8_t> bytes;
    if (ok && work->buffer) {
        bytes.assign(work->buffer, work->buffer + work->size);
    }
    if (work->created) {
        jpeg_destroy_compress(&cinfo);
    }
    std::free(work->buffer);
    return bytes;
}

bool ImageWriter::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::path target(path);
    // A bare file name has no parent, and creating folders for an empty path would fail.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            return false;
        }
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing forces buffered bytes out, so that a failed write shows in the stream state
    // returned below.
    file.flush();
    return static_cast<bool>(file);
}
