// The events of a capture graph: its completion and notices such as device loss.
#pragma once

#include <cstdint>

// Event codes.
inline constexpr long EC_COMPLETE = 1;
inline constexpr long EC_DEVICE_LOST = 31;

class MediaEvent
{
public:
    virtual ~MediaEvent() = default;

    // Waits up to timeoutMs of the platform clock for the graph to complete: Ok with the event
    // code, or CaptureStatus::Abort when the time ran out.
    virtual int32_t waitForCompletion(uint32_t timeoutMs, long &eventCode) = 0;
    // Takes the next queued event; a failure when none arrives within timeoutMs.
    virtual int32_t getEvent(long &eventCode, uint32_t timeoutMs) = 0;
};
