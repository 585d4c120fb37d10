// The real machine's backends for the capture, extension-unit and volume seams, over one
// system-call seam: the running system in the program, a scripted fake in tests. The display
// backend is installed apart, once the application object exists.
#pragma once

#include "platform/linux/LinuxCaptureBackend.h"
#include "platform/linux/LinuxExtensionUnitBackend.h"
#include "platform/linux/LinuxVolumeBackend.h"

#include <memory>

class LinuxSystem;
class VolumeMounter;

class LinuxBackends
{
public:
    // system outlives the backends. mounter mounts the camera's drive when the desktop does not;
    // without one, udisks2 on the system bus does it.
    explicit LinuxBackends(LinuxSystem &system, VolumeMounter *mounter = nullptr);
    // Takes its backends out of Platform again.
    ~LinuxBackends();
    LinuxBackends(const LinuxBackends &) = delete;
    LinuxBackends &operator=(const LinuxBackends &) = delete;

    // Start-up, before any thread uses the platform: makes these backends the active ones.
    void install();

    LinuxCaptureBackend &capture() { return m_capture; }
    LinuxExtensionUnitBackend &extensionUnit() { return m_extensionUnit; }
    LinuxVolumeBackend &volumes() { return m_volumes; }

private:
    std::unique_ptr<VolumeMounter> m_ownMounter;
    LinuxCaptureBackend m_capture;
    LinuxExtensionUnitBackend m_extensionUnit;
    LinuxVolumeBackend m_volumes;
    bool m_installed = false;
};
