#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scenes/LevelFile.h"

enum class LevelFileStatus {
    Ok,
    NotOpened,
    // The file ends inside its head or a record, or a count asks for more
    // records than the file holds. Nothing of it is kept.
    Truncated,
};

// Decodes level files field by field, little-endian, in file order. The file
// entries read the whole file (as the level manager reads it, bounded in
// size) and hand its bytes to the parse entries; a file that is there but
// does not decode is named on stderr, once. The header kind is the level
// manager's to read (LevelManager::HeaderKind).
class LevelFileReader {
public:
    static LevelFileStatus Read(const std::string& path, LevelFileLayout layout, LevelFile& file);
    // The bytes when given (the file as the scene factory read it), else the
    // file at the path; path names the file either way.
    static LevelFileStatus Read(const std::string& path, const std::vector<uint8_t>* bytes, LevelFileLayout layout,
                                LevelFile& file);
    static LevelFileStatus Parse(std::span<const uint8_t> bytes, LevelFileLayout layout, LevelFile& file);

    // What the scenes' readers do after reading: the first twelve objects
    // (and match slots) become active; the place reader leaves them as stored.
    static void ActivateFirstObjects(LevelFile& file, LevelFileLayout layout);
};
