// The extension-unit seam on Linux: the video capture nodes as devices, the units of a camera's
// video-control interface (from its USB descriptors) as its topology, and UVCIOC_CTRL_QUERY on
// the capture node as the property request. The vendor's unit, known by its GUID, is the one
// node of the device-specific type, whatever its unit id.
#pragma once

#include "platform/ExtensionUnitBackend.h"

class LinuxSystem;

class LinuxExtensionUnitBackend : public ExtensionUnitBackend
{
public:
    // system outlives the backend and everything it hands out.
    explicit LinuxExtensionUnitBackend(LinuxSystem &system);

    int32_t createDeviceQuery(std::unique_ptr<XuDeviceQuery> &query) override;

private:
    LinuxSystem &m_system;
};
