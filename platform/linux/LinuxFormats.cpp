// Enumerating a node's formats, frame sizes and frame intervals.
#include "platform/linux/LinuxFormats.h"

#include "platform/MediaSubtype.h"
#include "platform/linux/LinuxDeviceFile.h"

#include <linux/videodev2.h>

#include <cerrno>

namespace LinuxFormats {

namespace {

// A device that never ends a list would otherwise keep the enumeration going for ever.
constexpr uint32_t maxListLength = 256;
constexpr int64_t intervalsPerSecond = 10000000;

struct Renaming
{
    uint32_t pixelFormat;
    Guid subtype;
};

// Pixel formats whose subtype goes by another four-character code.
constexpr Renaming renamings[] = {
    {V4L2_PIX_FMT_YUYV, MEDIASUBTYPE_YUY2},
    {V4L2_PIX_FMT_YUV420, MEDIASUBTYPE_I420},
};

constexpr Guid fourccBase = fourccSubtype(0, 0, 0, 0);

// The end of a list is EINVAL; anything else is a failure.
bool ended(int error, int &failure)
{
    if (error != -EINVAL)
        failure = error;
    return true;
}

int readIntervals(LinuxDeviceFile &file, LinuxCapability &capability)
{
    for (uint32_t index = 0; index < maxListLength; ++index) {
        v4l2_frmivalenum interval {};
        interval.index = index;
        interval.pixel_format = capability.pixelFormat;
        interval.width = static_cast<uint32_t>(capability.width);
        interval.height = static_cast<uint32_t>(capability.height);
        if (const int error = file.ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval)) {
            int failure = 0;
            ended(error, failure);
            return failure;
        }
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            capability.intervals.push_back(intervalOf(interval.discrete));
            continue;
        }
        // A range: its two ends, the fastest first.
        capability.intervals.push_back(intervalOf(interval.stepwise.min));
        if (intervalOf(interval.stepwise.max) != capability.intervals.back())
            capability.intervals.push_back(intervalOf(interval.stepwise.max));
        break;
    }
    return 0;
}

int readSizes(LinuxDeviceFile &file, uint32_t pixelFormat, std::vector<LinuxCapability> &list)
{
    for (uint32_t index = 0; index < maxListLength; ++index) {
        v4l2_frmsizeenum size {};
        size.index = index;
        size.pixel_format = pixelFormat;
        if (const int error = file.ioctl(VIDIOC_ENUM_FRAMESIZES, &size)) {
            int failure = 0;
            ended(error, failure);
            return failure;
        }
        LinuxCapability capability;
        capability.pixelFormat = pixelFormat;
        const bool discrete = size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
        // A range of sizes is offered at its largest.
        capability.width
            = static_cast<int>(discrete ? size.discrete.width : size.stepwise.max_width);
        capability.height
            = static_cast<int>(discrete ? size.discrete.height : size.stepwise.max_height);
        if (const int failure = readIntervals(file, capability))
            return failure;
        list.push_back(std::move(capability));
        if (!discrete)
            break;
    }
    return 0;
}

} // namespace

int read(LinuxDeviceFile &file, std::vector<LinuxCapability> &capabilities)
{
    capabilities.clear();
    for (uint32_t index = 0; index < maxListLength; ++index) {
        v4l2_fmtdesc format {};
        format.index = index;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (const int error = file.ioctl(VIDIOC_ENUM_FMT, &format)) {
            int failure = 0;
            ended(error, failure);
            return failure;
        }
        if (const int failure = readSizes(file, format.pixelformat, capabilities))
            return failure;
    }
    return 0;
}

Guid subtypeOf(uint32_t pixelFormat)
{
    for (const Renaming &renaming : renamings) {
        if (renaming.pixelFormat == pixelFormat)
            return renaming.subtype;
    }
    Guid subtype = fourccBase;
    for (int i = 0; i < 4; ++i)
        subtype.bytes[i] = static_cast<uint8_t>(pixelFormat >> (8 * i));
    return subtype;
}

uint32_t pixelFormatOf(const Guid &subtype)
{
    for (const Renaming &renaming : renamings) {
        if (renaming.subtype == subtype)
            return renaming.pixelFormat;
    }
    for (size_t i = 4; i < subtype.bytes.size(); ++i) {
        if (subtype.bytes[i] != fourccBase.bytes[i])
            return 0;
    }
    return subtypeFirstBits(subtype);
}

int16_t bitCountOf(uint32_t pixelFormat)
{
    switch (pixelFormat) {
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_YUV420:
        return 12;
    default:
        // Packed 4:2:2, and what cameras report for their compressed formats.
        return 16;
    }
}

int64_t intervalOf(const v4l2_fract &timePerFrame)
{
    if (timePerFrame.denominator == 0)
        return 0;
    // Truncated, as uvcvideo turns its fractions back into the camera's intervals: 1/15 is the
    // camera's 666666, which is 15 frames per second; rounding would give 14.99999.
    return static_cast<int64_t>(timePerFrame.numerator) * intervalsPerSecond
        / timePerFrame.denominator;
}

v4l2_fract timePerFrameOf(int64_t interval)
{
    v4l2_fract fraction {};
    fraction.numerator = static_cast<uint32_t>(interval > 0 ? interval : 1);
    fraction.denominator = intervalsPerSecond;
    return fraction;
}

} // namespace LinuxFormats
