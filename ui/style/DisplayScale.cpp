// Display scaling over the platform's display seam.
#include "ui/style/DisplayScale.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "platform/DisplayInfo.h"
#include "platform/Platform.h"

#include <cstdint>

bool checkVersionOver8Point1()
{
    uint32_t major = 0;
    uint32_t minor = 0;
    // A nonzero result means the version could not be read; the version then counts as 0.0 and the
    // check answers false.
    if (Platform::displayInfo().osVersion(major, minor) != 0) {
        major = 0;
        minor = 0;
    }
    Log::stream() << "OS ver " << major << "." << minor << "\n";
    // 8.0 gives false, 8.1 gives true, 10.0 gives true and 6.3 gives false.
    if (major != 8)
        return major > 8;
    return minor != 0;
}

double DisplayScale()
{
    // The check runs once more below, so each call reads and logs the version twice.
    Log::stream() << "checkVersionOver8Point1  " << (checkVersionOver8Point1() ? 1 : 0) << "\n";

    DisplayInfo &display = Platform::displayInfo();
    uint32_t dpiX = 0;
    uint32_t dpiY = 0;
    // Where the per-monitor query is missing although the version promises it, the device
    // context still answers.
    if (checkVersionOver8Point1() && display.monitorDpi(dpiX, dpiY)) {
        Log::stream() << "GetDpiForMonitor DPI: " << dpiX << ", " << dpiY << "\n";
        // Only the horizontal DPI counts: 144 gives 1.5 and 120 gives 1.25.
        return dpiX / 96.0;
    }
    display.deviceContextDpi(dpiX, dpiY);
    Log::stream() << "GetDeviceCaps DPI: " << dpiX << ", " << dpiY << "\n";
    return dpiX / 96.0;
}

DialogFactors dialogFactors(double ratio)
{
    // A ratio of 1.5 gives 1.456 in width and 1.304 in height; at 1.0 or below nothing is damped.
    if (ratio > 1.0)
        return {ratio / 1.03, ratio / 1.15};
    return {ratio, ratio};
}

int relativeWidth(int width, double ratio)
{
    return static_cast<int>(width / AppConfig::instance().appliedScale.load() * ratio);
}
