// Unplug timing: most departures come at a random moment, a share right after the program began
// to connect or to apply settings (the windows where a half-done call meets a vanished device),
// and a few are quick blips that may end before the program's next look.
#include "tools/soak/SoakCable.h"

#include "platform/emulated/EmulatedCamera.h"

#include <chrono>
#include <utility>

SoakCable::SoakCable(std::shared_ptr<EmulatedCamera> camera, uint32_t seed)
    : m_camera(std::move(camera))
    , m_random(seed)
    , m_thread([this] { run(); })
{
}

SoakCable::~SoakCable()
{
    stop();
}

void SoakCable::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_camera->plugIn();
}

void SoakCable::connectionStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_awaited == Event::Connection) {
        m_seen = true;
        m_wake.notify_all();
    }
}

void SoakCable::burstStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_awaited == Event::Burst) {
        m_seen = true;
        m_wake.notify_all();
    }
}

int SoakCable::between(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool SoakCable::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

bool SoakCable::awaitEvent(Event event, int boundMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_awaited = event;
    m_seen = false;
    m_wake.wait_for(
        lock, std::chrono::milliseconds(boundMs), [this] { return m_stopping || m_seen; });
    m_awaited = Event::None;
    return !m_stopping;
}

void SoakCable::run()
{
    for (;;) {
        const int kind = between(0, 9);
        if (kind < 3) {
            // Just after the next connection attempt begins: inside the open, the format
            // listing, the extension-unit lookup or the first reads.
            if (!awaitEvent(Event::Connection, 15000) || !pause(between(0, 120)))
                return;
            ++m_midConnection;
        } else if (kind < 6) {
            // While the settings worker applies a burst.
            if (!pause(between(1000, 3000)) || !awaitEvent(Event::Burst, 15000)
                || !pause(between(0, 250)))
                return;
            ++m_midBurst;
        } else if (!pause(between(2000, 9000))) {
            return;
        }
        m_camera->unplug();
        ++m_unplugs;
        // A blip now and then: back before the program may have looked.
        const bool blip = between(0, 7) == 0;
        if (!pause(blip ? between(20, 200) : between(500, 4000)))
            return;
        m_camera->plugIn();
    }
}
