#include <cstdio>

#include "tools/headless/HeadlessOptions.h"
#include "tools/headless/HeadlessRunner.h"

int main(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!HeadlessOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "morvalene-headless: %s\n", error.c_str());
        return 2;
    }
    HeadlessRunner runner(options);
    return runner.Run();
}
