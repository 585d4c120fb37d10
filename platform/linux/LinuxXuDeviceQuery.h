// A listing of the video capture nodes for the extension-unit channel.
#pragma once

#include "platform/XuDeviceQuery.h"

class LinuxSystem;

class LinuxXuDeviceQuery : public XuDeviceQuery
{
public:
    explicit LinuxXuDeviceQuery(LinuxSystem &system);

    // Every node listed is a video capture node already.
    int32_t selectVideoCapture() override;
    int32_t enumerate(std::vector<std::unique_ptr<XuDevice>> &devices) override;

private:
    LinuxSystem &m_system;
};
