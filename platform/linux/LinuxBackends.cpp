// The Linux backends, installed together.
#include "platform/linux/LinuxBackends.h"

#include "platform/Platform.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/UDisks2Mounter.h"

namespace {

// Builds the udisks2 mounter only when the caller gave none. Otherwise it returns null and the
// mounter stays unowned.
std::unique_ptr<VolumeMounter> systemMounter(VolumeMounter *given)
{
    return given ? nullptr : std::make_unique<UDisks2Mounter>();
}

} // namespace

// m_ownMounter is declared before m_volumes, so it exists by the time its pointer is handed over
// here.
LinuxBackends::LinuxBackends(LinuxSystem &system, VolumeMounter *mounter)
    : m_ownMounter(systemMounter(mounter))
    , m_capture(system)
    , m_extensionUnit(system)
    , m_volumes(system.path("/sys/block"), system.path("/proc/self/mountinfo"),
          system.path("/dev/disk/by-label"), mounter ? mounter : m_ownMounter.get())
{
}

LinuxBackends::~LinuxBackends()
{
    // Clears all three seams to null, whatever is installed in them now, but only if install was
    // called.
    if (m_installed) {
        Platform::setCaptureBackend(nullptr);
        Platform::setExtensionUnitBackend(nullptr);
        Platform::setVolumeBackend(nullptr);
    }
}

void LinuxBackends::install()
{
    // Platform holds plain pointers to these members, which the destructor takes back out.
    Platform::setCaptureBackend(&m_capture);
    Platform::setExtensionUnitBackend(&m_extensionUnit);
    Platform::setVolumeBackend(&m_volumes);
    m_installed = true;
}
