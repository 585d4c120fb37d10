// One pass over the video capture nodes.
#include "platform/linux/LinuxDeviceList.h"

#include "platform/CaptureStatus.h"
#include "platform/linux/LinuxCaptureDevice.h"

LinuxDeviceList::LinuxDeviceList(LinuxSystem &system)
    : m_system(system)
{
}

int32_t LinuxDeviceList::openVideoInputCategory()
{
    m_nodes = LinuxVideoNode::captureNodes(m_system);
    m_next = 0;
    // No camera is not an error, but there is nothing to enumerate.
    return m_nodes.empty() ? CaptureStatus::False : CaptureStatus::Ok;
}

int32_t LinuxDeviceList::next(std::shared_ptr<CaptureDevice> &device)
{
    if (m_next >= m_nodes.size())
        return CaptureStatus::False;
    device = std::make_shared<LinuxCaptureDevice>(m_system, m_nodes[m_next++]);
    return CaptureStatus::Ok;
}
