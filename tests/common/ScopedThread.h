// Test helper: a thread that is joined when the helper goes out of scope. A check that fails
// returns from the test function early; a plain std::thread left joinable would then end the
// whole program instead of letting the failure be reported.
#pragma once

#include <functional>
#include <thread>
#include <utility>

class ScopedThread
{
public:
    // Starts body on a new thread. stop, when given, runs on the owner before the join, to make
    // a body that loops until told come to its end.
    explicit ScopedThread(std::function<void()> body, std::function<void()> stop = {})
        : m_stop(std::move(stop))
        , m_thread(std::move(body))
    {
    }
    ~ScopedThread() { join(); }
    ScopedThread(const ScopedThread &) = delete;
    ScopedThread &operator=(const ScopedThread &) = delete;

    // Owner's thread. Stops (when a stop was given) and waits for the body to end; once only.
    void join()
    {
        if (!m_thread.joinable())
            return;
        if (m_stop)
            m_stop();
        m_thread.join();
    }

private:
    std::function<void()> m_stop;
    std::thread m_thread;
};
