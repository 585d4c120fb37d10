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

// Any thread. 0, or 4 (no device list), 5 (no video input category), 6 (a display name could
// not be read). Without a filter, index -1 matches the first device when anyOnMinusOne is set.
int matchCaptureDevice(const char *nameFilter, int index, bool anyOnMinusOne, DeviceMatch &match);
