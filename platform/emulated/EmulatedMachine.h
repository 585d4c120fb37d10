// The emulated machine the program runs on for a demo: one bus with the camera plugged in and the
// capture, extension-unit and volume backends over it, streaming in real time.
#pragma once

#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"
#include "platform/emulated/EmulatedVolumeBackend.h"

#include <memory>

class EmulatedMachine
{
public:
    // clock outlives the machine.
    EmulatedMachine(EmulatedCamera::Identity camera, Clock &clock);
    // Takes its backends out of Platform again.
    ~EmulatedMachine();
    EmulatedMachine(const EmulatedMachine &) = delete;
    EmulatedMachine &operator=(const EmulatedMachine &) = delete;

    // Start-up, before any thread uses the platform: makes this machine's backends the active
    // ones.
    void install();

    EmulatedCamera &camera() { return *m_camera; }

private:
    EmulatedBus m_bus;
    std::shared_ptr<EmulatedCamera> m_camera;
    EmulatedCaptureBackend m_capture;
    EmulatedExtensionUnitBackend m_extensionUnit;
    EmulatedVolumeBackend m_volumes;
    bool m_installed = false;
};
