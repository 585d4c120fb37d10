// The program's record of the camera's current settings, as last read from or written to it.
// Read by the tabs on the GUI thread, written by the settings worker: every field a worker may
// write is atomic.
#pragma once

#include "app/ResolutionList.h"

#include <atomic>
#include <cstdint>

class CameraSettingCache
{
public:
    // Created on first use and never destroyed.
    static CameraSettingCache &instance();

    static constexpr int TextSize = 60;
    static constexpr int InfoSize = 32;

    std::atomic<int32_t> zoom {0};
    std::atomic<int32_t> pan {0};
    std::atomic<int32_t> tilt {0};
    std::atomic<int32_t> expMode {0}; // 1: automatic exposure
    std::atomic<int32_t> gain {0};
    std::atomic<int32_t> expTime {0};
    std::atomic<int32_t> wbMode {0}; // 1: automatic white balance
    std::atomic<int32_t> wbValue {0};
    std::atomic<int32_t> autoFrame {0};
    std::atomic<int32_t> autoFrameSensitive {0};
    std::atomic<int32_t> autoFrameZoomLevel {0};
    std::atomic<int32_t> brightness {0};
    std::atomic<int32_t> contrast {0};
    std::atomic<int32_t> hue {0};
    std::atomic<int32_t> saturation {0};
    std::atomic<int32_t> sharpness {0};
    std::atomic<int32_t> gamma {0};
    std::atomic<int32_t> backlight {0};
    std::atomic<int32_t> hdr {0};
    std::atomic<int32_t> lcd {0};
    std::atomic<int32_t> frequency {0}; // anti-flicker
    std::atomic<int32_t> trackingActive {0};

    // GUI thread only: filled at each connection, read by the tabs.
    char sn[TextSize] = {}; // NUL-padded, not always terminated
    char fwVer[TextSize] = {}; // NUL-padded, not always terminated
    uint8_t info[InfoSize] = {}; // byte 0: 1 when the USB port cannot power HDR
    RESOLUTION_LIST currentResolution;

private:
    CameraSettingCache() = default;
};
