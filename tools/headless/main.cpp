/*
 * Parses the command line, then lets a runner built from the options decide the process exit code.
 */
#include <cstdio>

#include "tools/headless/HeadlessOptions.h"
#include "tools/headless/HeadlessRunner.h"

int main(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!HeadlessOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "morvalene-headless: %s\n%s", error.c_str(), HeadlessOptions::Usage());
        return 2;
    }
    // Tested only after a successful parse, so a rejected command line returns 2 even if help was
    // set.
    if (options.help) {
        std::fputs(HeadlessOptions::Usage(), stdout);
        return 0;
    }
    HeadlessRunner runner(options);
    return runner.Run();
}
