// The Linux extension-unit backend.
#include "platform/linux/LinuxExtensionUnitBackend.h"

#include "platform/linux/LinuxXuDeviceQuery.h"

LinuxExtensionUnitBackend::LinuxExtensionUnitBackend(LinuxSystem &system)
    : m_system(system)
{
}

int32_t LinuxExtensionUnitBackend::createDeviceQuery(std::unique_ptr<XuDeviceQuery> &query)
{
    // Each call makes a new query sharing the backend's system. It always returns 0.
    query = std::make_unique<LinuxXuDeviceQuery>(m_system);
    return 0;
}
