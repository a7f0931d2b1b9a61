#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AudioDevice.h"

// A sound decoded whole: its PCM bytes and the format that describes them.
struct DecodedSound {
    WaveFormat format;
    std::vector<uint8_t> pcm;
};

// Decodes an Ogg Vorbis stream held in memory (platform/VorbisFile) into signed
// 16-bit little-endian PCM.
class OggDecoder {
public:
    // False when the bytes are no Vorbis stream or nothing decodes. A
    // decoding error part way ends the decode: what came before it is the
    // sound.
    static bool Decode(const uint8_t* data, size_t size, DecodedSound& out);

    static constexpr size_t kInitialReserve = 0x400000;
    static constexpr int kReadChunk = 65536;
};
