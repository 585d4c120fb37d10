// Test fixture for the capture library: an emulated machine on a virtual clock (its camera the
// model's, its streams stepped by the test) with every backend installed, and the camera's name
// configured as the device name. Going away it resets the capture library and the stream state
// to those of a fresh process, and the machine puts back the platform it replaced.
#pragma once

#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/emulated/EmulatedVideo.h"

#include <memory>
#include <string>

class CaptureFixture
{
public:
    CaptureFixture();
    ~CaptureFixture();
    CaptureFixture(const CaptureFixture &) = delete;
    CaptureFixture &operator=(const CaptureFixture &) = delete;

    // A camera that is not on the bus, for the backend's other devices.
    std::shared_ptr<EmulatedCamera> makeCamera(const std::string &friendlyName);

    // Lists the camera and opens catalogue entry formatId of pin 0 on a free slot, as the stream
    // objects do: the slot number or UvcCamera::open's negative code.
    int openEntry(int formatId, int outputType);

    EmulatedVideo &video() { return camera->video(); }
    EmulatedCaptureFaults &faults() { return backend.faults(); }

    EmulatedMachine machine;
    // The machine's parts, by the names the capture tests use.
    VirtualClock &clock;
    EmulatedBus &bus;
    const std::shared_ptr<EmulatedCamera> camera;
    EmulatedCaptureBackend &backend;
};
