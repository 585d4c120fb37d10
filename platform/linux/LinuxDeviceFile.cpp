// An open device node.
#include "platform/linux/LinuxDeviceFile.h"

#include "platform/linux/LinuxSystem.h"

// openDevice gives either a descriptor or a negated error number.
LinuxDeviceFile::LinuxDeviceFile(LinuxSystem &system, const std::filesystem::path &node)
    : m_system(system)
    , m_descriptor(system.openDevice(node))
{
}

LinuxDeviceFile::~LinuxDeviceFile()
{
    // The descriptor is closed only if the open succeeded.
    if (m_descriptor >= 0)
        m_system.close(m_descriptor);
}

int LinuxDeviceFile::ioctl(unsigned long request, void *argument)
{
    // Returns the open error without calling the system.
    if (m_descriptor < 0)
        return m_descriptor;
    return m_system.ioctl(m_descriptor, request, argument);
}
