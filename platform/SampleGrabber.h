// The grabber at the end of a capture graph: what it delivers and to whom.
#pragma once

#include "platform/Guid.h"

#include <cstdint>

class SampleGrabberCallback;

class SampleGrabber
{
public:
    virtual ~SampleGrabber() = default;

    // Video frames of subtype (GUID_NULL: whatever the device delivers; RGB32: decoded for us).
    virtual int32_t setMediaType(const Guid &subtype) = 0;
    virtual int32_t setBufferSamples(bool buffer) = 0;
    virtual int32_t setOneShot(bool oneShot) = 0;
    // callback receives every frame on the graph's streaming thread until the graph is gone;
    // it must outlive the graph. which = 1 selects the buffer callback.
    virtual int32_t setCallback(SampleGrabberCallback *callback, int which) = 0;
};
