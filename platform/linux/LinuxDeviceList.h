// One pass over the machine's video capture nodes, in node-number order.
#pragma once

#include "platform/CaptureDeviceList.h"
#include "platform/linux/LinuxVideoNode.h"

#include <vector>

class LinuxSystem;

class LinuxDeviceList : public CaptureDeviceList
{
public:
    explicit LinuxDeviceList(LinuxSystem &system);

    int32_t openVideoInputCategory() override;
    int32_t next(std::shared_ptr<CaptureDevice> &device) override;

private:
    LinuxSystem &m_system;
    std::vector<LinuxVideoNode> m_nodes;
    size_t m_next = 0;
};
