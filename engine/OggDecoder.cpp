#include "engine/OggDecoder.h"

#include <algorithm>
#include <memory>

#include "platform/VorbisFile.h"

bool OggDecoder::Decode(const uint8_t* data, size_t size, DecodedSound& out)
{
    const std::unique_ptr<VorbisFile> vorbis = VorbisFile::Open(data, size);
    if (!vorbis) return false;

    // Only the first logical stream is decoded: a chained file's later
    // streams may have other channels or another rate, and the buffer has the
    // first stream's format.
    int channels = 0;
    long rate = 0;
    // The device takes mono and stereo only: other streams are not worth
    // decoding.
    if (!vorbis->Info(0, channels, rate) || channels < 1 || channels > 2 || rate < 1 || rate > 0xFFFFFFFFL) {
        return false;
    }
    // Opening a chained file may leave it positioned in a later stream.
    if (vorbis->Streams() > 1 && !vorbis->RawSeek(0)) return false;

    // Room for what the stream says it holds, so that a long sound is not
    // copied while it grows; believed only up to what its bytes could decode
    // to (a packet of two bytes with its lacing gives at most 4096 frames).
    const int64_t frames = vorbis->PcmTotal(0);
    const uint64_t claimed = frames > 0 ? static_cast<uint64_t>(frames) * channels * 2 : 0;
    const uint64_t possible = static_cast<uint64_t>(size) / 2 * 4096 * channels * 2;
    std::vector<uint8_t> pcm;
    pcm.reserve(static_cast<size_t>(std::max<uint64_t>(kInitialReserve, std::min(claimed, possible))));
    std::vector<uint8_t> chunk(kReadChunk);
    int section = 0;
    long got = 0;
    // A read never mixes two streams: the first one of the next stream ends it.
    while ((got = vorbis->Read(chunk.data(), kReadChunk, section)) > 0) {
        if (section != 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + got);
    }
    if (pcm.empty() || frames <= 0) return false;

    // Always 16-bit: that is what was read, however much of the stream
    // decoded.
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
