#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/ui/InventoryItem.h"

// The item-file reader on the file itself: every input is written to one
// memory file (nothing is left in the temporary folder, even after a crash)
// and loaded through its path as the bar would load it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz_itemfile.ivn", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();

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
