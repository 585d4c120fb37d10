// Test fixture: a machine made of the fake system-call seam with the KORA-ZT51MV plugged in, the
// Linux backends over it installed as the active platform (the fake mounts drives as udisks2
// would), and the model profile's device name configured. Going away it closes every capture
// slot and the extension-unit channel and puts the capture library's process-wide state back
// as a fresh process has it.
#pragma once

#include "platform/linux/LinuxBackends.h"
#include "tests/platform/linux/FakeLinuxSystem.h"

#include <memory>

class CaptureDevice;

class FakeLinuxMachine
{
public:
    FakeLinuxMachine();
    ~FakeLinuxMachine();
    FakeLinuxMachine(const FakeLinuxMachine &) = delete;
    FakeLinuxMachine &operator=(const FakeLinuxMachine &) = delete;

    // Lists the camera and opens its catalogue entry formatId (pin 0) on a free slot, as the
    // stream objects do: the slot number or UvcCamera::open's negative code.
    int openEntry(int formatId, int outputType);
    // The first capture device the capture backend lists.
    std::shared_ptr<CaptureDevice> firstDevice();

    FakeLinuxSystem system;
    FakeV4l2Camera &camera;
    LinuxBackends backends;
};
