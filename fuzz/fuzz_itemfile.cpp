#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/ui/InventoryItem.h"

// The item-file reader on the file itself: every input is written to one
// scratch file and loaded as the bar would load it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_itemfile_" + std::to_string(getpid()) + ".ivn";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    InventoryItem item;
    const bool loaded = item.LoadFile(path.c_str());
    if (loaded != (item.state == 1)) std::abort();
    if (!loaded) {
        if (!item.key.empty() || !item.displayName.empty() || item.hasTargetScene) std::abort();
        return 0;
    }
    for (const std::string* field : {&item.displayName, &item.key, &item.imageFile, &item.targetScene}) {
        if (field->size() > InventoryItem::kMaxTokenLength) std::abort();
    }
    if (item.key.empty() || item.displayName.find('_') != std::string::npos) std::abort();
    if (item.hasTargetScene == item.targetScene.empty()) std::abort();
    // A loaded item refuses a second file.
    if (item.LoadFile(path.c_str()) || item.state != 1) std::abort();
    return 0;
}
