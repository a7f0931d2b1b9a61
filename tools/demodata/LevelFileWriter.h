#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/LevelFile.h"

// Encodes level files byte by byte in the layout the readers decode: counts
// from the record lists, texts NUL-padded (cut at their field width), padding
// bytes zero.
class LevelFileWriter {
public:
    static std::vector<uint8_t> Encode(const LevelFile& file, LevelFileLayout layout);
    static std::vector<uint8_t> EncodeObject(const LevelObject& object);
    static std::vector<uint8_t> EncodeHotspot(const Hotspot& hotspot);
    static std::vector<uint8_t> EncodePlacement(const ItemPlacement& placement);
    // A file of the layout with every field set and the given numbers of
    // records (slots only in match files, hotspots and placements only in
    // adventure files), each record distinct.
    static LevelFile Sample(LevelFileLayout layout, int objects, int slots, int hotspots, int placements);
    // Creates missing parent folders. False when the file cannot be written.
    static bool Write(const std::string& path, const LevelFile& file, LevelFileLayout layout);
};
