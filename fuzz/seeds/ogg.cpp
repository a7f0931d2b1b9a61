#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/SeedRegistry.h"
#include "tools/demodata/SoundWriter.h"

namespace {

void WriteSeeds(const std::string& dir) {
    struct Seed {
        const char* name;
        SoundWriter::Pcm pcm;
    };
    const Seed seeds[] = {
        {"mono22050", SoundWriter::Tone(440, 0.05, 22050, 1)},
        {"stereo44100", SoundWriter::Tone(440, 0.05, 44100, 2)},
        {"noise", SoundWriter::Noise(0.05, 8000, 1)},
    };
    for (const Seed& seed : seeds) {
        const auto bytes = SoundWriter::EncodeOgg(seed.pcm, 0.0f);
        SeedRegistry::WriteSeed(dir, seed.name, std::string(bytes.begin(), bytes.end()));
        // Cut in the middle: a stream that ends early.
        SeedRegistry::WriteSeed(dir, std::string(seed.name) + "-cut",
                                std::string(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
    }
    // A chain whose third stream's identification header is broken: the
    // open fails after two streams' headers were read, where vorbisfile
    // leaks what it read. The odd last byte has the target mend the broken
    // page's checksum.
    const SoundWriter::Pcm shortTone = SoundWriter::Tone(440, 0.01, 8000, 1);
    std::vector<uint8_t> chain;
    for (int serial = 1; serial <= 2; ++serial) {
        const auto stream = SoundWriter::EncodeOgg(shortTone, -0.1f, serial);
        chain.insert(chain.end(), stream.begin(), stream.end());
    }
    const auto third = SoundWriter::EncodeOgg(shortTone, -0.1f, 3);
    const size_t body = third.size() >= 27 ? 27u + third[26] : 0;
    size_t page = body;
    for (size_t i = 27; i < body && i < third.size(); ++i) page += third[i];
    if (body == 0 || page > third.size() || page < body + 7) return;
    chain.insert(chain.end(), third.begin(), third.begin() + static_cast<long>(page));
    chain[chain.size() - page + body + 6] = 'X';  // "\x01vorbis" no more
    chain.push_back(1);
    SeedRegistry::WriteSeed(dir, "chain-broken-third", std::string(chain.begin(), chain.end()));
}

static SeedRegistry::Add reg("ogg", &WriteSeeds);

}  // namespace
