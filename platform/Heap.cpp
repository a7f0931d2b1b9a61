/*
 * Tunes glibc's malloc and trims it on request; fixing the thresholds also turns off their
 * automatic adjustment.
 */
#include "platform/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void Heap::Tune() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMaxHeapBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeTop));
    mallopt(M_ARENA_MAX, 2);
#endif
}

void Heap::GiveBackFreed() {
#if defined(__GLIBC__)
    malloc_trim(kKeptFreeTop);
#endif
}
