// Test fixture of the whole program: the emulated machine on a scripted clock with the model's
// camera plugged in, and the real main window over it (OffscreenWindow: shown offscreen on an
// emulated display, timers held still and ticked by the test). Fault matrices over the window
// build on it. Going away, it closes the window (which lets go of the camera) and puts the
// process-wide state back as a fresh process has it.
//
//   WindowBench bench;
//   bench.camera->video().set(DSV_BRIGHTNESS, 140, 2);   // the camera before the program starts
//   bench.start();
//   QVERIFY(bench.connect());
//   bench.previewTick();                                   // one frame to the preview
#pragma once

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedMachine.h"
#include "tests/fwupdate/ScriptedClock.h"
#include "tests/mainwindow/OffscreenWindow.h"

#include <memory>

class WindowBench : public OffscreenWindow
{
public:
    // The camera on the bus, the device name the camera's.
    explicit WindowBench(uint32_t dpi = 96);
    ~WindowBench();
    WindowBench(const WindowBench &) = delete;
    WindowBench &operator=(const WindowBench &) = delete;

    // The camera's running streams deliver frames frames, then one preview tick.
    void previewTick(int frames = 1);

    ScriptedClock clock;
    EmulatedMachine machine {clock};
    const std::shared_ptr<EmulatedCamera> camera;
};
