// What the operating system tells about the display: its version and the primary screen's DPI.
// The display scaling of the user interface asks only through this seam; Platform holds the
// active backend.
#pragma once

#include <cstdint>

class DisplayInfo
{
public:
    virtual ~DisplayInfo() = default;

    // GUI thread. The OS version; a non-zero status when it cannot be read, and then major and
    // minor are left alone.
    virtual int32_t osVersion(uint32_t &major, uint32_t &minor) = 0;

    // GUI thread. Effective DPI of the primary monitor from the per-monitor query; false when
    // that query does not exist on this system.
    virtual bool monitorDpi(uint32_t &dpiX, uint32_t &dpiY) = 0;

    // GUI thread. Logical DPI of the screen's device context; always available.
    virtual void deviceContextDpi(uint32_t &dpiX, uint32_t &dpiY) = 0;

    // The display assumed while no backend is installed: 96 DPI, version unknown.
    static DisplayInfo &unscaled();
};
