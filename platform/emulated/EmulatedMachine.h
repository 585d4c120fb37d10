// The emulated machine: one USB bus with the model's camera plugged in, and the capture, the
// extension-unit and the volume backends over it. It is the one way to build the emulated world:
// the demo runs on it in real time, tests and benchmarks on a virtual clock. While it lives, the
// backends it was asked to install (and its clock, when paced virtually) are the active ones in
// Platform; going away, it puts back whatever was active before. Paced virtually (a test), its
// cameras record what they receive; in real time (the demo, which may run for days) they do not.
//
//   EmulatedMachine machine;                     // virtual clock, every backend installed
//   machine.camera()->unplug();
//   machine.virtualClock().advance(2000);
//   machine.camera()->video().stepFrames(3);     // streams deliver what the test steps
#pragma once

#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"
#include "platform/emulated/EmulatedVolumeBackend.h"

#include <memory>
#include <string>

class CaptureBackend;
class Clock;
class ExtensionUnitBackend;
class VirtualClock;
class VolumeBackend;

class EmulatedMachine
{
public:
    enum class Pacing {
        // The system's clock; a running stream delivers frames at its frame rate by itself.
        RealTime,
        // A virtual clock that moves only when slept on or advanced; a running stream delivers
        // its first frame and then exactly the frames a test steps.
        Virtual
    };

    // Which backends the machine makes the active ones.
    enum Install : unsigned {
        InstallCapture = 1u << 0,
        InstallExtensionUnit = 1u << 1,
        InstallVolumes = 1u << 2,
        InstallAll = InstallCapture | InstallExtensionUnit | InstallVolumes,
    };

    // Set-up, before any thread uses the platform. Paced virtually, the machine has a clock of
    // its own and installs it.
    explicit EmulatedMachine(Pacing pacing = Pacing::Virtual, unsigned install = InstallAll);
    // Paced virtually on a test's own clock (a scripted one), which outlives the machine.
    explicit EmulatedMachine(VirtualClock &clock, unsigned install = InstallAll);
    // Puts back the Platform values it replaced. Every stream of its cameras must be closed.
    ~EmulatedMachine();
    EmulatedMachine(const EmulatedMachine &) = delete;
    EmulatedMachine &operator=(const EmulatedMachine &) = delete;

    // The model's camera as the model profile names it: friendly name and USB identifiers.
    static EmulatedCamera::Identity modelIdentity();

    Clock &clock() { return m_clock; }
    // Virtual pacing only.
    VirtualClock &virtualClock();
    Pacing pacing() const { return m_pacing; }

    EmulatedBus &bus() { return m_bus; }
    // The model's camera, on the bus from the start.
    const std::shared_ptr<EmulatedCamera> &camera() { return m_camera; }
    // A camera on this machine's clock and recording as its pacing says, not on the bus (a
    // test's other device).
    std::shared_ptr<EmulatedCamera> makeCamera(EmulatedCamera::Identity identity);
    // Another camera with the model's USB identifiers, plugged in after those on the bus.
    std::shared_ptr<EmulatedCamera> plugIn(const std::string &friendlyName);

    EmulatedCaptureBackend &captureBackend() { return m_capture; }
    EmulatedExtensionUnitBackend &extensionUnitBackend() { return m_extensionUnit; }
    EmulatedVolumeBackend &volumeBackend() { return m_volumes; }

private:
    EmulatedMachine(Pacing pacing, VirtualClock *clock, unsigned install);

    const Pacing m_pacing;
    const std::unique_ptr<VirtualClock> m_ownClock;
    VirtualClock *const m_virtualClock;
    Clock &m_clock;
    EmulatedBus m_bus;
    std::shared_ptr<EmulatedCamera> m_camera;
    EmulatedCaptureBackend m_capture;
    EmulatedExtensionUnitBackend m_extensionUnit;
    EmulatedVolumeBackend m_volumes;

    // What Platform held before; put back in the destructor.
    const unsigned m_install;
    Clock *m_previousClock = nullptr;
    CaptureBackend *m_previousCapture = nullptr;
    ExtensionUnitBackend *m_previousExtensionUnit = nullptr;
    VolumeBackend *m_previousVolumes = nullptr;
};
