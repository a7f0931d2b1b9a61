// The Ogg Vorbis path over arbitrary bytes: vorbisfile reading from memory
// through our callbacks, then the buffer the sound would get.
#include <cstdint>
#include <cstdlib>

#include "engine/OggDecoder.h"
#include "tests/support/FakeAudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedSound decoded;
    if (!OggDecoder::Decode(data, size, decoded)) return 0;
    const WaveFormat& format = decoded.format;
    if (decoded.pcm.empty() || format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 ||
        format.blockAlign != format.channels * 2 || format.avgBytesPerSec != format.samplesPerSec * format.blockAlign)
        std::abort();
    FakeAudioDevice device;
    auto buffer = device.CreateBuffer(format, decoded.pcm.data(), decoded.pcm.size());
    if (buffer && buffer->GetSize() > decoded.pcm.size()) std::abort();
    return 0;
}
