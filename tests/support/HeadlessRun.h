#pragma once

#include <string>

#include "platform/Image.h"

// The headless runner as a walkthrough test starts it, and what the tests
// read back from its screenshots.
class HeadlessRun {
public:
    // The runner of this build with the arguments; its exit status (-1 when
    // it did not exit), its output and errors appended to output.
    static int Run(const std::string& args, std::string& output);
    // A PNG decoded; empty when it cannot be read.
    static Image Picture(const std::string& path);
    // Texels that differ inside the rectangle; -1 when the sizes differ or
    // the rectangle does not fit.
    static int DifferingTexels(const Image& a, const Image& b, int left, int top, int right, int bottom);
};
