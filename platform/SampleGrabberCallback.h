// Receiver of a grabber's frames.
#pragma once

#include <cstdint>

class SampleGrabberCallback
{
public:
    virtual ~SampleGrabberCallback() = default;

    // Streaming thread. One frame: presentation time in seconds from the stream start, and its
    // bytes (RGB32 frames bottom-up). The result is ignored.
    virtual int32_t BufferCB(double sampleTime, uint8_t *buffer, long length) = 0;
};
