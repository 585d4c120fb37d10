// Test fixture for the capture library: a virtual clock, a bus with the KORA-ZT51MV from the
// model profile, and the emulated capture backend in stepped mode, all installed as the active
// platform; the configured device name is the camera's. Going away it closes every open slot
// and puts the library's process-wide state back as a fresh process has it.
#pragma once

#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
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

    static EmulatedCamera::Identity koraIdentity();
    // A camera that is not on the bus, for the backend's other devices.
    std::shared_ptr<EmulatedCamera> makeCamera(const std::string &friendlyName);

    // Lists the camera and opens catalogue entry formatId of pin 0 on a free slot, as the stream
    // objects do: the slot number or UvcCamera::open's negative code.
    int openEntry(int formatId, int outputType);

    EmulatedVideo &video() { return camera->video(); }
    EmulatedCaptureFaults &faults() { return backend.faults(); }

    VirtualClock clock;
    EmulatedBus bus;
    std::shared_ptr<EmulatedCamera> camera;
    EmulatedCaptureBackend backend;
};
