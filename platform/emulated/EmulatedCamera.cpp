// The emulated camera's presence on the bus; its functions live in their own classes.
#include "platform/emulated/EmulatedCamera.h"

#include "platform/Clock.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedVideo.h"

#include <vector>

// Both functions keep a reference to this camera, which owns them and destroys them with itself.
EmulatedCamera::EmulatedCamera(Identity identity, Clock &clock)
    : m_identity(std::move(identity))
    , m_clock(clock)
    , m_video(std::make_unique<EmulatedVideo>(*this))
    , m_extensionUnit(std::make_unique<EmulatedExtensionUnit>(*this))
{
}

EmulatedCamera::~EmulatedCamera() = default;

bool EmulatedCamera::isPresent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unplugged camera stays gone whatever the clock says, until plugIn.
    if (m_unplugged)
        return false;
    // The signed difference keeps this right across a wrap: with backTick 5 and tickCount
    // 0xFFFFFFF0 the difference is -21, so the camera stays away until the count passes 5.
    if (m_awayForAWhile && static_cast<int32_t>(m_clock.tickCount() - m_backTick) >= 0)
        m_awayForAWhile = false;
    return !m_awayForAWhile;
}

uint32_t EmulatedCamera::generation()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generation;
}

void EmulatedCamera::unplug()
{
    leave(true, 0);
    // Power is cut only on a real unplug, after the observers have run; leaveBusFor keeps it.
    m_extensionUnit->powerLost();
}

void EmulatedCamera::plugIn()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The generation is left as it is, so devices opened before the departure stay dead after
    // plugIn.
    m_unplugged = false;
    m_awayForAWhile = false;
}

void EmulatedCamera::leaveBusFor(uint32_t ms)
{
    // The sum may wrap past 32 bits; isPresent's signed comparison allows for that.
    leave(false, m_clock.tickCount() + ms);
}

void EmulatedCamera::leave(bool untilPlugIn, uint32_t backTick)
{
    std::vector<LeaveObserver> observers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (untilPlugIn) {
            m_unplugged = true;
        } else {
            m_awayForAWhile = true;
            m_backTick = backTick;
        }
        // Every departure, even a short one, moves the generation on and so invalidates devices
        // opened before it.
        ++m_generation;
        for (const auto &entry : m_observers)
            observers.push_back(entry.second);
    }
    // Outside the lock: an observer may ask the camera about itself.
    for (const LeaveObserver &observer : observers)
        observer();
}

int EmulatedCamera::addLeaveObserver(LeaveObserver observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ids start at 1 and are not reused, so removing a stale id cannot drop a newer observer.
    const int id = ++m_nextObserverId;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void EmulatedCamera::removeLeaveObserver(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observers.erase(id);
}

void EmulatedCamera::restoreDefaults()
{
    m_video->restoreDefaults();
    m_extensionUnit->restoreDefaults();
}

void EmulatedCamera::setRecording(bool recording)
{
    m_video->setRecording(recording);
    m_extensionUnit->setRecording(recording);
}
