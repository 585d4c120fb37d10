// A topology node instance of a capture node.
#include "platform/linux/LinuxXuNode.h"

#include "platform/linux/LinuxXuControl.h"

LinuxXuNode::LinuxXuNode(std::shared_ptr<LinuxDeviceFile> file, std::vector<UvcUnit> units)
    : m_file(std::move(file))
    , m_units(std::move(units))
{
}

int32_t LinuxXuNode::queryControl(std::unique_ptr<XuControl> &control)
{
    control = std::make_unique<LinuxXuControl>(m_file, m_units);
    return 0;
}
