// The grabber callback of one device slot: keeps the newest frame in the slot's one-frame store,
// and drops an H.264 sample that arrives much later than the last one it kept, with the 20 after
// it; the sample after those is kept and is the new measure of lateness.
#pragma once

#include "platform/SampleGrabberCallback.h"

#include <cstdint>

class dsv_SampleGrabberCB : public SampleGrabberCallback
{
public:
    explicit dsv_SampleGrabberCB(int slot);

    // Streaming thread. Stores the frame under the slot's mutex; always returns 0.
    int32_t BufferCB(double sampleTime, uint8_t *buffer, long length) override;

    // Under the slot's mutex: as new, for another stream-open attempt on the same slot.
    void reset();

    // Under the slot's mutex.
    int32_t clockBase() const { return m_clockBase; }
    int32_t lastLateness() const { return m_lastLateness; }
    int32_t skipCount() const { return m_skipCount; }

private:
    const int m_slot;
    int32_t m_clockBase = 0; // tick count minus the first sample's time, ms; 0 until then
    int32_t m_lastLateness = 0; // of the last sample kept, ms
    int32_t m_skipCount = 0; // samples still to drop
    bool m_takeNext = false; // the sample after the drops is kept, late or not
};
