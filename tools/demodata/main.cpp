// morvalene-demodata OUT_DIR: writes the demo game folder.
#include <cstdio>

#include "tools/demodata/DemoData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvalene-demodata OUT_DIR\n");
        return 2;
    }
    const DemoData::Result result = DemoData::Generate(argv[1]);
    if (!result.ok) {
        std::fprintf(stderr, "morvalene-demodata: %s\n", result.error.c_str());
        return 1;
    }
    std::printf("%zu files written to %s\n", result.files.size(), argv[1]);
    return 0;
}
