// One family of standard properties of an emulated capture device.
#pragma once

#include "platform/CaptureDevice.h"
#include "platform/PropertyControl.h"

#include <memory>

class EmulatedCaptureDevice;

class EmulatedPropertyControl : public PropertyControl
{
public:
    EmulatedPropertyControl(std::shared_ptr<EmulatedCaptureDevice> device, PropertyFamily family);

    int32_t getRange(int property, PropertyRange &range) override;
    int32_t get(int property, int32_t &value, int32_t &flags) override;
    int32_t set(int property, int32_t value, int32_t flags) override;

private:
    // The camera's property number in its one space of 17, or -1.
    int cameraProperty(int property) const;

    const std::shared_ptr<EmulatedCaptureDevice> m_device;
    const PropertyFamily m_family;
};
