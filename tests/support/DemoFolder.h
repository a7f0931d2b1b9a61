#pragma once

#include <string>
#include <vector>

#include "platform/Image.h"
#include "tools/demodata/DemoData.h"

// The demo game folder for a test. The build writes it once, with the list of
// what it wrote (writing takes seconds, copying milliseconds); where the build
// has none, it is written afresh. Either way the bytes are the generator's.
// Paths given are the game's ("./data/...").
class DemoFolder {
public:
    // Fills folder (made when missing); false when neither way worked.
    static bool Write(const std::string& folder);

    // The folder read back: the build's, or one generated for the program
    // on first use. The first call decides which.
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
