// One family of standard properties of an emulated capture device.
#include "platform/emulated/EmulatedPropertyControl.h"

#include "platform/CaptureStatus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureDevice.h"
#include "platform/emulated/EmulatedVideo.h"

using Step = EmulatedCaptureFaults::Step;

namespace {

// Sizes of the two families; camera-control properties follow the image ones in the camera's
// space, offset by EmulatedVideo::CameraPropertyBase.
constexpr int imagePropertyCount = 10;
constexpr int cameraPropertyCount = 7;

} // namespace

EmulatedPropertyControl::EmulatedPropertyControl(
    std::shared_ptr<EmulatedCaptureDevice> device, PropertyFamily family)
    : m_device(std::move(device))
    , m_family(family)
{
}

int EmulatedPropertyControl::cameraProperty(int property) const
{
    // Example: VideoProcAmp property 3 stays 3, and camera-control property 2 becomes
    // CameraPropertyBase + 2. Numbers out of range become -1, and the video's own call answers for
    // that.
    if (m_family == PropertyFamily::VideoProcAmp)
        return property >= 0 && property < imagePropertyCount ? property : -1;
    return property >= 0 && property < cameraPropertyCount
        ? EmulatedVideo::CameraPropertyBase + property
        : -1;
}

int32_t EmulatedPropertyControl::getRange(int property, PropertyRange &range)
{
    // An injected fault's non-zero status is returned before the camera is asked; set and get
    // below work the same way.
    if (const int32_t status = m_device->check(Step::GetRange))
        return status;
    return m_device->camera()->video().getRange(cameraProperty(property), range);
}

int32_t EmulatedPropertyControl::get(int property, int32_t &value, int32_t &flags)
{
    if (const int32_t status = m_device->check(Step::GetProperty))
        return status;
    return m_device->camera()->video().get(cameraProperty(property), value, flags);
}

int32_t EmulatedPropertyControl::set(int property, int32_t value, int32_t flags)
{
    if (const int32_t status = m_device->check(Step::SetProperty))
        return status;
    return m_device->camera()->video().set(cameraProperty(property), value, flags);
}
