// A camera's units as topology nodes.
#include "platform/linux/LinuxXuTopology.h"

#include "platform/linux/LinuxStatus.h"
#include "platform/linux/LinuxXuNode.h"

LinuxXuTopology::LinuxXuTopology(std::shared_ptr<LinuxDeviceFile> file, std::vector<UvcUnit> units)
    : m_file(std::move(file))
    , m_units(std::move(units))
{
}

uint32_t LinuxXuTopology::nodeCount()
{
    return static_cast<uint32_t>(m_units.size());
}

int32_t LinuxXuTopology::nodeType(uint32_t index, Guid &type)
{
    if (index >= m_units.size())
        return LinuxStatus::NotFound;
    const UvcUnit &unit = m_units[index];
    if (unit.subtype != UvcUnit::ExtensionUnit)
        type = Guid {};
    else if (unit.guid == VendorUnit)
        type = DevSpecificNodeType;
    else
        // A unit whose GUID happens to be the device-specific type's must not pass for the
        // vendor's: the channel takes the first node of that type.
        type = unit.guid == DevSpecificNodeType ? Guid {} : unit.guid;
    return 0;
}

int32_t LinuxXuTopology::createNodeInstance(uint32_t index, std::unique_ptr<XuNode> &node)
{
    if (index >= m_units.size())
        return LinuxStatus::NotFound;
    node = std::make_unique<LinuxXuNode>(m_file, m_units);
    return 0;
}
