#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/StringBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    StringBank bank(nullptr);
    bank.LoadBytes(bytes);
    if (!bank.IsLoaded() || bank.GetCount() < 0 || bank.GetCount() > StringBank::kCapacity) std::abort();

    // The first key line holds the first pair, so its text must find a value.
    if (bank.GetCount() > 0) {
        const std::string_view line = bytes.substr(0, bytes.find('\n'));
        if (line.find('\r') == std::string_view::npos) {
            const std::string key(line.substr(0, line.find('\0')));
            if (bank.Lookup(key.c_str()) == key.c_str()) std::abort();
        }
    }
    return 0;
}
