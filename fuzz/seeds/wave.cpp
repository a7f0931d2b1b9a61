/*
 * Registers a callback that encodes a mono and a stereo tone as seven WAVE files under "wave".
 * Each table entry pairs a tone with options, and one loop encodes and writes them.
 */
#include <string>

#include "fuzz/SeedRegistry.h"
#include "tools/demodata/SoundWriter.h"

namespace {

void WriteSeeds(const std::string& dir) {
    const auto mono = SoundWriter::Tone(440, 0.01, 22050, 1);
    const auto stereo = SoundWriter::Tone(440, 0.01, 22050, 2);
    struct Seed {
        const char* name;
        const SoundWriter::Pcm* pcm;
        SoundWriter::WaveOptions options;
    };
    SoundWriter::WaveOptions plain;
    // Each variant starts as a copy of plain, so it differs just in the fields set after it.
    SoundWriter::WaveOptions eight = plain;
    eight.bits = 8;
    SoundWriter::WaveOptions chunks = plain;
    chunks.listChunk = chunks.oddChunk = chunks.factChunk = true;
    SoundWriter::WaveOptions extra = plain;
    extra.formatTag = 2;
    extra.fmtSize = 50;
    SoundWriter::WaveOptions shortFmt = plain;
    shortFmt.fmtSize = 14;
    SoundWriter::WaveOptions cut = plain;
    cut.truncateTo = 60;
    const Seed seeds[] = {
        {"mono16", &mono, plain},   {"stereo16", &stereo, plain}, {"mono8", &mono, eight},
        {"chunks", &stereo, chunks}, {"extra", &mono, extra},     {"shortfmt", &mono, shortFmt},
        {"cut", &stereo, cut},
    };
    for (const Seed& seed : seeds) {
        const auto bytes = SoundWriter::EncodeWave(*seed.pcm, seed.options);
        // The iterator pair keeps zero bytes inside the audio, where a C string would end at the
        // first.
        SeedRegistry::WriteSeed(dir, seed.name, std::string(bytes.begin(), bytes.end()));
    }
}

static SeedRegistry::Add reg("wave", &WriteSeeds);

}  // namespace
