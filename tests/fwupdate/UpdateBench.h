// Test fixture for the firmware update: an emulated machine on a scripted clock with every
// backend installed and the model's camera on its bus, a folder for images, and a stand-in for
// the connection controller: like the program's preview timer, it closes the extension-unit
// channel once the camera has left the bus (here at the next sleep on the clock).
//
// Every run is bounded in virtual time: a procedure still sleeping RunBoundMs (or the bound a test
// sets) after the bench was built finds the camera unplugged, which ends any stage of the update,
// and the bench remembers it, so a test whose procedure would poll forever fails at once instead.
#pragma once

#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMachine.h"
#include "tests/fwupdate/ScriptedClock.h"

#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class EmulatedMassStorage;

class UpdateBench
{
public:
    // Longer than any update: the channel's 90 retries, the drive search, the statuses and the
    // two-minute wait for the camera to leave.
    static constexpr uint32_t RunBoundMs = 10 * 60 * 1000;

    // Plugs the camera in and leaves the channel enabled, as a connected program has it.
    UpdateBench();
    ~UpdateBench();
    UpdateBench(const UpdateBench &) = delete;
    UpdateBench &operator=(const UpdateBench &) = delete;

    // An image of size bytes carrying the version at bytes 40 to 51, in the bench's folder or at
    // path.
    std::filesystem::path writeImage(
        const std::string &name, int major, int minor, int build, int size = 40000);
    static void writeImageFile(
        const std::filesystem::path &path, int major, int minor, int build, int size = 40000);

    EmulatedExtensionUnit &unit();
    EmulatedMassStorage &storage();
    // What the camera's extension unit received for selector, in order.
    std::vector<EmulatedExtensionUnit::Request> requests(uint32_t selector);
    // The camera's firmware version, read through a fresh channel.
    std::string cameraVersion();

    // Test set-up: a longer bound, for a test that lets the status poll run on in virtual time
    // while it acts in real time.
    void setRunBound(uint32_t ms) { m_runBoundMs = ms; }
    // Any thread. Whether a run went on past its bound and was cut.
    bool ranPastItsBound() const { return m_ranPastBound; }

    ScriptedClock clock;
    EmulatedMachine machine {clock};
    // The machine's parts, by the names the update tests use.
    EmulatedVolumeBackend &volumes;
    const std::shared_ptr<EmulatedCamera> camera;
    QTemporaryDir folder;

    // Any thread: whether the stand-in closes the channel when the camera leaves.
    std::atomic<bool> closeChannelOnDeviceLoss {true};

private:
    const uint32_t m_startTick;
    std::atomic<uint32_t> m_runBoundMs {RunBoundMs};
    std::atomic<bool> m_deviceLost {false};
    std::atomic<bool> m_ranPastBound {false};
};
