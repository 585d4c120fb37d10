// A clock that only moves when told to: sleep() advances it at once, so a test's 15-second
// waits and 90-step retry loops run in microseconds and always the same way.
#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class VirtualClock : public Clock
{
public:
    explicit VirtualClock(uint32_t start = 1000);

    uint32_t tickCount() override;
    // Any thread: advances the clock by ms and returns at once.
    void sleep(uint32_t ms) override;

    // Any thread: moves the clock forward, as if ms had passed.
    void advance(uint32_t ms);

    // Any thread: blocks (in real time, bounded by realTimeoutMs) until the clock reaches tick.
    // For tests that let another thread drive the clock. Returns false on the real time-out.
    bool waitUntil(uint32_t tick, uint32_t realTimeoutMs = 5000);

private:
    std::mutex m_mutex;
    std::condition_variable m_moved;
    std::atomic<uint32_t> m_now;
};
