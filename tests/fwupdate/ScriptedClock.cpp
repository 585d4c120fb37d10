// The scripted test clock.
#include "tests/fwupdate/ScriptedClock.h"

#include <vector>

void ScriptedClock::sleep(uint32_t ms)
{
    // The base clock advances first, so the actions see the new time.
    VirtualClock::sleep(ms);
    std::function<void()> everySleep;
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_sleeps;
        everySleep = m_everySleep;
        // Takes every action due at or before this sleep, in key order. afterSleep(1) when 4
        // sleeps have passed stores key 5, and the next sleep runs it.
        const auto last = m_actions.upper_bound(m_sleeps);
        for (auto it = m_actions.begin(); it != last; ++it)
            due.push_back(std::move(it->second));
        m_actions.erase(m_actions.begin(), last);
    }
    // Outside the lock: an action may schedule more.
    if (everySleep)
        everySleep();
    // The due actions run after the every-sleep action, in the order they were taken.
    for (const auto &action : due)
        action();
}

void ScriptedClock::afterSleep(int n, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_actions.emplace(m_sleeps + n, std::move(action));
}

void ScriptedClock::afterEverySleep(std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_everySleep = std::move(action);
}
