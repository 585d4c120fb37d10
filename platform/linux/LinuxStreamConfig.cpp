// A V4L2 capture node's formats as capabilities.
#include "platform/linux/LinuxStreamConfig.h"

#include "platform/CaptureStatus.h"
#include "platform/linux/LinuxCaptureDevice.h"

namespace {

// The size of a video capability record.
constexpr int videoCapabilityRecordSize = 128;

} // namespace

LinuxStreamConfig::LinuxStreamConfig(std::shared_ptr<LinuxCaptureDevice> device)
    : m_device(std::move(device))
{
}

// Asks the device for its whole capability list on each call and reports only its size, so the
// count follows what the device offers now. The record size is the fixed constant, not derived
// from the list. A failing status from the device is returned unchanged, and count and recordSize
// are then left untouched.
int32_t LinuxStreamConfig::capabilityCount(int &count, int &recordSize)
{
    std::vector<LinuxCapability> capabilities;
    if (const int32_t status = m_device->capabilities(capabilities))
        return status;
    count = static_cast<int>(capabilities.size());
    recordSize = videoCapabilityRecordSize;
    return CaptureStatus::Ok;
}

int32_t LinuxStreamConfig::capability(int index, VideoFormat &format)
{
    std::vector<LinuxCapability> capabilities;
    if (const int32_t status = m_device->capabilities(capabilities))
        return status;
    // A negative index or one past the end answers False rather than an error status, and format
    // is left as it was.
    if (index < 0 || index >= static_cast<int>(capabilities.size()))
        return CaptureStatus::False;
    const LinuxCapability &offered = capabilities[static_cast<size_t>(index)];
    // Reset first so the fields a capability does not fill come out at their defaults, not with
    // values from an earlier call.
    format = VideoFormat {};
    format.subtype = LinuxFormats::subtypeOf(offered.pixelFormat);
    format.width = offered.width;
    format.height = offered.height;
    format.bitCount = LinuxFormats::bitCountOf(offered.pixelFormat);
    // A capability without listed intervals gets 0; otherwise the first interval listed is taken
    // as its default.
    format.frameInterval = offered.intervals.empty() ? 0 : offered.intervals.front();
    return CaptureStatus::Ok;
}

int32_t LinuxStreamConfig::getFormat(VideoFormat &format)
{
    return m_device->currentFormat(format);
}

int32_t LinuxStreamConfig::setFormat(const VideoFormat &format)
{
    return m_device->applyFormat(format);
}
