// The formats of one output pin: what it offers and the one it is set to.
#pragma once

#include "platform/VideoFormat.h"

#include <cstdint>

class StreamConfig
{
public:
    virtual ~StreamConfig() = default;

    // How many capabilities the pin lists, and the size of one capability record (128 for video).
    virtual int32_t capabilityCount(int &count, int &recordSize) = 0;
    // Capability index, with its default frame interval.
    virtual int32_t capability(int index, VideoFormat &format) = 0;

    virtual int32_t getFormat(VideoFormat &format) = 0;
    // Size, frame interval and subtype for the next stream of this pin.
    virtual int32_t setFormat(const VideoFormat &format) = 0;
};
