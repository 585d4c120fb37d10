// The frame intervals a device supports for one capability of one pin.
#pragma once

#include <cstdint>
#include <vector>

class FrameRateControl
{
public:
    virtual ~FrameRateControl() = default;

    // intervals in 100-ns units, in the device's order.
    virtual int32_t frameIntervals(
        int pin, int capabilityIndex, int width, int height, std::vector<int64_t> &intervals)
        = 0;
};
