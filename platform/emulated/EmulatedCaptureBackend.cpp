// The emulated capture backend.
#include "platform/emulated/EmulatedCaptureBackend.h"

#include "platform/CaptureStatus.h"
#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureGraph.h"
#include "platform/emulated/EmulatedDeviceList.h"

#include <cstdio>

using Step = EmulatedCaptureFaults::Step;

namespace {

// How often the calling thread has been prepared for capture calls.
thread_local int threadPreparations = 0;

} // namespace

EmulatedCaptureBackend::EmulatedCaptureBackend(EmulatedBus &bus, Clock &clock)
    : m_bus(bus)
    , m_clock(clock)
{
}

int32_t EmulatedCaptureBackend::initializeThread()
{
    // An injected fault wins and leaves the count untouched, as a failed preparation needs no
    // matching uninitializeThread.
    if (const int32_t fault = m_faults.check(Step::InitializeThread))
        return fault;
    // The first preparation on a thread returns Ok and every nested one False; a third call
    // returns False with the count at 3.
    return ++threadPreparations == 1 ? CaptureStatus::Ok : CaptureStatus::False;
}

void EmulatedCaptureBackend::uninitializeThread()
{
    // Surplus calls stop at zero instead of driving the count negative.
    if (threadPreparations > 0)
        --threadPreparations;
}

bool EmulatedCaptureBackend::threadPrepared() const
{
    // The counter is thread_local, so only the calling thread's preparations count.
    return threadPreparations > 0;
}

int32_t EmulatedCaptureBackend::createDeviceList(std::unique_ptr<CaptureDeviceList> &list)
{
    if (const int32_t fault = m_faults.check(Step::CreateDeviceList))
        return fault;
    // The list is handed this backend, which must outlive it.
    list = std::make_unique<EmulatedDeviceList>(*this);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureBackend::createGraph(std::shared_ptr<CaptureGraph> &graph)
{
    if (const int32_t fault = m_faults.check(Step::CreateGraph))
        return fault;
    graph = std::make_shared<EmulatedCaptureGraph>(*this);
    return CaptureStatus::Ok;
}

void EmulatedCaptureBackend::addOtherDevice(
    std::string displayName, std::shared_ptr<EmulatedCamera> device, Placement placement)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    (placement == Placement::BeforeCameras ? m_before : m_after)
        .push_back({std::move(displayName), std::move(device)});
}

std::vector<EmulatedCaptureBackend::ListedDevice> EmulatedCaptureBackend::listedDevices()
{
    std::vector<ListedDevice> all;
    // The lock is held while each camera's isPresent takes the camera's own lock, so the order is
    // always backend before camera.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto addPresent = [&all](const ListedDevice &device) {
        if (device.camera->isPresent())
            all.push_back(device);
    };
    for (const ListedDevice &device : m_before)
        addPresent(device);
    // position advances for every bus camera, present or not, so a camera keeps its name while an
    // earlier one is away.
    int position = 0;
    for (const auto &camera : m_bus.cameras())
        addPresent({hardwareDisplayName(*camera, position++), camera});
    for (const ListedDevice &device : m_after)
        addPresent(device);
    return all;
}

void EmulatedCaptureBackend::setPacing(EmulatedStream::Pacing pacing)
{
    // Atomic, so any thread may set it; streams already running keep the pacing they started with.
    m_pacing = pacing;
}

EmulatedStream::Pacing EmulatedCaptureBackend::pacing() const
{
    return m_pacing;
}

std::string EmulatedCaptureBackend::hardwareDisplayName(const EmulatedCamera &camera, int position)
{
    char name[160];
    // %04x pads vid and pid to four lowercase hex digits and %02d puts the bus position in the
    // instance part, so equal identities still get distinct names: vid 0x1234, pid 0x5 at position
    // 1 give vid_1234&pid_0005 and 2c0e3f01.
    std::snprintf(name, sizeof name,
        "@device:pnp:\\\\?\\usb#vid_%04x&pid_%04x&mi_00#6&2c0e3f%02d&0&0000#"
        "{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global",
        camera.identity().vid, camera.identity().pid, position);
    return name;
}
