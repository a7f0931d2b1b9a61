#include <string>

#include "fuzz/SeedRegistry.h"
#include "scenes/LevelFile.h"
#include "scenes/PlaceScripts.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

std::string Bytes(const LevelFile& file) {
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, LevelFileLayout::Place);
    return std::string(bytes.begin(), bytes.end());
}

// A well-formed place file of four objects per script name (and the default
// one), with and without videos, then takes, carries and presses across the
// targets, turns and updates.
void WriteSeeds(const std::string& dir) {
    const LevelFile sample = LevelFileWriter::Sample(LevelFileLayout::Place, 4, 0, 0, 0);
    const std::string file = Bytes(sample);
    for (int pick = 0; pick <= PlaceScripts::Count(); ++pick) {
        for (int videos = 0; videos < 2; ++videos) {
            std::string run(1, static_cast<char>(pick | (videos ? 0x80 : 0)));
            run += static_cast<char>(file.size() & 0xff);
            run += static_cast<char>(file.size() >> 8);
            run += file;
            run += std::string("\x09\0\0", 3);  // close the intro
            for (int step = 0; step < 24; ++step) {
                run += std::string("\x01", 1) + static_cast<char>(15 + 20 * (step % 4)) + static_cast<char>(4);
                run += std::string("\x02\0\0", 3);
                run += std::string("\x0a\x2a\0", 3);  // update, dt 1
                run += std::string("\x03\0\0\x04\0\0", 6);
                run += std::string("\x01", 1) + static_cast<char>(60 + step * 7) + static_cast<char>(90 + step * 3);
                run += std::string("\x02\0\0\x0b\x2a\0", 6);
            }
            run += std::string("\x06\0\0\x08\x04\0", 6);  // skip: yes
            for (int step = 0; step < 30; ++step) run += std::string("\x0a\xff\0", 3);
            SeedRegistry::WriteSeed(dir, "play" + std::to_string(pick) + (videos ? "v" : ""), run);
            // An object carried when the scene's own name is asked for, at
            // once and through the fade.
            std::string again = run.substr(0, 3 + file.size() + 3);
            for (int round = 0; round < 2; ++round) {
                again += std::string("\x01\x0f\x04", 3);
                again += std::string("\x0a\x2a\0", 3);
                again += std::string("\x0c\0", 2) + static_cast<char>(1 - round);
                for (int step = 0; step < 30; ++step) again += std::string("\x0a\x2a\0", 3);
            }
            SeedRegistry::WriteSeed(dir, "again" + std::to_string(pick) + (videos ? "v" : ""), again);
        }
    }
}

const SeedRegistry::Add kAdd("place", &WriteSeeds);

}  // namespace
