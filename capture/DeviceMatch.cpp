// The device-matching rule.
#include "capture/DeviceMatch.h"

#include "capture/dsv.h"
#include "platform/CaptureBackend.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureDeviceList.h"
#include "platform/CaptureStatus.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {

// Each call to next uses one of these asks, even when it fails or gives no device.
constexpr int devicesAsked = 10;

// Equal values let the device open return this function's codes as its own.
static_assert(int(DSV_LIST_NO_DEVICE_LIST) == int(DSV_OPEN_NO_DEVICE_LIST)
        && int(DSV_LIST_NO_VIDEO_INPUTS) == int(DSV_OPEN_NO_VIDEO_INPUTS)
        && int(DSV_LIST_NO_DISPLAY_NAME) == int(DSV_OPEN_NO_DISPLAY_NAME),
    "the listing and the device open report a failed match alike");

} // namespace

int matchCaptureDevice(const char *nameFilter, int index, bool anyOnMinusOne, DeviceMatch &match)
{
    CaptureBackend *backend = Platform::captureBackend();
    std::unique_ptr<CaptureDeviceList> list;
    if (!backend || backend->createDeviceList(list) != CaptureStatus::Ok || !list)
        return DSV_LIST_NO_DEVICE_LIST;
    if (list->openVideoInputCategory() != CaptureStatus::Ok)
        return DSV_LIST_NO_VIDEO_INPUTS;

    for (int ask = 0; ask < devicesAsked; ++ask) {
        std::shared_ptr<CaptureDevice> device;
        // A failed or empty answer is skipped, not an error.
        if (list->next(device) != CaptureStatus::Ok || !device)
            continue;
        std::string displayName;
        // A device without a display name ends the whole search with an error, even if a match was
        // already made.
        if (device->displayName(displayName) != CaptureStatus::Ok)
            return DSV_LIST_NO_DISPLAY_NAME;
        if (displayName.find("@device:pnp") == std::string::npos
            && displayName.find("@device:sw") == std::string::npos)
            continue;
        std::string friendlyName;
        if (device->friendlyName(friendlyName) != CaptureStatus::Ok)
            friendlyName.clear();
        // Cut to one character short of DSV_FRIENDLY_NAME_SIZE.
        friendlyName.resize(std::min<size_t>(friendlyName.size(), DSV_FRIENDLY_NAME_SIZE - 1));

        // Counting goes on after a match, so qualifying ends as the count of all qualifying
        // devices seen; the third one gets number 2.
        const int number = match.qualifying++;
        if (match.device)
            continue;
        // A filter is a substring test and ignores the index; without one, index -1 with
        // anyOnMinusOne takes the first qualifying device, number 0.
        const bool matches = nameFilter ? friendlyName.find(nameFilter) != std::string::npos
                                        : number == index || (anyOnMinusOne && index == -1);
        if (matches) {
            match.device = std::move(device);
            match.number = number;
            match.friendlyName = std::move(friendlyName);
        }
    }
    return DSV_LIST_OK;
}
