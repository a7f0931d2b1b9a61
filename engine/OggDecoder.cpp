#include "engine/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The data source handed to vorbisfile; it does not own the bytes.
struct OggMemoryFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    static size_t Read(void* destination, size_t size, size_t count, void* source)
    {
        auto* file = static_cast<OggMemoryFile*>(source);
        const size_t left = file->size - file->position;
        // size x count, at most what is left (checked without overflowing).
        size_t n = size == 0 ? 0 : left;
        if (size != 0 && count <= left / size) n = size * count;
        if (n > 0) std::memcpy(destination, file->data + file->position, n);
        file->position += n;
        return n;
    }

    // Always 0: the result is clamped to the data instead of refused.
    static int Seek(void* source, ogg_int64_t offset, int whence)
    {
        auto* file = static_cast<OggMemoryFile*>(source);
        const ogg_int64_t size = static_cast<ogg_int64_t>(file->size);
        ogg_int64_t base = 0;
        switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<ogg_int64_t>(file->position); break;
        case SEEK_END: base = size; break;
        default: return 0;
        }
        // Clamp before adding so that no offset can overflow.
        const ogg_int64_t target = offset < -base ? 0 : (offset > size - base ? size : base + offset);
        file->position = static_cast<size_t>(std::clamp<ogg_int64_t>(target, 0, size));
        return 0;
    }

    static int Close(void*) { return 1; }

    static long Tell(void* source) { return static_cast<long>(static_cast<OggMemoryFile*>(source)->position); }

    static ov_callbacks Callbacks() { return ov_callbacks{&Read, &Seek, &Close, &Tell}; }
};

}  // namespace

bool OggDecoder::Decode(const uint8_t* data, size_t size, DecodedSound& out)
{
    if (!data) return false;
    OggMemoryFile file{data, size, 0};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, OggMemoryFile::Callbacks()) != 0) return false;

    // Only the first logical stream is decoded: a chained file's later
    // streams may have other channels or another rate, and the buffer has the
    // first stream's format.
    const vorbis_info* info = ov_info(&vorbis, 0);
    // The device takes mono and stereo only: other streams are not worth
    // decoding.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 0xFFFFFFFFL) {
        ov_clear(&vorbis);
        return false;
    }
    // vorbisfile may leave a chained file positioned in a later stream.
    if (ov_streams(&vorbis) > 1 && ov_raw_seek(&vorbis, 0) != 0) {
        ov_clear(&vorbis);
        return false;
    }
    const int channels = info->channels;
    const long rate = info->rate;

    // Room for what the stream says it holds, so that a long sound is not
    // copied while it grows; believed only up to what its bytes could decode
    // to (a packet of two bytes with its lacing gives at most 4096 frames).
    const ogg_int64_t frames = ov_pcm_total(&vorbis, 0);
    const uint64_t claimed = frames > 0 ? static_cast<uint64_t>(frames) * channels * 2 : 0;
    const uint64_t possible = static_cast<uint64_t>(size) / 2 * 4096 * channels * 2;
    std::vector<uint8_t> pcm;
    pcm.reserve(static_cast<size_t>(std::max<uint64_t>(kInitialReserve, std::min(claimed, possible))));
    std::vector<uint8_t> chunk(kReadChunk);
    int section = 0;
    long got = 0;
    // A read never mixes two streams: the first one of the next stream ends it.
    while ((got = ov_read(&vorbis, reinterpret_cast<char*>(chunk.data()), kReadChunk, 0, 2, 1, &section)) > 0) {
        if (section != 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + got);
    }
    ov_clear(&vorbis);
    if (pcm.empty() || frames <= 0) return false;

    // Always 16-bit: that is what ov_read was asked for, however much of the
    // stream decoded.
    WaveFormat& format = out.format;
    format = WaveFormat{};
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.avgBytesPerSec = static_cast<uint32_t>(rate) * format.blockAlign;
    out.pcm = std::move(pcm);
    return true;
}
