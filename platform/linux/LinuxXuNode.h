// An instance of a topology node of a capture node, asked for its request interface.
#pragma once

#include "platform/XuNode.h"
#include "platform/linux/UvcDescriptors.h"

#include <vector>

class LinuxDeviceFile;

class LinuxXuNode : public XuNode
{
public:
    LinuxXuNode(std::shared_ptr<LinuxDeviceFile> file, std::vector<UvcUnit> units);

    int32_t queryControl(std::unique_ptr<XuControl> &control) override;

private:
    const std::shared_ptr<LinuxDeviceFile> m_file;
    const std::vector<UvcUnit> m_units;
};
