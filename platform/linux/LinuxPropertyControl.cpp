// Standard properties over V4L2 controls, as a table.
#include "platform/linux/LinuxPropertyControl.h"

#include "platform/CaptureDevice.h"
#include "platform/CaptureStatus.h"
#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxStatus.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>

using Unit = LinuxPropertyControl::Unit;

enum class AutoKind {
    None,
    Switch, // a boolean: 1 automatic
    ExposureMenu // V4L2_CID_EXPOSURE_AUTO: automatic exposure time in AUTO and APERTURE_PRIORITY
};

// One property: its control, the control's unit, and its auto control.
struct LinuxPropertyMapping
{
    uint32_t control; // 0: the camera has no control for it
    Unit unit;
    uint32_t autoControl;
    AutoKind autoKind;
};

namespace {

using Mapping = LinuxPropertyMapping;

// Image properties 0..9.
constexpr Mapping imageProperties[] = {
    {V4L2_CID_BRIGHTNESS, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_CONTRAST, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_HUE, Unit::Same, V4L2_CID_HUE_AUTO, AutoKind::Switch},
    {V4L2_CID_SATURATION, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_SHARPNESS, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_GAMMA, Unit::Same, 0, AutoKind::None},
    {0, Unit::Same, 0, AutoKind::None}, // colour enable: UVC has no such control
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, Unit::Same, V4L2_CID_AUTO_WHITE_BALANCE, AutoKind::Switch},
    {V4L2_CID_BACKLIGHT_COMPENSATION, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_GAIN, Unit::Same, 0, AutoKind::None},
};

// Camera properties 0..6.
constexpr Mapping cameraProperties[] = {
    {V4L2_CID_PAN_ABSOLUTE, Unit::Degrees, 0, AutoKind::None},
    {V4L2_CID_TILT_ABSOLUTE, Unit::Degrees, 0, AutoKind::None},
    {0, Unit::Same, 0, AutoKind::None}, // roll: uvcvideo maps no control for it
    {V4L2_CID_ZOOM_ABSOLUTE, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_EXPOSURE_ABSOLUTE, Unit::Log2Seconds, V4L2_CID_EXPOSURE_AUTO, AutoKind::ExposureMenu},
    {V4L2_CID_IRIS_ABSOLUTE, Unit::Same, 0, AutoKind::None},
    {V4L2_CID_FOCUS_ABSOLUTE, Unit::Same, V4L2_CID_FOCUS_AUTO, AutoKind::Switch},
};

constexpr double arcSecondsPerDegree = 3600.0;
// Exposure controls count 100 us: 10000 of them are one second.
constexpr double exposureUnitsPerSecond = 10000.0;

int32_t clampToInt32(double value)
{
    return static_cast<int32_t>(
        std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
            static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// An absent control answers EINVAL on query and read.
int32_t controlStatus(int error)
{
    return error == -EINVAL ? LinuxStatus::NotFound : LinuxStatus::fromCaptureError(error);
}

int32_t query(LinuxDeviceFile &file, uint32_t id, v4l2_queryctrl &control)
{
    control = v4l2_queryctrl {};
    control.id = id;
    if (const int error = file.ioctl(VIDIOC_QUERYCTRL, &control))
        return controlStatus(error);
    return (control.flags & V4L2_CTRL_FLAG_DISABLED) ? LinuxStatus::NotFound : CaptureStatus::Ok;
}

int32_t read(LinuxDeviceFile &file, uint32_t id, int32_t &value)
{
    v4l2_control control {};
    control.id = id;
    if (const int error = file.ioctl(VIDIOC_G_CTRL, &control))
        return controlStatus(error);
    value = control.value;
    return CaptureStatus::Ok;
}

int32_t write(LinuxDeviceFile &file, uint32_t id, int32_t value)
{
    v4l2_control control {};
    control.id = id;
    control.value = value;
    return LinuxStatus::fromCaptureError(file.ioctl(VIDIOC_S_CTRL, &control));
}

bool menuHas(LinuxDeviceFile &file, const v4l2_queryctrl &control, uint32_t index)
{
    if (static_cast<int32_t>(index) < control.minimum
        || static_cast<int32_t>(index) > control.maximum)
        return false;
    v4l2_querymenu entry {};
    entry.id = control.id;
    entry.index = index;
    // uvcvideo answers EINVAL for the entries the camera does not offer.
    return file.ioctl(VIDIOC_QUERYMENU, &entry) == 0;
}

bool isAutomatic(AutoKind kind, int32_t value)
{
    if (kind == AutoKind::ExposureMenu)
        return value == V4L2_EXPOSURE_AUTO || value == V4L2_EXPOSURE_APERTURE_PRIORITY;
    return value != 0;
}

int32_t manualValue(AutoKind kind)
{
    return kind == AutoKind::ExposureMenu ? V4L2_EXPOSURE_MANUAL : 0;
}

} // namespace

LinuxPropertyControl::LinuxPropertyControl(
    std::shared_ptr<LinuxDeviceFile> file, PropertyFamily family)
    : m_file(std::move(file))
    , m_family(family)
{
}

int32_t LinuxPropertyControl::toProperty(Unit unit, int64_t controlValue)
{
    switch (unit) {
    case Unit::Degrees:
        return clampToInt32(std::round(static_cast<double>(controlValue) / arcSecondsPerDegree));
    case Unit::Log2Seconds:
        // The shortest time a control can hold stands for anything shorter.
        return clampToInt32(std::round(std::log2(
            std::max<double>(static_cast<double>(controlValue), 1.0) / exposureUnitsPerSecond)));
    case Unit::Same:
        break;
    }
    return clampToInt32(static_cast<double>(controlValue));
}

int64_t LinuxPropertyControl::toControl(Unit unit, int32_t propertyValue)
{
    switch (unit) {
    case Unit::Degrees:
        return static_cast<int64_t>(propertyValue) * static_cast<int64_t>(arcSecondsPerDegree);
    case Unit::Log2Seconds:
        return clampToInt32(std::max(1.0,
            std::round(exposureUnitsPerSecond * std::exp2(static_cast<double>(propertyValue)))));
    case Unit::Same:
        break;
    }
    return propertyValue;
}

const LinuxPropertyMapping *LinuxPropertyControl::mapping(int property) const
{
    const bool image = m_family == PropertyFamily::VideoProcAmp;
    const Mapping *table = image ? imageProperties : cameraProperties;
    const int count = image ? static_cast<int>(std::size(imageProperties))
                            : static_cast<int>(std::size(cameraProperties));
    if (property < 0 || property >= count || table[property].control == 0)
        return nullptr;
    return &table[property];
}

int32_t LinuxPropertyControl::automaticValue(const Mapping &mapping, int32_t &value)
{
    if (mapping.autoKind == AutoKind::None)
        return LinuxStatus::NotFound;
    v4l2_queryctrl control;
    if (const int32_t status = query(*m_file, mapping.autoControl, control))
        return status;
    if (mapping.autoKind == AutoKind::Switch) {
        value = 1;
        return CaptureStatus::Ok;
    }
    // Cameras usually offer only manual and aperture priority, the automatic time of a camera
    // without an iris.
    for (const uint32_t entry : {V4L2_EXPOSURE_APERTURE_PRIORITY, V4L2_EXPOSURE_AUTO}) {
        if (menuHas(*m_file, control, entry)) {
            value = static_cast<int32_t>(entry);
            return CaptureStatus::Ok;
        }
    }
    return LinuxStatus::NotFound;
}

int32_t LinuxPropertyControl::getRange(int property, PropertyRange &range)
{
    const Mapping *map = mapping(property);
    if (!map)
        return LinuxStatus::NotFound;
    v4l2_queryctrl control;
    if (const int32_t status = query(*m_file, map->control, control))
        return status;

    int32_t minimum = toProperty(map->unit, control.minimum);
    int32_t maximum = toProperty(map->unit, control.maximum);
    if (map->unit != Unit::Same) {
        // Whole degrees and whole powers of two that the control can hold.
        while (minimum < maximum && toControl(map->unit, minimum) < control.minimum)
            ++minimum;
        while (maximum > minimum && toControl(map->unit, maximum) > control.maximum)
            --maximum;
    }
    range.min = minimum;
    range.max = maximum;
    // Powers of two have no even step between them: every whole exponent is one.
    range.step = map->unit == Unit::Same ? control.step
        : map->unit == Unit::Degrees     ? std::max(1, toProperty(map->unit, control.step))
                                         : 1;
    range.defaultValue = std::clamp(toProperty(map->unit, control.default_value), minimum, maximum);
    int32_t automatic;
    range.capabilityFlags = PropertyFlagsManual
        | (automaticValue(*map, automatic) == CaptureStatus::Ok ? PropertyFlagsAuto : 0);
    return CaptureStatus::Ok;
}

int32_t LinuxPropertyControl::get(int property, int32_t &value, int32_t &flags)
{
    const Mapping *map = mapping(property);
    if (!map)
        return LinuxStatus::NotFound;
    int32_t controlValue = 0;
    if (const int32_t status = read(*m_file, map->control, controlValue))
        return status;
    bool automatic = false;
    if (map->autoKind != AutoKind::None) {
        int32_t mode = 0;
        const int32_t status = read(*m_file, map->autoControl, mode);
        // A camera without the auto control is always manual.
        if (status != CaptureStatus::Ok && status != LinuxStatus::NotFound)
            return status;
        automatic = status == CaptureStatus::Ok && isAutomatic(map->autoKind, mode);
    }
    value = toProperty(map->unit, controlValue);
    flags = automatic ? PropertyFlagsAuto : PropertyFlagsManual;
    return CaptureStatus::Ok;
}

int32_t LinuxPropertyControl::set(int property, int32_t value, int32_t flags)
{
    const Mapping *map = mapping(property);
    if (!map)
        return LinuxStatus::NotFound;
    if (flags & PropertyFlagsAuto) {
        // In automatic mode the camera picks the value; the one passed is not written.
        int32_t automatic;
        if (automaticValue(*map, automatic) != CaptureStatus::Ok)
            return CaptureStatus::InvalidArgument;
        return write(*m_file, map->autoControl, automatic);
    }
    if (map->autoKind != AutoKind::None) {
        // The camera refuses a manual value while its auto control is on, so that goes first,
        // in a call of its own.
        int32_t current = 0;
        const int32_t status = read(*m_file, map->autoControl, current);
        if (status != CaptureStatus::Ok && status != LinuxStatus::NotFound)
            return status;
        if (status == CaptureStatus::Ok && isAutomatic(map->autoKind, current)) {
            if (const int32_t switched
                = write(*m_file, map->autoControl, manualValue(map->autoKind)))
                return switched;
        }
    }
    return write(
        *m_file, map->control, clampToInt32(static_cast<double>(toControl(map->unit, value))));
}
