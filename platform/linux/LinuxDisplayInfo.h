// The display seam on Linux: the primary screen's logical DPI as the GUI toolkit knows it.
#pragma once

#include "platform/DisplayInfo.h"

class LinuxDisplayInfo : public DisplayInfo
{
public:
    // Reports a version above 8.1: every supported system has the per-monitor query.
    int32_t osVersion(uint32_t &major, uint32_t &minor) override;
    // Needs the GUI application object; false before it exists or without a screen.
    bool monitorDpi(uint32_t &dpiX, uint32_t &dpiY) override;
    // Falls back to 96 DPI when there is no screen.
    void deviceContextDpi(uint32_t &dpiX, uint32_t &dpiY) override;
};
