/*
 * Advances one state shared by all callers, so each draw changes what the next caller gets.
 */
#include "platform/Random.h"

#include <cstdint>

namespace {

uint32_t& State() {
    static uint32_t state = 1;
    return state;
}

}  // namespace

int Random::Next() {
    uint32_t& state = State();
    state = state * 214013u + 2531011u;
    // From state 1 the first step gives 2745024, and the draw is 41.
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void Random::Seed(unsigned int seed) { State() = seed; }
