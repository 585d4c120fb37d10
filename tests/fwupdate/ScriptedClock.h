// Test clock: a virtual clock whose sleeps run the test's actions on the sleeping thread, so a
// test can change the emulated machine at an exact point of a procedure that waits on the clock.
#pragma once

#include "platform/VirtualClock.h"

#include <functional>
#include <map>
#include <mutex>

class ScriptedClock : public VirtualClock
{
public:
    // Any thread: advances the clock, then runs the actions due.
    void sleep(uint32_t ms) override;

    // Any thread: runs action right after the n-th sleep from now (1: the next one).
    void afterSleep(int n, std::function<void()> action);

    // Test set-up: runs action after every sleep, before the actions due at that sleep.
    void afterEverySleep(std::function<void()> action);

private:
    std::mutex m_mutex;
    int m_sleeps = 0;
    std::multimap<int, std::function<void()>> m_actions;
    std::function<void()> m_everySleep;
};
