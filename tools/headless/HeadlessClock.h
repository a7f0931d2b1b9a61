#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/Clock.h"

// The runner's tick counter moves by exactly the simulated frame time; sleeps
// are real but move no time. Videos play by this counter and their updates
// wait for the decoder, so no result depends on how fast a thread runs.
class HeadlessClock : public ClockSource {
public:
    uint32_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void Set(uint32_t now) { now_ = now; }

private:
    uint32_t now_ = 1000;
};
