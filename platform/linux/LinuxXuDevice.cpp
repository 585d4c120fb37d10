// A listed capture node for the extension-unit channel.
#include "platform/linux/LinuxXuDevice.h"

#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxStatus.h"
#include "platform/linux/LinuxXuMediaSource.h"

LinuxXuDevice::LinuxXuDevice(LinuxSystem &system, LinuxVideoNode node)
    : m_system(system)
    , m_node(std::move(node))
{
}

int32_t LinuxXuDevice::friendlyName(std::string &name)
{
    // Always returns 0; the name is the listed node's own.
    name = m_node.friendlyName();
    return 0;
}

std::string LinuxXuDevice::symbolicLink()
{
    return m_node.symbolicLink();
}

int32_t LinuxXuDevice::activate(std::unique_ptr<XuMediaSource> &source)
{
    // One open file is shared by the source and, through it, by the topology, nodes and controls
    // made later. It closes with the last of them. On an open error, source is left as it was.
    auto file = std::make_shared<LinuxDeviceFile>(m_system, m_node.node);
    if (const int error = file->openError())
        return LinuxStatus::fromCaptureError(error);
    source = std::make_unique<LinuxXuMediaSource>(m_node, std::move(file));
    return 0;
}
