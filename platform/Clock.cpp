/*
 * Sends time and sleeping to the source that was set, or to the real steady clock while there is
 * none.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<ClockSource*>& Source() {
    static std::atomic<ClockSource*> source{nullptr};
    return source;
}

}  // namespace

uint32_t Clock::NowMs() {
    if (ClockSource* source = Source().load(std::memory_order_acquire)) return source->NowMs();
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; subtract times as
    // uint32_t.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Clock::SleepMs(uint32_t ms) {
    if (ClockSource* source = Source().load(std::memory_order_acquire)) {
        source->SleepMs(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Clock::SetSource(ClockSource* source) { Source().store(source, std::memory_order_release); }
