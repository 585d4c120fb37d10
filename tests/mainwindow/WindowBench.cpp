// The whole-program test fixture on the emulated machine.
#include "tests/mainwindow/WindowBench.h"

#include "app/AppConfig.h"
#include "platform/emulated/EmulatedVideo.h"

WindowBench::WindowBench(uint32_t dpi)
    : OffscreenWindow(dpi)
    , camera(machine.camera())
{
    // The device name is taken from the emulated camera's identity, because OffscreenWindow's
    // reset leaves the name to the bench.
    AppConfig::instance().setDeviceName(camera->identity().friendlyName.c_str());
}

WindowBench::~WindowBench()
{
    closeAndReset();
}

void WindowBench::previewTick(int frames)
{
    // With 0 frames nothing is stepped, so the tick shows whatever the stream has already stored.
    if (frames > 0)
        camera->video().stepFrames(frames);
    previewTimerTick();
}
