// An emulated capture device: names, pins and formats, frame intervals, the standard properties
// and the power-line property reached by raw records.
#include "platform/emulated/EmulatedCaptureDevice.h"

#include "platform/CaptureStatus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
#include "platform/emulated/EmulatedPropertyControl.h"
#include "platform/emulated/EmulatedStreamConfig.h"
#include "platform/emulated/EmulatedVideo.h"

#include <cstring>

using Step = EmulatedCaptureFaults::Step;

namespace {

// The only raw-record property the camera has.
bool isPowerLine(const Guid &set, uint32_t id)
{
    // Both must match; the same id under another set is a different property.
    return set == PROPSETID_VIDCAP_VIDEOPROCAMP
        && id == KSPROPERTY_VIDEOPROCAMP_POWERLINE_FREQUENCY;
}

} // namespace

// m_camera is declared before m_generation, so it is already set when generation() is read; the
// generation at listing time marks every later departure.
EmulatedCaptureDevice::EmulatedCaptureDevice(EmulatedCaptureBackend &backend,
    std::shared_ptr<EmulatedCamera> camera, std::string displayName)
    : m_backend(backend)
    , m_camera(std::move(camera))
    , m_displayName(std::move(displayName))
    , m_generation(m_camera->generation())
{
}

int32_t EmulatedCaptureDevice::check(Step step)
{
    // A scripted fault for the step takes precedence over the presence check.
    if (const int32_t fault = m_backend.faults().check(step))
        return fault;
    return presence();
}

int32_t EmulatedCaptureDevice::presence()
{
    // Generation comes first: a camera that left and came back is present again but with a higher
    // generation, so this handle stays dead.
    if (m_camera->generation() != m_generation || !m_camera->isPresent())
        return CaptureStatus::DeviceNotConnected;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::displayName(std::string &name)
{
    if (const int32_t status = check(Step::DisplayName))
        return status;
    name = m_displayName;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::friendlyName(std::string &name)
{
    if (const int32_t status = check(Step::FriendlyName))
        return status;
    name = m_camera->identity().friendlyName;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::pins(std::vector<PinDirection> &pins)
{
    if (const int32_t status = check(Step::Pins))
        return status;
    // Cleared first, so the result holds only the camera's pins, indexed as streamConfig and
    // frameIntervals expect.
    pins.clear();
    for (const EmulatedVideo::Pin &pin : m_camera->video().pins())
        pins.push_back(pin.direction);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::streamConfig(int pin, std::shared_ptr<StreamConfig> &config)
{
    if (const int32_t status = check(Step::StreamConfig))
        return status;
    // A snapshot of the pins, so the index is checked and used against the same list.
    const std::vector<EmulatedVideo::Pin> pins = m_camera->video().pins();
    // Only an output pin has formats; an out-of-range index or an input pin gets NoInterface, not
    // InvalidArgument.
    if (pin < 0 || pin >= static_cast<int>(pins.size())
        || pins[pin].direction != PinDirection::Output)
        return CaptureStatus::NoInterface;
    // shared_from_this needs this device to be owned by a shared_ptr; the config then keeps it
    // alive.
    config = std::make_shared<EmulatedStreamConfig>(shared_from_this(), pin);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::frameRateControl(std::shared_ptr<FrameRateControl> &control)
{
    if (const int32_t status = check(Step::FrameRateControl))
        return status;
    // This device is itself the frame-rate control; the caller shares ownership of it.
    control = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::propertyControl(
    PropertyFamily family, std::shared_ptr<PropertyControl> &control)
{
    if (const int32_t status = check(Step::PropertyControl))
        return status;
    // A new control for each call, bound to this device and the requested family.
    control = std::make_shared<EmulatedPropertyControl>(shared_from_this(), family);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::procAmpPropertySet(std::shared_ptr<ProcAmpPropertySet> &set)
{
    if (const int32_t status = check(Step::ProcAmpPropertySet))
        return status;
    set = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::frameIntervals(
    int pin, int capabilityIndex, int width, int height, std::vector<int64_t> &intervals)
{
    if (const int32_t status = check(Step::FrameIntervals))
        return status;
    const std::vector<EmulatedVideo::Pin> pins = m_camera->video().pins();
    // Both the pin index and the capability index must be in range; a bad index gives
    // InvalidArgument.
    if (pin < 0 || pin >= static_cast<int>(pins.size()) || capabilityIndex < 0
        || capabilityIndex >= static_cast<int>(pins[pin].formats.size()))
        return CaptureStatus::InvalidArgument;
    const EmulatedVideo::Format &format = pins[pin].formats[capabilityIndex];
    // The size must be the capability's own: asking capability 0 for 1280x720 when it is 1920x1080
    // fails instead of returning another size's intervals.
    if (format.width != width || format.height != height)
        return CaptureStatus::InvalidArgument;
    intervals = format.intervals;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::querySupported(const Guid &set, uint32_t id, uint32_t &support)
{
    if (const int32_t status = check(Step::QuerySupported))
        return status;
    // Any other property is NotFound, since power line is the only raw-record property.
    if (!isPowerLine(set, id))
        return CaptureStatus::NotFound;
    // Reading is always supported; setting is reported only while the video function allows it.
    support = KSPROPERTY_SUPPORT_GET;
    if (m_camera->video().powerLineSettable())
        support |= KSPROPERTY_SUPPORT_SET;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::get(const Guid &set, uint32_t id, const void *instance,
    uint32_t instanceLength, void *data, uint32_t dataLength, uint32_t &returned)
{
    if (const int32_t status = check(Step::GetPropertyRecord))
        return status;
    if (!isPowerLine(set, id))
        return CaptureStatus::NotFound;
    KSPROPERTY_VIDEOPROCAMP_S2 record;
    // Both buffers must hold a whole record; shorter ones give InvalidArgument before anything is
    // copied.
    if (instanceLength < sizeof record || dataLength < sizeof record)
        return CaptureStatus::InvalidArgument;
    // The caller's instance record is copied out so its addressing returns unchanged; only the
    // value and flags are replaced.
    std::memcpy(&record, instance, sizeof record);
    record.Value1 = m_camera->video().powerLine();
    // The flags always report manual, whatever the caller sent.
    record.Flags = KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL;
    std::memcpy(data, &record, sizeof record);
    // returned is the record size, not dataLength, when the caller's buffer is larger.
    returned = sizeof record;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureDevice::set(const Guid &set, uint32_t id, const void *instance,
    uint32_t instanceLength, const void *data, uint32_t dataLength)
{
    if (const int32_t status = check(Step::SetPropertyRecord))
        return status;
    if (!isPowerLine(set, id))
        return CaptureStatus::NotFound;
    KSPROPERTY_VIDEOPROCAMP_S2 record;
    if (!instance || instanceLength < sizeof record || dataLength < sizeof record)
        return CaptureStatus::InvalidArgument;
    // The instance must be present and long enough but is not read; the new value comes from data,
    // and setPowerLine's status is returned as it is.
    std::memcpy(&record, data, sizeof record);
    return m_camera->video().setPowerLine(record);
}
