// Holder of the active backends.
#include "platform/Platform.h"

#include "platform/DisplayInfo.h"
#include "platform/RealClock.h"

#include <atomic>

namespace {

// Keeps one atomic pointer per backend kind. Each getter loads its pointer and each setter swaps
// in a new one. The clock and display getters fall back to a default built on first use, so they
// always return a reference. The extension-unit, capture and volume getters return null until a
// backend is set.
RealClock &realClock()
{
    // Allocated once and never deleted, so a reference handed out never dangles at exit.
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

Clock *Platform::setClock(Clock *clock)
{
    // The swap hands back the previous clock, so a second call with it restores the earlier state.
    return activeClock.exchange(clock);
}

ExtensionUnitBackend *Platform::extensionUnitBackend()
{
    return activeExtensionUnitBackend.load();
}

ExtensionUnitBackend *Platform::setExtensionUnitBackend(ExtensionUnitBackend *backend)
{
    return activeExtensionUnitBackend.exchange(backend);
}

CaptureBackend *Platform::captureBackend()
{
    return activeCaptureBackend.load();
}

CaptureBackend *Platform::setCaptureBackend(CaptureBackend *backend)
{
    return activeCaptureBackend.exchange(backend);
}

VolumeBackend *Platform::volumeBackend()
{
    return activeVolumeBackend.load();
}

VolumeBackend *Platform::setVolumeBackend(VolumeBackend *backend)
{
    return activeVolumeBackend.exchange(backend);
}

DisplayInfo &Platform::displayInfo()
{
    DisplayInfo *display = activeDisplay.load();
    return display ? *display : DisplayInfo::unscaled();
}

DisplayInfo *Platform::setDisplayInfo(DisplayInfo *display)
{
    return activeDisplay.exchange(display);
}
