// The Ogg Vorbis path over arbitrary bytes: vorbisfile reading from memory
// through our callbacks, then the buffer the sound would get.
#include <ogg/ogg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/OggDecoder.h"
#include "tests/support/FakeAudioDevice.h"

// libvorbisfile 1.3.7 leaks a little when opening a chained stream fails
// part way (xiph/vorbis issue 125, not fixed upstream): its own blocks and
// the headers libvorbis read for it. The allocation stacks are taken by the
// fast unwinder, which follows frame pointers and stops inside the system
// libraries (built without them), so a block libvorbis allocated names no
// libvorbisfile frame; the frame of the allocating library is always there.
// The target reaches libvorbis only through vorbisfile. Our own use of both
// is checked for leaks by the unit tests.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

namespace {

// Mutations nearly always break a page's checksum, and libogg drops such
// pages before the decoder sees them: mend the checksum of every whole page
// so that the mutated contents get decoded.
void MendChecksums(std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        if (std::memcmp(&bytes[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        const size_t headerLength = 27 + segments;
        if (at + headerLength > bytes.size()) return;
        size_t bodyLength = 0;
        for (size_t i = 0; i < segments; ++i) bodyLength += bytes[at + 27 + i];
        if (at + headerLength + bodyLength > bytes.size()) return;
        ogg_page page;
        page.header = &bytes[at];
        page.header_len = static_cast<long>(headerLength);
        page.body = bytes.data() + at + headerLength;
        page.body_len = static_cast<long>(bodyLength);
        ogg_page_checksum_set(&page);
        at += headerLength + bodyLength;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // The last byte chooses: the input as it is, or with mended checksums.
    if (size > 0 && (data[size - 1] & 1)) MendChecksums(bytes);
    DecodedSound decoded;
    if (!OggDecoder::Decode(bytes.data(), bytes.size(), decoded)) return 0;
    const WaveFormat& format = decoded.format;
    if (decoded.pcm.empty() || format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 ||
        format.blockAlign != format.channels * 2 || format.avgBytesPerSec != format.samplesPerSec * format.blockAlign)
        std::abort();
    FakeAudioDevice device;
    auto buffer = device.CreateBuffer(format, decoded.pcm.data(), decoded.pcm.size());
    if (buffer && buffer->GetSize() > decoded.pcm.size()) std::abort();
    return 0;
}
