#pragma once

#include <string>

// The demo game folder for a test: a copy of the one the build wrote once
// (writing it takes seconds, copying it milliseconds), or, where the build has
// none, written afresh. Either way the bytes are those the generator writes.
class DemoFolder {
public:
    // Fills folder (made when missing); false when neither way worked.
    static bool Write(const std::string& folder);
};
