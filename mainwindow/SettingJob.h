// One queued request to change a camera setting.
#pragma once

#include "mainwindow/ControlId.h"

#include <cstdint>

struct SettingJob
{
    ControlId controlId = ControlId(0);
    int32_t value = 0;
    uint8_t force = 0; // 1: forced (a released slider re-sends its final value)
};
