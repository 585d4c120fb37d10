// The emulated KORA-ZT51MV as one whole device: its identity, its presence on the bus, and the
// functions it offers (video with standard controls, the extension unit). The capture and the
// extension-unit backends both see the same camera, so a reset or a firmware update through one
// is seen through the other.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class Clock;
class EmulatedExtensionUnit;
class EmulatedVideo;

class EmulatedCamera
{
public:
    struct Identity
    {
        std::string friendlyName;
        uint16_t vid = 0;
        uint16_t pid = 0;
    };

    // clock decides when a camera that left the bus for a while is back.
    EmulatedCamera(Identity identity, Clock &clock);
    ~EmulatedCamera();
    EmulatedCamera(const EmulatedCamera &) = delete;
    EmulatedCamera &operator=(const EmulatedCamera &) = delete;

    const Identity &identity() const { return m_identity; }
    Clock &clock() { return m_clock; }

    // Any thread. Listed by the backends only while present.
    bool isPresent();
    // Any thread. Counts departures from the bus; what was opened under an older generation is
    // gone for good, as a handle to an unplugged device is.
    uint32_t generation();

    // Any thread. Unplug leaves the bus until plugIn, without power, so that it comes back out
    // of mass-storage mode; leaveBusFor comes back by itself once ms of the clock have passed (a
    // restart, a re-enumeration).
    void unplug();
    void plugIn();
    void leaveBusFor(uint32_t ms);

    // Any thread. Called on the departing thread each time the camera leaves the bus.
    using LeaveObserver = std::function<void()>;
    int addLeaveObserver(LeaveObserver observer);
    void removeLeaveObserver(int id);

    // Any thread. Every standard and vendor setting back to its default.
    void restoreDefaults();

    // Any thread. Whether its functions record what they receive (they do from the start).
    void setRecording(bool recording);

    EmulatedVideo &video() { return *m_video; }
    EmulatedExtensionUnit &extensionUnit() { return *m_extensionUnit; }

private:
    void leave(bool untilPlugIn, uint32_t backTick);

    const Identity m_identity;
    Clock &m_clock;

    std::mutex m_mutex;
    bool m_unplugged = false;
    bool m_awayForAWhile = false;
    uint32_t m_backTick = 0;
    uint32_t m_generation = 0;
    int m_nextObserverId = 0;
    std::map<int, LeaveObserver> m_observers;

    std::unique_ptr<EmulatedVideo> m_video;
    std::unique_ptr<EmulatedExtensionUnit> m_extensionUnit;
};
