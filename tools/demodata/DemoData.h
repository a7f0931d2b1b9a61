#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoDataWriter.h"

// The demo game folder: every file the game reads so far, made by code (our
// own placeholder pictures, sounds, videos, fonts and texts). The same bytes
// on every run.
class DemoData {
public:
    struct Result {
        bool ok = false;
        std::string error;                        // the first failed write
        std::vector<DemoDataWriter::File> files;  // in writing order
    };

    // Writes into folder (made when missing), replacing files of the same
    // names and leaving other files alone.
    static Result Generate(const std::string& folder);

    // The files written, one line each ("<kind> <path>"), in writing order;
    // ParseList reads it back, false on any malformed line.
    static std::string ListText(const std::vector<DemoDataWriter::File>& files);
    static bool ParseList(const std::string& text, std::vector<DemoDataWriter::File>& files);
};
