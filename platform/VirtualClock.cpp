// The virtual clock: a counter plus a condition for those who wait for it to move.
#include "platform/VirtualClock.h"

#include <chrono>

VirtualClock::VirtualClock(uint32_t start)
    : m_now(start)
{
}

uint32_t VirtualClock::tickCount()
{
    return m_now.load();
}

void VirtualClock::sleep(uint32_t ms)
{
    advance(ms);
}

void VirtualClock::advance(uint32_t ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += ms;
    }
    m_moved.notify_all();
}

bool VirtualClock::waitUntil(uint32_t tick, uint32_t realTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_moved.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
        [&] { return static_cast<int32_t>(m_now.load() - tick) >= 0; });
}
