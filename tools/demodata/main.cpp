// morvalene-demodata OUT_DIR [LIST_FILE]: writes the demo game folder, and
// with LIST_FILE the list of the files written (the tests' copy uses it).
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "tools/demodata/DemoData.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: morvalene-demodata OUT_DIR [LIST_FILE]\n");
        return 2;
    }
    const DemoData::Result result = DemoData::Generate(argv[1]);
    if (!result.ok) {
        std::fprintf(stderr, "morvalene-demodata: %s\n", result.error.c_str());
        return 1;
    }
    if (argc == 3) {
        const std::string list = argv[2];
        if (!FileSystem::ReplaceFile(list, list + ".part", DemoData::ListText(result.files))) {
            std::fprintf(stderr, "morvalene-demodata: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("%zu files written to %s\n", result.files.size(), argv[1]);
    return 0;
}
