// The standard properties of one family on a V4L2 node, through the controls uvcvideo maps from
// the camera's processing unit and camera terminal. Values keep the camera's units except where
// the property's own differ: exposure travels as log2 seconds (the control counts 100 us), pan
// and tilt as degrees (the controls count arc-seconds). The automatic flag is the state of the
// property's auto control; a manual value is written only after that control is set to manual.
// A property without a control answers as an unsupported property does.
#pragma once

#include "platform/PropertyControl.h"

#include <memory>

class LinuxDeviceFile;
enum class PropertyFamily;
struct LinuxPropertyMapping;

class LinuxPropertyControl : public PropertyControl
{
public:
    LinuxPropertyControl(std::shared_ptr<LinuxDeviceFile> file, PropertyFamily family);

    int32_t getRange(int property, PropertyRange &range) override;
    int32_t get(int property, int32_t &value, int32_t &flags) override;
    int32_t set(int property, int32_t value, int32_t flags) override;

    // The conversions between a property's value and its control's.
    enum class Unit { Same, Degrees, Log2Seconds };
    static int32_t toProperty(Unit unit, int64_t controlValue);
    static int64_t toControl(Unit unit, int32_t propertyValue);

private:
    const LinuxPropertyMapping *mapping(int property) const;
    // The value the auto control takes for automatic, or a status when there is none.
    int32_t automaticValue(const LinuxPropertyMapping &mapping, int32_t &value);

    const std::shared_ptr<LinuxDeviceFile> m_file;
    const PropertyFamily m_family;
};
