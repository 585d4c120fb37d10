// The device-matching rule shared by the listing and the device open: ten requests to the
// system's video input devices, only hardware ("@device:pnp") and software ("@device:sw")
// devices count, and the first one whose friendly name contains the filter (or whose position
// is the one asked for) wins.
#pragma once

#include <memory>
#include <string>

class CaptureDevice;

struct DeviceMatch
{
    std::shared_ptr<CaptureDevice> device; // none when nothing matched
    int number = -1; // position of the matched device among the qualifying ones
    int qualifying = 0; // qualifying devices seen
    std::string friendlyName;
};

// Any thread. DSV_LIST_OK, DSV_LIST_NO_DEVICE_LIST, DSV_LIST_NO_VIDEO_INPUTS or
// DSV_LIST_NO_DISPLAY_NAME; the device open reports them with the same values. Without a filter,
// index -1 matches the first device when anyOnMinusOne is set.
int matchCaptureDevice(const char *nameFilter, int index, bool anyOnMinusOne, DeviceMatch &match);
