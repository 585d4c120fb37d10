// Listing the capture nodes for the extension-unit channel.
#include "platform/linux/LinuxXuDeviceQuery.h"

#include "platform/linux/LinuxVideoNode.h"
#include "platform/linux/LinuxXuDevice.h"

LinuxXuDeviceQuery::LinuxXuDeviceQuery(LinuxSystem &system)
    : m_system(system)
{
}

int32_t LinuxXuDeviceQuery::selectVideoCapture()
{
    return 0;
}

int32_t LinuxXuDeviceQuery::enumerate(std::vector<std::unique_ptr<XuDevice>> &devices)
{
    // Appends one device per capture node after any devices already held. With no nodes, devices
    // is unchanged and the call still returns 0.
    for (LinuxVideoNode &node : LinuxVideoNode::captureNodes(m_system))
        devices.push_back(std::make_unique<LinuxXuDevice>(m_system, std::move(node)));
    return 0;
}
