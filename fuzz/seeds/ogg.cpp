#include <string>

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
}

static SeedRegistry::Add reg("ogg", &WriteSeeds);

}  // namespace
