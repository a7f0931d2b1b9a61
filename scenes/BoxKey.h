#pragma once

#include <cstdint>
#include <memory>

#include "scenes/BoxKeyPicture.h"

// One letter key of the open box view: its place in the row, whether the
// pointer is over it and whether it is flying back to the row.
struct BoxKey {
    int32_t index = 0;
    bool hover = false;
    bool returning = false;
    std::unique_ptr<BoxKeyPicture> picture;
};
