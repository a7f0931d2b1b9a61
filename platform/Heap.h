#pragma once

#include <cstddef>

// The C library's heap, set up for how the game allocates (glibc's; elsewhere
// both calls do nothing).
class Heap {
public:
    // Blocks of up to 32 MB (level files, decoded sounds, pictures) come from
    // the heap, and up to kKeptFreeTop freed at its top stays there, so
    // loading the next scene reuses the pages the last one freed instead of
    // faulting in fresh ones. At most two heaps: every other thread (the
    // picture decoders, the GL driver's, audio, video) shares the second
    // instead of taking one each, each keeping its freed top: that held 80 MB
    // more at the menu. The program's start-up calls it before anything else
    // allocates much.
    static void Tune();
    // Gives the pages of freed blocks back to the system (texels freed in the
    // middle of the heap stay resident otherwise), all but the free top the
    // tuning keeps.
    static void GiveBackFreed();

    static constexpr size_t kMaxHeapBlock = size_t{32} << 20;
    static constexpr size_t kKeptFreeTop = size_t{64} << 20;
};
