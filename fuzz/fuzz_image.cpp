// PNG and JPEG decoding of untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "platform/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    if (ImageDecoder::Decode(data, size, image)) {
        // Every texel of a decoded picture must be there.
        if (image.texels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
            __builtin_trap();
        }
    } else if (image.width != 0 || image.height != 0 || !image.texels.empty()) {
        __builtin_trap();
    }
    return 0;
}
