// An emulated display for tests and tools: version, DPI and the per-monitor query as set.
#pragma once

#include "platform/DisplayInfo.h"

class EmulatedDisplayInfo : public DisplayInfo
{
public:
    // A 96 DPI display on a system above 8.1 with the per-monitor query.
    EmulatedDisplayInfo() = default;
    explicit EmulatedDisplayInfo(uint32_t dpi);

    void setOsVersion(uint32_t major, uint32_t minor);
    // A non-zero status makes the version unreadable.
    void setOsVersionStatus(int32_t status);
    // Both queries report this DPI.
    void setDpi(uint32_t dpiX, uint32_t dpiY);
    void setMonitorQueryAvailable(bool available);

    int32_t osVersion(uint32_t &major, uint32_t &minor) override;
    bool monitorDpi(uint32_t &dpiX, uint32_t &dpiY) override;
    void deviceContextDpi(uint32_t &dpiX, uint32_t &dpiY) override;

private:
    uint32_t m_major = 10;
    uint32_t m_minor = 0;
    int32_t m_versionStatus = 0;
    uint32_t m_dpiX = 96;
    uint32_t m_dpiY = 96;
    bool m_monitorQuery = true;
};
