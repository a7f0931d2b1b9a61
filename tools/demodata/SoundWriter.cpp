/*
 * Generates 16-bit sounds and encodes them as WAVE or Ogg Vorbis bytes. Tone and Noise fill a Pcm
 * whose samples are interleaved by channel, and either encoder reads it without changing it.
 * EncodeWave nests chunks from the inside out, so each size is known before it is written, and its
 * options shape unusual headers. EncodeOgg pushes the sound through libvorbis in pieces and
 * collects the pages that libogg forms.
 */
#include "tools/demodata/SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Clamping first keeps loud input from wrapping round in the cast: 2.0 gives 32767. The scale is
// symmetric, so -1.0 gives -32767.
int16_t ToSample(double value)
{
    const double scaled = std::lround(std::clamp(value, -1.0, 1.0) * 32767.0);
    return static_cast<int16_t>(scaled);
}

// Low byte first, as RIFF requires; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Reads exactly four characters, which is why "fmt " carries a trailing space.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// A chunk with its size field and, for an odd size, the pad byte.
void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    PutTag(out, tag);
    // The size leaves out the pad byte: a body of 3 states 3 but occupies 12 bytes with tag, size
    // and padding.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) out.push_back(0);
}

}  // namespace

SoundWriter::Pcm SoundWriter::Tone(double hz, double seconds, int rate, int channels, double amplitude)
{
    Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    pcm.samples.reserve(frames * channels);
    // The phase advance per frame in radians: 441 Hz at a rate of 44100 repeats after 100 frames.
    const double step = 2.0 * M_PI * hz / rate;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t value = ToSample(amplitude * std::sin(step * static_cast<double>(i)));
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(value);
    }
    return pcm;
}

SoundWriter::Pcm SoundWriter::Noise(double seconds, int rate, int channels, double amplitude, uint32_t seed)
{
    Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    // Channels are counted in, so each channel gets noise of its own, unlike Tone, which repeats
    // one value.
    const size_t count = static_cast<size_t>(std::lround(seconds * rate)) * channels;
    pcm.samples.reserve(count);
    uint32_t state = seed;
    for (size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the same seed gives the same
        // noise everywhere.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits are mapped to -1 up to just below 1: 0 gives -1 and half the range
        // gives 0.
        const double unit = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        pcm.samples.push_back(ToSample(amplitude * unit));
    }
    return pcm;
}

std::vector<uint8_t> SoundWriter::EncodeWave(const Pcm& pcm, const WaveOptions& options)
{
    // Only 8 changes how samples are stored; other values reach the header while the data stays
    // 16-bit.
    const uint32_t bytesPerSample = options.bits == 8 ? 1 : 2;
    const uint32_t blockAlign = static_cast<uint32_t>(pcm.channels) * bytesPerSample;

    std::vector<uint8_t> fmt;
    Put16(fmt, options.formatTag);
    Put16(fmt, static_cast<uint32_t>(pcm.channels));
    Put32(fmt, static_cast<uint32_t>(pcm.rate));
    // Bytes per second: 44100 frames of 16-bit stereo make 176400.
    Put32(fmt, static_cast<uint32_t>(pcm.rate) * blockAlign);
    Put16(fmt, blockAlign);
    Put16(fmt, static_cast<uint32_t>(options.bits));
    // Sizes 0 and 16 keep the plain 16 bytes, and 1 to 15 cut them short. From 18 on, an extension
    // length and that many filler bytes follow: 20 writes a length of 2 and two fillers.
    if (options.fmtSize != 0 && options.fmtSize < 16) {
        fmt.resize(options.fmtSize);
    } else if (options.fmtSize >= 18) {
        const uint32_t extra = options.fmtSize - 18;
        Put16(fmt, extra);
        fmt.insert(fmt.end(), extra, 0x5A);
    } else if (options.fmtSize == 17) {
        fmt.push_back(0);
    }

    std::vector<uint8_t> data;
    data.reserve(pcm.samples.size() * bytesPerSample);
    for (const int16_t sample : pcm.samples) {
        // Eight-bit WAVE samples are unsigned around 128: -32768 becomes 0, silence 128 and 32767
        // becomes 255.
        if (options.bits == 8) data.push_back(static_cast<uint8_t>((sample >> 8) + 128));
        else Put16(data, static_cast<uint16_t>(sample));
    }

    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (options.listChunk) {
        std::vector<uint8_t> list;
        PutTag(list, "INFO");
        PutChunk(list, "ISFT", {'t', 'e', 's', 't', 0});  // odd: padded inside the list
        PutChunk(body, "LIST", list);
    }
    PutChunk(body, "fmt ", fmt);
    if (options.factChunk) {
        std::vector<uint8_t> fact;
        Put32(fact, static_cast<uint32_t>(pcm.Frames()));
        PutChunk(body, "fact", fact);
    }
    if (options.oddChunk) PutChunk(body, "junk", {1, 2, 3});
    PutChunk(body, "data", data);

    std::vector<uint8_t> file;
    PutTag(file, "RIFF");
    // Counts everything after this field. An empty sound without extra chunks gives 36 in a file
    // of 44 bytes.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    // Cut last, so the sizes already written still state the full length.
    if (options.truncateTo < file.size()) file.resize(options.truncateTo);
    return file;
}

std::vector<uint8_t> SoundWriter::EncodeOgg(const Pcm& pcm, float quality, int serial)
{
    std::vector<uint8_t> out;
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0) return out;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    const auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here closes the header pages, because Vorbis audio must begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    const size_t frames = pcm.Frames();
    const size_t chunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // Zero once all frames are handed over, which tells libvorbis that the sound has ended.
        // 10000 frames go in as 4096, 4096, 1808 and then 0.
        const size_t count = std::min(chunk, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // libvorbis wants one float array per channel, so the interleaved samples are
            // separated here and scaled to -1 up to just below 1.
            float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffers[c][i] = pcm.samples[(done + i) * pcm.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // One piece may complete several blocks or none, so each stage is drained before more
        // input goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // If the final pass brought out no end page, the rest is flushed and the loop is ended
        // here.
        if (count == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);
            ended = true;
        }
    }

    // Torn down in reverse order of setup; info goes last because the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool SoundWriter::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped and an empty file counts
    // as written.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from the last buffered bytes.
    return std::fclose(file) == 0 && written;
}
