// The emulated capture backend: lists the cameras present on an emulated bus as hardware capture
// devices, plus the devices a test adds beside them (software devices, devices with neither
// marker, second cameras), and builds capture graphs that stream from them.
#pragma once

#include "platform/CaptureBackend.h"
#include "platform/emulated/EmulatedCaptureFaults.h"
#include "platform/emulated/EmulatedStream.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Clock;
class EmulatedBus;
class EmulatedCamera;

class EmulatedCaptureBackend : public CaptureBackend
{
public:
    // clock times the waits and stamps stepped frames; both outlive the backend.
    EmulatedCaptureBackend(EmulatedBus &bus, Clock &clock);

    int32_t initializeThread() override;
    void uninitializeThread() override;
    // Any thread, for tests: whether the calling thread is prepared for capture calls.
    bool threadPrepared() const;
    int32_t createDeviceList(std::unique_ptr<CaptureDeviceList> &list) override;
    int32_t createGraph(std::shared_ptr<CaptureGraph> &graph) override;

    // One capture device as it is listed.
    struct ListedDevice
    {
        std::string displayName;
        std::shared_ptr<EmulatedCamera> camera;
    };
    enum class Placement { BeforeCameras, AfterCameras };

    // Test set-up. A capture device that is not on the bus, listed before or after the bus's
    // cameras while it is present.
    void addOtherDevice(
        std::string displayName, std::shared_ptr<EmulatedCamera> device, Placement placement);
    // Any thread. The devices listed right now, in order.
    std::vector<ListedDevice> listedDevices();

    // The pacing of streams started from now on: real time for the program, stepped for tests.
    void setPacing(EmulatedStream::Pacing pacing);
    EmulatedStream::Pacing pacing() const;

    Clock &clock() { return m_clock; }
    EmulatedCaptureFaults &faults() { return m_faults; }

    // The display name of a camera on the bus, as a USB video device is listed.
    static std::string hardwareDisplayName(const EmulatedCamera &camera, int position);

private:
    EmulatedBus &m_bus;
    Clock &m_clock;
    EmulatedCaptureFaults m_faults;
    std::atomic<EmulatedStream::Pacing> m_pacing {EmulatedStream::Pacing::RealTime};
    std::mutex m_mutex;
    std::vector<ListedDevice> m_before;
    std::vector<ListedDevice> m_after;
};
