#include <string>

#include "fuzz/SeedRegistry.h"
#include "tools/demodata/VideoWriter.h"

namespace {

// Tiny AVIs straight from the writer: plain ones at a few sizes and rates
// (a high rate plays through within the target's short run), odd rows, the
// missing-codec case and a sound stream first.
void WriteSeeds(const std::string& dir) {
    struct Seed {
        const char* name;
        int width;
        int height;
        int fps;
        int frames;
    };
    const Seed plain[] = {
        {"tiny", 16, 16, 10, 2},
        {"fast", 32, 24, 1000, 4},
        {"odd", 62, 46, 25, 3},
        {"keyframes", 16, 16, 1000, 14},
    };
    for (const Seed& seed : plain) {
        VideoWriter::Options options;
        options.width = seed.width;
        options.height = seed.height;
        options.fps = seed.fps;
        options.frames = seed.frames;
        VideoWriter::WriteIndexedAvi(dir + "/" + seed.name + ".avi", options);
    }
    VideoWriter::Options small;
    small.width = 16;
    small.height = 16;
    small.frames = 2;
    VideoWriter::WriteUndecodableAvi(dir + "/undecodable.avi", small);
    VideoWriter::WriteAudioFirstAvi(dir + "/audiofirst.avi", small);
}

static SeedRegistry::Add reg("avi", &WriteSeeds);

}  // namespace
