// The display assumed by processes that install none.
#include "platform/DisplayInfo.h"

namespace {

// Without a backend nothing is scaled: the version is unknown, so only the device-context DPI
// is asked for, and that is the 96 DPI every size is drawn for.
class UnscaledDisplay : public DisplayInfo
{
public:
    int32_t osVersion(uint32_t &, uint32_t &) override { return -1; }
    bool monitorDpi(uint32_t &, uint32_t &) override { return false; }
    void deviceContextDpi(uint32_t &dpiX, uint32_t &dpiY) override
    {
        dpiX = 96;
        dpiY = 96;
    }
};

} // namespace

DisplayInfo &DisplayInfo::unscaled()
{
    static UnscaledDisplay *display = new UnscaledDisplay;
    return *display;
}
