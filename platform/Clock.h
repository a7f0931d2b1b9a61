#pragma once

#include <cstdint>

// The tick counter and sleeping. Both go through one replaceable source so that
// tests and the headless runner can drive time by hand.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

class Clock {
public:
    // Milliseconds of a steady clock (wraps as a 32-bit tick counter does).
    static uint32_t NowMs();
    static void SleepMs(uint32_t ms);

    // nullptr restores the real steady clock. The source is not owned.
    static void SetSource(ClockSource* source);
};

// A clock that moves only when told; sleeping advances it.
class ManualClock : public ClockSource {
public:
    explicit ManualClock(uint32_t start = 1) : now_(start) {}
    uint32_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { now_ += ms; slept_ += ms; }
    void Advance(uint32_t ms) { now_ += ms; }
    uint64_t SleptMs() const { return slept_; }

private:
    uint32_t now_;
    uint64_t slept_ = 0;
};
