// Holder of the active backends.
#include "platform/Platform.h"

#include "platform/DisplayInfo.h"
#include "platform/RealClock.h"

#include <atomic>

namespace {

RealClock &realClock()
{
    static RealClock *clock = new RealClock;
    return *clock;
}

std::atomic<Clock *> activeClock {nullptr};
std::atomic<ExtensionUnitBackend *> activeExtensionUnitBackend {nullptr};
std::atomic<CaptureBackend *> activeCaptureBackend {nullptr};
std::atomic<VolumeBackend *> activeVolumeBackend {nullptr};
std::atomic<DisplayInfo *> activeDisplay {nullptr};

} // namespace

Clock &Platform::clock()
{
    Clock *clock = activeClock.load();
    return clock ? *clock : realClock();
}

void Platform::setClock(Clock *clock)
{
    activeClock.store(clock);
}

ExtensionUnitBackend *Platform::extensionUnitBackend()
{
    return activeExtensionUnitBackend.load();
}

void Platform::setExtensionUnitBackend(ExtensionUnitBackend *backend)
{
    activeExtensionUnitBackend.store(backend);
}

CaptureBackend *Platform::captureBackend()
{
    return activeCaptureBackend.load();
}

void Platform::setCaptureBackend(CaptureBackend *backend)
{
    activeCaptureBackend.store(backend);
}

VolumeBackend *Platform::volumeBackend()
{
    return activeVolumeBackend.load();
}

void Platform::setVolumeBackend(VolumeBackend *backend)
{
    activeVolumeBackend.store(backend);
}

DisplayInfo &Platform::displayInfo()
{
    DisplayInfo *display = activeDisplay.load();
    return display ? *display : DisplayInfo::unscaled();
}

void Platform::setDisplayInfo(DisplayInfo *display)
{
    activeDisplay.store(display);
}
