// Codes of the settings a job can change. The high byte picks the path: 0x10 the standard UVC
// controls, 0x20 the vendor extension unit. Scoped, because the capture library's property
// identifiers share two of these names (DSV_PAN, DSV_TILT) with other values.
#pragma once

#include <cstdint>

enum class ControlId : int32_t {
    EPTZ_ZOOM = 0x1000,
    DSV_PAN = 0x1001,
    DSV_TILT = 0x1002,
    EXP_SWITCH = 0x1003,
    EXP_GAIN = 0x1004,
    EXP_TIME = 0x1005,
    WB_SWITCH = 0x1006,
    WB_VALUE = 0x1007,
    ADJ_BRIGHTNESS = 0x1008,
    ADJ_CONTRAST = 0x1009,
    ADJ_HUE = 0x100A,
    ADJ_SATURATION = 0x100B,
    ADJ_SHAPNESS = 0x100C,
    ADJ_GAMMA = 0x100D,
    ADJ_BACKLIGHT = 0x100E,
    ADJ_ANTIFLICKER = 0x100F,

    AUTO_FRAME = 0x2000,
    AUTO_FRAME_SENSITIVE = 0x2001,
    AUTO_FRAME_ZOOM_LEVEL = 0x2002,
    // 0x2003 is unused.
    HDR = 0x2004,
    TRACKING_ACTIVE = 0x2005,
    LCD = 0x2006,
};
