// Process-wide configuration: APSet.ini's four keys plus the few values the whole program shares.
#pragma once

#include "app/ResolutionList.h"

#include <atomic>
#include <string>
#include <vector>

// Version of this program, shown in the log and on the Info tab.
inline constexpr const char *AP_VERSION = "1.02.00";

class AppConfig
{
public:
    // Created on first use and never destroyed, so threads still running at exit may read it.
    static AppConfig &instance();

    // GUI thread, start-up: reads APSet.ini in the given directory into the four keys and logs
    // the path and the debug switch.
    void readIniFile(const std::string &directory);

    // GUI thread: stores a device name, cut to the 49 characters the buffer holds; null stores
    // an empty one.
    void setDeviceName(const char *name);

    // Read from every thread; written on the GUI thread.
    std::atomic<bool> debug {false};
    std::atomic<int> defaultWidth {0};
    std::atomic<int> defaultHeight {0};
    std::atomic<int> defaultFps {0};
    std::atomic<bool> fwUpdating {false};
    std::atomic<double> appliedScale {1.0};

    // Written once while the main window is built, before any device thread exists.
    static constexpr int DeviceNameSize = 50;
    char deviceName[DeviceNameSize] = {};

    // GUI thread only.
    std::vector<RESOLUTION_LIST> resolutionList;

private:
    AppConfig() = default;
};
