// Linux display backend over Qt's screen information.
#include "platform/linux/LinuxDisplayInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

bool primaryScreenDpi(uint32_t &dpiX, uint32_t &dpiY)
{
    // Null before the GUI application exists or when it has no screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // Rounded to the nearest whole DPI. For example, 143.5 becomes 144.
    dpiX = static_cast<uint32_t>(std::lround(screen->logicalDotsPerInchX()));
    dpiY = static_cast<uint32_t>(std::lround(screen->logicalDotsPerInchY()));
    return true;
}

} // namespace

int32_t LinuxDisplayInfo::osVersion(uint32_t &major, uint32_t &minor)
{
    // A fixed answer of 10.0, whatever system is running, always reported with status 0.
    major = 10;
    minor = 0;
    return 0;
}

bool LinuxDisplayInfo::monitorDpi(uint32_t &dpiX, uint32_t &dpiY)
{
    return primaryScreenDpi(dpiX, dpiY);
}

void LinuxDisplayInfo::deviceContextDpi(uint32_t &dpiX, uint32_t &dpiY)
{
    // Without a screen both axes fall back to 96.
    if (!primaryScreenDpi(dpiX, dpiY)) {
        dpiX = 96;
        dpiY = 96;
    }
}
