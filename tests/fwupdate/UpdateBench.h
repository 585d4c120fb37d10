// Test fixture for the firmware update: an emulated machine with one KORA-ZT51MV on its bus,
// its extension-unit, capture and volume backends installed as the active ones on a scripted
// clock, a folder for images, and a stand-in for the connection controller: like the program's
// preview timer, it closes the extension-unit channel once the camera has left the bus (here at
// the next sleep on the clock).
#pragma once

#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"
#include "platform/emulated/EmulatedVolumeBackend.h"
#include "tests/fwupdate/ScriptedClock.h"

#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class EmulatedCamera;
class EmulatedMassStorage;

class UpdateBench
{
public:
    // Plugs the camera in and leaves the channel enabled, as a connected program has it.
    UpdateBench();
    ~UpdateBench();
    UpdateBench(const UpdateBench &) = delete;
    UpdateBench &operator=(const UpdateBench &) = delete;

    // An image of size bytes carrying the version at bytes 40 to 51.
    std::filesystem::path writeImage(
        const std::string &name, int major, int minor, int build, int size = 40000);

    EmulatedExtensionUnit &unit();
    EmulatedMassStorage &storage();
    // What the camera's extension unit received for selector, in order.
    std::vector<EmulatedExtensionUnit::Request> requests(uint32_t selector);
    // The camera's firmware version, read through a fresh channel.
    std::string cameraVersion();

    ScriptedClock clock;
    EmulatedBus bus;
    EmulatedExtensionUnitBackend extensionUnits {bus};
    EmulatedCaptureBackend captureDevices {bus, clock};
    EmulatedVolumeBackend volumes {bus};
    std::shared_ptr<EmulatedCamera> camera;
    QTemporaryDir folder;

    // Any thread: whether the stand-in closes the channel when the camera leaves.
    std::atomic<bool> closeChannelOnDeviceLoss {true};

private:
    std::atomic<bool> m_deviceLost {false};
};
