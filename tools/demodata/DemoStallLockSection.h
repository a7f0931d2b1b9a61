#pragma once

#include "tools/demodata/DemoSection.h"

// The hammer stall's and the heart lock's files: the stall's pictures (the
// belt's five-cell fruit sheet, the lever's two halves, the swing, tumble and
// banana sheets at their cell sizes) and sounds, and the lock's layers with
// two heart halves that meet only at home. Both folders lie under "puzzles",
// which the lock names "Puzzles" and reaches without regard to case.
class DemoStallLockSection : public DemoSection {
public:
    static constexpr const char* kStallFolder = "./data/gfx/puzzles/DuckSmash/";
    static constexpr const char* kLockFolder = "./data/gfx/puzzles/MagicRoomLockRotate/";

    const char* Name() const override { return "stall and lock"; }
    void Write(DemoDataWriter& out) const override;
};
