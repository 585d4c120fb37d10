// The soak's cable: a thread of its own that unplugs the camera and plugs it back in, every few
// seconds and at varied moments, independent of what the program is doing on its own threads.
// Some departures are timed against the program: just after a connection attempt begins, or
// while a burst of setting changes is being applied.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

class EmulatedCamera;

class SoakCable
{
public:
    // Starts the thread; the camera is on the bus as given.
    SoakCable(std::shared_ptr<EmulatedCamera> camera, uint32_t seed);
    // Stops the thread and leaves the camera plugged in.
    ~SoakCable();
    SoakCable(const SoakCable &) = delete;
    SoakCable &operator=(const SoakCable &) = delete;

    // Any thread. The program has begun a connection attempt / a burst of setting changes.
    void connectionStarted();
    void burstStarted();

    // Any thread. Stops the thread (the camera is plugged back in); idempotent.
    void stop();

    // Any thread. How often the camera was unplugged, and of those how many were timed against
    // a connection attempt or a burst.
    int unplugs() const { return m_unplugs; }
    int unplugsMidConnection() const { return m_midConnection; }
    int unplugsMidBurst() const { return m_midBurst; }

private:
    enum class Event { None, Connection, Burst };

    void run();
    // Waits ms of real time or until stopped; false when stopped.
    bool pause(int ms);
    // Waits until event happens (at most boundMs); false when stopped.
    bool awaitEvent(Event event, int boundMs);
    int between(int low, int high);

    const std::shared_ptr<EmulatedCamera> m_camera;
    std::mt19937 m_random;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    Event m_awaited = Event::None;
    bool m_seen = false;

    std::atomic<int> m_unplugs {0};
    std::atomic<int> m_midConnection {0};
    std::atomic<int> m_midBurst {0};
    std::thread m_thread;
};
