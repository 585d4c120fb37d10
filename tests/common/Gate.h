// Test helper: holds the threads that reach it until the test opens it. Every wait is bounded in
// real time, so a test that fails never hangs on it.
#pragma once

#include <condition_variable>
#include <mutex>

class Gate
{
public:
    static constexpr int BoundMs = 30000;

    // Any thread: waits until the gate is open.
    void pass();
    // Any thread: whether a thread has reached the gate.
    bool reached();
    // Any thread: waits until a thread has reached the gate; false on the bound.
    bool waitUntilReached();
    // Any thread.
    void open();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};
