// The emulated display: answers from what was set.
#include "platform/emulated/EmulatedDisplayInfo.h"

// One DPI serves both axes, while version, status and the monitor query keep their defaults.
EmulatedDisplayInfo::EmulatedDisplayInfo(uint32_t dpi)
    : m_dpiX(dpi)
    , m_dpiY(dpi)
{
}

void EmulatedDisplayInfo::setOsVersion(uint32_t major, uint32_t minor)
{
    m_major = major;
    m_minor = minor;
}

void EmulatedDisplayInfo::setOsVersionStatus(int32_t status)
{
    m_versionStatus = status;
}

void EmulatedDisplayInfo::setDpi(uint32_t dpiX, uint32_t dpiY)
{
    m_dpiX = dpiX;
    m_dpiY = dpiY;
}

void EmulatedDisplayInfo::setMonitorQueryAvailable(bool available)
{
    m_monitorQuery = available;
}

int32_t EmulatedDisplayInfo::osVersion(uint32_t &major, uint32_t &minor)
{
    // A set status wins over any set version and leaves the out parameters untouched.
    if (m_versionStatus != 0)
        return m_versionStatus;
    major = m_major;
    minor = m_minor;
    return 0;
}

bool EmulatedDisplayInfo::monitorDpi(uint32_t &dpiX, uint32_t &dpiY)
{
    // With the query off, this answers false and leaves both values as they were. deviceContextDpi
    // still answers the set DPI, so a caller that falls back to it gets the same value.
    if (!m_monitorQuery)
        return false;
    dpiX = m_dpiX;
    dpiY = m_dpiY;
    return true;
}

void EmulatedDisplayInfo::deviceContextDpi(uint32_t &dpiX, uint32_t &dpiY)
{
    dpiX = m_dpiX;
    dpiY = m_dpiY;
}
