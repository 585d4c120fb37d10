// A V4L2 node's formats as the capture seam lists them: one capability per pixel format and
// frame size, with its frame intervals in 100-ns units, and the mapping between V4L2 pixel
// formats and media subtypes (YUYV is YUY2, YU12 is I420, the rest keep their four-character
// code).
#pragma once

#include "platform/Guid.h"

#include <cstdint>
#include <vector>

class LinuxDeviceFile;
struct v4l2_fract;

struct LinuxCapability
{
    uint32_t pixelFormat = 0;
    int width = 0;
    int height = 0;
    // The device's order; the first is the capability's default.
    std::vector<int64_t> intervals;
};

namespace LinuxFormats {

// Any thread. The node's formats, frame sizes and intervals in the node's order: 0, or the
// negated error number of the enumeration call that failed.
int read(LinuxDeviceFile &file, std::vector<LinuxCapability> &capabilities);

Guid subtypeOf(uint32_t pixelFormat);
// 0 for a subtype that is no four-character code.
uint32_t pixelFormatOf(const Guid &subtype);
int16_t bitCountOf(uint32_t pixelFormat);

// A time per frame as a frame interval in 100-ns units, and back.
int64_t intervalOf(const v4l2_fract &timePerFrame);
v4l2_fract timePerFrameOf(int64_t interval);

} // namespace LinuxFormats
