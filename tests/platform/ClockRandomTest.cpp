/*
 * Checks the random number sequence and the replaceable clock. Both keep their state behind static
 * calls, so each test sets the seed or the clock source it needs first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"

namespace {

TEST(Random, ReproducesTheOriginalRuntimeSequence) {
    struct SeedCase {
        unsigned int seed;
        std::vector<int> values;
    };
    const SeedCase cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
        {0, {38, 7719, 21238}},
        // The state keeps all 32 bits; only bits 16 to 30 come out.
        {0xFFFFFFFFu, {35, 29739}},
    };
    for (const SeedCase& c : cases) {
        Random::Seed(c.seed);
        for (int expected : c.values) EXPECT_EQ(Random::Next(), expected) << "seed " << c.seed;
    }
}

TEST(Random, StaysWithinTheRuntimeRange) {
    Random::Seed(12345);
    int lowest = Random::kMax;
    int highest = 0;
    // The seed is fixed, so the draws are the same in each run. With 15-bit results, 200000 draws
    // give about six for each value, enough to meet both ends of the range.
    for (int i = 0; i < 200000; ++i) {
        int v = Random::Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, Random::kMax);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, Random::kMax);
}

TEST(Clock, ReplaceableSourceDrivesTicksAndSleeps) {
    ManualClock manual(0xFFFFFFF0u);
    Clock::SetSource(&manual);
    uint32_t before = Clock::NowMs();
    Clock::SleepMs(40);  // sleeping advances the manual clock, no real wait
    uint32_t after = Clock::NowMs();
    Clock::SetSource(nullptr);

    EXPECT_EQ(before, 0xFFFFFFF0u);
    // 16 ms lead up to the wrap and 24 go past it, which is 0x18. The unsigned difference below
    // still gives 40.
    EXPECT_EQ(after, 0x18u);  // wrapped as a 32-bit tick counter
    EXPECT_EQ(after - before, 40u);
    EXPECT_EQ(manual.SleptMs(), 40u);
}

TEST(Clock, RealSourceIsSteadyAndSleepsForReal) {
    Clock::SetSource(nullptr);
    auto start = std::chrono::steady_clock::now();
    uint32_t before = Clock::NowMs();
    Clock::SleepMs(30);
    uint32_t after = Clock::NowMs();
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

    EXPECT_GE(waited.count(), 30);
    // The ticks get one millisecond of slack; the upper limit is loose because a busy machine may
    // oversleep.
    EXPECT_GE(after - before, 29u);
    EXPECT_LT(after - before, 5000u);
}

}  // namespace
