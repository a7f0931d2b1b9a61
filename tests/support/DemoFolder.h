#pragma once

#include <string>
#include <vector>

#include "platform/Image.h"
#include "tools/demodata/DemoData.h"

// The demo folder generated once for a test program (removed when the
// program ends), and its files read back as the game reads them. Paths are
// the game's ("./data/...").
class DemoFolder {
public:
    // The generation's result; the first call generates.
    static const DemoData::Result& Result();
    static std::string Host(const std::string& gamePath);
    // A text file's bytes, empty when it cannot be read.
    static std::string Text(const std::string& gamePath);
    static std::vector<std::string> Tokens(const std::string& text);
    static std::vector<std::string> Lines(const std::string& text);
    // A picture decoded; empty when it cannot be read.
    static Image Picture(const std::string& gamePath);
    // Whether the generator wrote the file under exactly this name.
    static bool Written(const std::string& gamePath);
};
