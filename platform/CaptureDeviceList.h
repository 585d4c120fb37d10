// One pass over the system's video input devices, in the system's order.
#pragma once

#include <cstdint>
#include <memory>

class CaptureDevice;

class CaptureDeviceList
{
public:
    virtual ~CaptureDeviceList() = default;

    // Opens the video input category; fails (or answers False) when it is missing or empty.
    virtual int32_t openVideoInputCategory() = 0;
    // One request for the next device: Ok with a device, anything else without one.
    virtual int32_t next(std::shared_ptr<CaptureDevice> &device) = 0;
};
