// The gate's two conditions.
#include "tests/common/Gate.h"

#include <chrono>

void Gate::pass()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_reached = true;
    m_changed.notify_all();
    // Sets the flag and wakes the waiters first, so waitUntilReached can return while this thread
    // waits for open() or for the bound to run out.
    m_changed.wait_for(lock, std::chrono::milliseconds(BoundMs), [this] { return m_open; });
}

bool Gate::reached()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reached;
}

bool Gate::waitUntilReached()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns true at once if a thread has already passed; false only when the bound runs out
    // first.
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(BoundMs), [this] { return m_reached; });
}

void Gate::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}
