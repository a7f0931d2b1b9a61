#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "scenes/LevelFile.h"

enum class LevelFileStatus {
    Ok,
    NotOpened,
    // The file ends inside its head or a record, or a count asks for more
    // records than the file holds. Nothing of it is kept.
    Truncated,
};

// Decodes level files field by field, little-endian, in file order. The file
// entries read the whole file and hand its bytes to the parse entries.
class LevelFileReader {
public:
    static LevelFileStatus Read(const std::string& path, LevelFileLayout layout, LevelFile& file);
    static LevelFileStatus Parse(std::span<const uint8_t> bytes, LevelFileLayout layout, LevelFile& file);

    // The kind in the second int32, which is all the scene factory reads.
    static LevelFileStatus ReadHeaderKind(const std::string& path, int32_t& kind);
    static LevelFileStatus ParseHeaderKind(std::span<const uint8_t> bytes, int32_t& kind);

    // What the scenes' readers do after reading: the first twelve objects
    // (and match slots) become active; the place reader leaves them as stored.
    static void ActivateFirstObjects(LevelFile& file, LevelFileLayout layout);
};
