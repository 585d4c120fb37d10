// One video capture device: its names, its pins and the services it offers. Every service that
// can be missing is its own query with its own status.
#pragma once

#include "platform/VideoFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameRateControl;
class ProcAmpPropertySet;
class PropertyControl;
class StreamConfig;

enum class PropertyFamily {
    VideoProcAmp, // image properties 0..9: brightness to gain
    CameraControl // camera properties 0..6: pan to focus
};

class CaptureDevice
{
public:
    virtual ~CaptureDevice() = default;

    // Any thread, each call. The system's name of the device; it tells hardware ("@device:pnp")
    // and software ("@device:sw") capture devices from others.
    virtual int32_t displayName(std::string &name) = 0;
    // The name a person knows the device by.
    virtual int32_t friendlyName(std::string &name) = 0;

    // The device's pins in their order.
    virtual int32_t pins(std::vector<PinDirection> &pins) = 0;
    // The format service of pin (a position in pins()).
    virtual int32_t streamConfig(int pin, std::shared_ptr<StreamConfig> &config) = 0;
    // The frame-rate-list service of the device.
    virtual int32_t frameRateControl(std::shared_ptr<FrameRateControl> &control) = 0;

    // The standard properties of one family.
    virtual int32_t propertyControl(
        PropertyFamily family, std::shared_ptr<PropertyControl> &control)
        = 0;
    // The image-property set reached by raw property records (the power-line frequency).
    virtual int32_t procAmpPropertySet(std::shared_ptr<ProcAmpPropertySet> &set) = 0;
};
