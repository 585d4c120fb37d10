// The format service of an emulated output pin: one capability per listed format, each with its
// default interval.
#include "platform/emulated/EmulatedStreamConfig.h"

#include "platform/CaptureStatus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureDevice.h"
#include "platform/emulated/EmulatedVideo.h"

using Step = EmulatedCaptureFaults::Step;

namespace {

// The size of a video capability record.
constexpr int videoCapabilityRecordSize = 128;

} // namespace

EmulatedStreamConfig::EmulatedStreamConfig(std::shared_ptr<EmulatedCaptureDevice> device, int pin)
    : m_device(std::move(device))
    , m_pin(pin)
{
}

int32_t EmulatedStreamConfig::capabilityCount(int &count, int &recordSize)
{
    // A nonzero result from the device's fault check is returned unchanged, so tests can make this
    // call, and each one below, fail at will.
    if (const int32_t status = m_device->check(Step::CapabilityCount))
        return status;
    // pins() returns a copy; at() throws std::out_of_range when m_pin names no pin.
    const std::vector<EmulatedVideo::Pin> pins = m_device->camera()->video().pins();
    count = static_cast<int>(pins.at(m_pin).formats.size());
    recordSize = videoCapabilityRecordSize;
    return CaptureStatus::Ok;
}

int32_t EmulatedStreamConfig::capability(int index, VideoFormat &format)
{
    if (const int32_t status = m_device->check(Step::Capability))
        return status;
    const std::vector<EmulatedVideo::Pin> pins = m_device->camera()->video().pins();
    const std::vector<EmulatedVideo::Format> &formats = pins.at(m_pin).formats;
    // An index past the list gives CaptureStatus::False, which ends the enumeration, rather than
    // an error.
    if (index < 0 || index >= static_cast<int>(formats.size()))
        return CaptureStatus::False;
    const EmulatedVideo::Format &offered = formats[index];
    // The format is reset first, so any field not set here keeps VideoFormat's defaults instead of
    // what the caller passed in.
    format = VideoFormat {};
    format.subtype = offered.subtype;
    format.width = offered.width;
    format.height = offered.height;
    format.bitCount = offered.bitCount;
    // Each capability carries its format's first listed interval, which is the default; an empty
    // list gives 0.
    format.frameInterval = offered.intervals.empty() ? 0 : offered.intervals.front();
    return CaptureStatus::Ok;
}

int32_t EmulatedStreamConfig::getFormat(VideoFormat &format)
{
    if (const int32_t status = m_device->check(Step::GetFormat))
        return status;
    return m_device->camera()->video().currentFormat(m_pin, format);
}

int32_t EmulatedStreamConfig::setFormat(const VideoFormat &format)
{
    if (const int32_t status = m_device->check(Step::SetFormat))
        return status;
    // Matching and interval rounding happen in EmulatedVideo::setCurrentFormat; an unlisted format
    // gives InvalidMediaType.
    return m_device->camera()->video().setCurrentFormat(m_pin, format);
}
