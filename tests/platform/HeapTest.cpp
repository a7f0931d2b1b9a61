#include "platform/Heap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// The share of the block's whole pages the system holds in memory for it.
// The block is given by its address, taken before it was freed.
double Resident(uintptr_t block, size_t bytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (block + page - 1) & ~(page - 1);
    const uintptr_t end = (block + bytes) & ~(page - 1);
    std::vector<unsigned char> pages((end - first) / page);
    // Pages handed back to the system with the heap's end are not mapped at all.
    if (mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0) return 0.0;
    size_t in = 0;
    for (unsigned char p : pages) in += p & 1;
    return static_cast<double>(in) / static_cast<double>(pages.size());
}

char* Touched(size_t bytes) {
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (block) std::memset(block, 1, bytes);
    return block;
}

// Ends the check with the first broken expectation said on stderr.
void Require(bool holds, const char* what, double resident = -1.0) {
    if (holds) return;
    if (resident >= 0.0) std::fprintf(stderr, "%s (%.3f of its pages resident)\n", what, resident);
    else std::fprintf(stderr, "%s\n", what);
    std::_Exit(1);
}

// From the main heap's end, in this order: a block, a block that stays and
// keeps the first from the top, and two for the top, under the largest heap
// block each and under what the top keeps together. Exits with 0 when the
// free top stayed and the middle block's pages went back.
[[noreturn]] void CheckGivingBack() {
    Heap::Tune();
    constexpr size_t kMiddle = size_t{8} << 20;
    constexpr size_t kTop = size_t{20} << 20;
    static_assert(kTop < Heap::kMaxHeapBlock && 2 * kTop < Heap::kKeptFreeTop);
    char* middle = Touched(kMiddle);
    char* guard = Touched(size_t{1} << 20);
    char* low = Touched(kTop);
    char* high = Touched(kTop);
    Require(middle && guard && low && high, "out of memory");
    Require(middle < guard && guard < low && low < high, "not carved from the heap's end in turn");
    Require(high + kTop <= static_cast<char*>(sbrk(0)), "not from the main heap");
    const auto middleAt = reinterpret_cast<uintptr_t>(middle);
    const auto topAt = reinterpret_cast<uintptr_t>(low);
    std::free(middle);
    std::free(high);
    std::free(low);
    Require(Resident(middleAt, kMiddle) == 1.0, "the freed middle block left before the call",
            Resident(middleAt, kMiddle));
    Require(Resident(topAt, 2 * kTop) == 1.0, "freeing under the threshold lost the top", Resident(topAt, 2 * kTop));

    Heap::GiveBackFreed();
    Require(Resident(middleAt, kMiddle) < 0.05, "the middle block's pages did not go back",
            Resident(middleAt, kMiddle));
    Require(Resident(topAt, 2 * kTop) == 1.0, "the free top went back", Resident(topAt, 2 * kTop));
    std::free(guard);
    std::_Exit(0);
}

// A block freed in the middle of the heap goes back to the system; the free
// top of the heap, below what the tuning lets stay, stays with its pages, so
// the next scene's pictures reuse them. The layout the check builds holds in
// a fresh heap only (what earlier tests freed is reused by malloc), so it
// runs in a child that starts this program again for this test alone.
TEST(Heap, GivingBackKeepsTheFreeTopTheTuningKeeps) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "glibc's heap only";
#endif
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator is no glibc heap";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckGivingBack(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
