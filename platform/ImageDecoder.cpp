#include "platform/ImageDecoder.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Deflate cannot expand data by more than about 1032:1, so a PNG whose
// pixels would need more than this many bytes per file byte cannot hold them.
constexpr uint64_t kMaxDeflateRatio = 1100;
// A real progressive JPEG has a few dozen scans; thousands are a decoding
// bomb.
constexpr int kMaxJpegScans = 500;

bool IsPng(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 8) == 0; }
bool IsJpeg(const uint8_t* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

bool TooManyTexels(uint64_t width, uint64_t height) {
    return width == 0 || height == 0 || width * height > ImageDecoder::kMaxTexels;
}

// --- PNG -------------------------------------------------------------------

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// State that changes between setjmp and a longjmp lives on the heap, so that
// it keeps its value when libpng jumps back.
struct PngWork {
    PngSource source{};
    std::vector<png_bytep> rows;
    bool pixelsDone = false;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos) {
        png_error(png, "truncated");
    }
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// --- JPEG ------------------------------------------------------------------

struct JpegErrors {
    jpeg_error_mgr pub;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    // The source ran dry. libjpeg then feeds an end marker; only when the
    // entropy decoder still needed bits after that (a hit marker) were pixels
    // missing. A file that lacks only its end marker, or stops between two
    // progressive scans, keeps what it holds, as libjpeg decodes it.
    bool sawEof;
    bool pixelsDone;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::longjmp(errors->jump, 1);
}

void JpegEmit(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0) {
        errors->pub.num_warnings++;
        if (errors->pub.msg_code == JWRN_JPEG_EOF) {
            errors->sawEof = true;
        } else if (errors->pub.msg_code == JWRN_HIT_MARKER && errors->sawEof) {
            std::longjmp(errors->jump, 1);
        }
    }
}

void JpegOutput(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
        std::longjmp(errors->jump, 1);
    }
}

struct JpegWork {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    bool created = false;
};

// CMYK and YCCK pictures come out as four bytes C, M, Y, K per texel, in place
// in the texel vector. Adobe writes them inverted.
void CmykToArgb(uint32_t* texels, size_t count, bool inverted) {
    auto* bytes = reinterpret_cast<uint8_t*>(texels);
    for (size_t i = 0; i < count; ++i) {
        unsigned c = bytes[i * 4 + 0];
        unsigned m = bytes[i * 4 + 1];
        unsigned y = bytes[i * 4 + 2];
        unsigned k = bytes[i * 4 + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        uint32_t r = (c * k + 127) / 255;
        uint32_t g = (m * k + 127) / 255;
        uint32_t b = (y * k + 127) / 255;
        texels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// The colour key on libpng's rows; on little-endian also R, G, B, A bytes to
// ARGB words. Magenta reads the same either way round.
void KeyPngRows(uint32_t* texels, size_t count) {
    if constexpr (kLittleEndian) {
        size_t i = 0;
#if defined(__SSE2__)
        // Four texels at a time, the same swap and key.
        const __m128i key = _mm_set1_epi32(static_cast<int>(ImageDecoder::kColourKey));
        const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
        const __m128i lowByte = _mm_set1_epi32(0xFF);
        for (; i + 4 <= count; i += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(texels + i);
            const __m128i v = _mm_loadu_si128(at);
            const __m128i red = _mm_and_si128(_mm_srli_epi32(v, 16), lowByte);
            const __m128i blue = _mm_slli_epi32(_mm_and_si128(v, lowByte), 16);
            const __m128i argb = _mm_or_si128(_mm_and_si128(v, alphaGreen), _mm_or_si128(red, blue));
            _mm_storeu_si128(at, _mm_andnot_si128(_mm_cmpeq_epi32(argb, key), argb));
        }
#endif
        for (; i < count; ++i) {
            const uint32_t v = texels[i];
            const uint32_t argb = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            texels[i] = argb == ImageDecoder::kColourKey ? 0u : argb;
        }
    } else {
        ImageDecoder::ApplyColourKey(texels, count);
    }
}

}  // namespace

void ImageDecoder::ApplyColourKey(uint32_t* texels, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    // Key texels are rare: sixteen at a time are only compared, and written
    // back only when one of them matched.
    const __m128i key = _mm_set1_epi32(static_cast<int>(kColourKey));
    for (; i + 16 <= count; i += 16) {
        __m128i* block = reinterpret_cast<__m128i*>(texels + i);
        const __m128i v0 = _mm_loadu_si128(block), v1 = _mm_loadu_si128(block + 1);
        const __m128i v2 = _mm_loadu_si128(block + 2), v3 = _mm_loadu_si128(block + 3);
        const __m128i h0 = _mm_cmpeq_epi32(v0, key), h1 = _mm_cmpeq_epi32(v1, key);
        const __m128i h2 = _mm_cmpeq_epi32(v2, key), h3 = _mm_cmpeq_epi32(v3, key);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
        _mm_storeu_si128(block, _mm_andnot_si128(h0, v0));
        _mm_storeu_si128(block + 1, _mm_andnot_si128(h1, v1));
        _mm_storeu_si128(block + 2, _mm_andnot_si128(h2, v2));
        _mm_storeu_si128(block + 3, _mm_andnot_si128(h3, v3));
    }
#endif
    for (; i < count; ++i) {
        if (texels[i] == kColourKey) texels[i] = 0u;
    }
}

bool ImageDecoder::Decode(const uint8_t* data, size_t size, Image& out) {
    out = Image{};
    if (!data) {
        return false;
    }
    if (IsPng(data, size)) {
        return DecodePng(data, size, out);
    }
    if (IsJpeg(data, size)) {
        return DecodeJpeg(data, size, out);
    }
    return false;
}

bool ImageDecoder::DecodeFile(const std::string& path, Image& out) {
    out = Image{};
    std::vector<uint8_t> bytes;
    if (!FileSystem::ReadBinary(path, FileKind{"a picture", kMaxFileBytes}, bytes)) return false;
    if (Decode(bytes.data(), bytes.size(), out) && out.width > 0 && out.height > 0) return true;
    out = Image{};
    const bool png = IsPng(bytes.data(), bytes.size());
    const bool jpeg = IsJpeg(bytes.data(), bytes.size());
    RefusedFiles::Report(path, png || jpeg ? std::string(png ? "a PNG" : "a JPEG") +
                                                 " picture that does not decode (damaged, cut short or of over "
                                                 "64 Mi texels)"
                                           : "not a PNG or JPEG picture");
    return false;
}

bool ImageDecoder::DecodePng(const uint8_t* data, size_t size, Image& out) {
    out = Image{};
    if (!data || !IsPng(data, size)) {
        return false;
    }
    std::unique_ptr<PngWork> work(new (std::nothrow) PngWork);
    if (!work) {
        return false;
    }
    work->source = PngSource{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &work->source, PngRead);
        png_read_info(png, info);
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int bitDepth = 0;
        int colourType = 0;
        png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
        const uint64_t rowBytes =
            (uint64_t{width} * png_get_channels(png, info) * static_cast<unsigned>(bitDepth) + 7) / 8;
        if (TooManyTexels(width, height) ||
            rowBytes * height > uint64_t{size} * kMaxDeflateRatio + 4096) {
            png_error(png, "too large");
        }
        png_set_expand(png);
        png_set_scale_16(png);
        if (!(colourType & PNG_COLOR_MASK_COLOR)) {
            png_set_gray_to_rgb(png);
        }
        // Texels are 0xAARRGGBB words. On little-endian libpng gives R, G, B,
        // A and the keying pass swaps red and blue as it goes: one pass over
        // the row instead of libpng's swap plus the key.
        if constexpr (kLittleEndian) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        } else {
            png_set_swap_alpha(png);
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        }
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != size_t{width} * 4) {
            png_error(png, "unexpected layout");
        }
        try {
            out.texels.resize(size_t{width} * height);
            work->rows.resize(height);
        } catch (const std::bad_alloc&) {
            png_error(png, "out of memory");
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            work->rows[y] = reinterpret_cast<png_bytep>(out.texels.data() + size_t{y} * width);
        }
        if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
            // Rows are keyed in batches while they are in cache.
            for (png_uint_32 y = 0; y < height; y += 16) {
                const png_uint_32 count = std::min<png_uint_32>(16, height - y);
                png_read_rows(png, work->rows.data() + y, nullptr, count);
                KeyPngRows(out.texels.data() + size_t{y} * width, size_t{count} * width);
            }
        } else {
            png_read_image(png, work->rows.data());
            KeyPngRows(out.texels.data(), out.texels.size());
        }
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        work->pixelsDone = true;
        png_read_end(png, nullptr);
        ok = true;
    } else {
        // A broken tail after the last row (the end chunk) keeps the picture.
        ok = work->pixelsDone;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        out = Image{};
        return false;
    }
    return true;
}

bool ImageDecoder::DecodeJpeg(const uint8_t* data, size_t size, Image& out) {
    out = Image{};
    if (!data || size < 3) {
        return false;
    }
    std::unique_ptr<JpegWork> work(new (std::nothrow) JpegWork);
    if (!work) {
        return false;
    }
    jpeg_decompress_struct& cinfo = work->cinfo;
    JpegErrors& errors = work->errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.emit_message = JpegEmit;
    errors.pub.output_message = JpegOutput;
    errors.progress.progress_monitor = JpegProgress;
    bool ok = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        work->created = true;
        cinfo.progress = &errors.progress;
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
            TooManyTexels(cinfo.image_width, cinfo.image_height)) {
            std::longjmp(errors.jump, 1);
        }
        const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        if (cmyk) {
            cinfo.out_color_space = JCS_CMYK;
        } else {
            cinfo.out_color_space = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        }
        jpeg_start_decompress(&cinfo);
        const JDIMENSION width = cinfo.output_width;
        const JDIMENSION height = cinfo.output_height;
        if (cinfo.output_components != 4 || TooManyTexels(width, height)) {
            std::longjmp(errors.jump, 1);
        }
        try {
            out.texels.resize(size_t{width} * height);
        } catch (const std::bad_alloc&) {
            std::longjmp(errors.jump, 1);
        }
        // Rows are converted and keyed in batches while they are in cache.
        JSAMPROW rows[16];
        while (cinfo.output_scanline < height) {
            const JDIMENSION first = cinfo.output_scanline;
            JDIMENSION count = std::min<JDIMENSION>(16, height - first);
            uint32_t* batch = out.texels.data() + size_t{first} * width;
            for (JDIMENSION i = 0; i < count; ++i) {
                rows[i] = reinterpret_cast<JSAMPROW>(batch + size_t{i} * width);
            }
            const JDIMENSION read = jpeg_read_scanlines(&cinfo, rows, count);
            if (read == 0) {
                std::longjmp(errors.jump, 1);
            }
            if (cmyk) {
                CmykToArgb(batch, size_t{read} * width, cinfo.saw_Adobe_marker);
            }
            ApplyColourKey(batch, size_t{read} * width);
        }
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        errors.pixelsDone = true;
        jpeg_finish_decompress(&cinfo);
        ok = true;
    } else {
        ok = errors.pixelsDone;
    }
    if (work->created) {
        jpeg_destroy_decompress(&cinfo);
    }
    if (!ok) {
        out = Image{};
        return false;
    }
    return true;
}
