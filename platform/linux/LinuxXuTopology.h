// The units and terminals of a camera's video-control interface as numbered nodes, in
// descriptor order. The vendor's extension unit has the device-specific node type; any other
// extension unit has its own GUID as its type (none when that GUID is the device-specific
// type's), terminals and other units none.
#pragma once

#include "platform/XuTopology.h"
#include "platform/linux/UvcDescriptors.h"

#include <memory>
#include <vector>

class LinuxDeviceFile;

class LinuxXuTopology : public XuTopology
{
public:
    // The vendor's unit: the text "AB_USER_MODE" and four zero bytes, as its descriptor holds
    // it ({555F4241-4553-5F52-4D4F-444500000000}).
    static constexpr Guid VendorUnit {
        {'A', 'B', '_', 'U', 'S', 'E', 'R', '_', 'M', 'O', 'D', 'E', 0, 0, 0, 0}};

    LinuxXuTopology(std::shared_ptr<LinuxDeviceFile> file, std::vector<UvcUnit> units);

    uint32_t nodeCount() override;
    int32_t nodeType(uint32_t index, Guid &type) override;
    int32_t createNodeInstance(uint32_t index, std::unique_ptr<XuNode> &node) override;

private:
    const std::shared_ptr<LinuxDeviceFile> m_file;
    const std::vector<UvcUnit> m_units;
};
