// One video format of a capture pin as the capture seam passes it: size, depth, frame interval
// and subtype.
#pragma once

#include "platform/Guid.h"

#include <cstdint>

struct VideoFormat
{
    // False for a capability that does not describe plain video frames; such entries are skipped.
    bool videoInfo = true;
    Guid subtype;
    int32_t width = 0;
    int32_t height = 0;
    int16_t bitCount = 0;
    // 100-ns units.
    int64_t frameInterval = 0;
};

enum class PinDirection { Input = 0, Output = 1 };
