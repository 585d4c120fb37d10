// The firmware-update test fixture.
#include "tests/fwupdate/UpdateBench.h"

#include "app/AppConfig.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "tests/common/LogCapture.h"
#include "uvcxu/UVCXUCommand.h"

#include <cstring>
#include <fstream>

// Members are built in the order they are declared, so the clock and the machine exist before
// volumes and camera take parts from the machine.
UpdateBench::UpdateBench()
    : volumes(machine.volumeBackend())
    , camera(machine.camera())
    , m_startTick(clock.tickCount())
{
    AppConfig::instance().setDeviceName(camera->identity().friendlyName.c_str());
    // The observer only raises a flag; the channel is closed at the next sleep, on the sleeping
    // thread.
    camera->addLeaveObserver([this] { m_deviceLost = true; });
    clock.afterEverySleep([this] {
        // exchange(false) clears the flag, so one departure closes the channel once.
        if (closeChannelOnDeviceLoss && m_deviceLost.exchange(false))
            UVCXUCommand::instance().setEnableCommand(false);
        // exchange(true) unplugs the camera on the first sleep past the bound only and leaves the
        // flag that ranPastItsBound reports.
        if (clock.tickCount() - m_startTick > m_runBoundMs && !m_ranPastBound.exchange(true))
            camera->unplug();
    });

    // The quiet capture keeps these log lines out of the test's output; disabling first makes the
    // enable start a fresh channel.
    LogCapture quiet;
    UVCXUCommand::instance().setEnableCommand(false);
    UVCXUCommand::instance().setEnableCommand(true);
}

UpdateBench::~UpdateBench()
{
    LogCapture quiet;
    UVCXUCommand::instance().setEnableCommand(false);
}

std::filesystem::path UpdateBench::writeImage(
    const std::string &name, int major, int minor, int build, int size)
{
    const std::filesystem::path path = folder.filePath(QString::fromStdString(name)).toStdString();
    writeImageFile(path, major, minor, build, size);
    return path;
}

void UpdateBench::writeImageFile(
    const std::filesystem::path &path, int major, int minor, int build, int size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 251);
    const int fields[3] = {major, minor, build};
    for (int i = 0; i < 3; ++i) {
        // Each field is written as 4 bytes, low byte first: major at 40-43, minor at 44-47, build
        // at 48-51. Bytes at or past size are skipped, so an image under 52 bytes holds only part
        // of the version.
        for (int b = 0; b < 4 && 40 + 4 * i + b < size; ++b)
            bytes[size_t(40 + 4 * i + b)] = static_cast<char>(uint32_t(fields[i]) >> (8 * b));
    }
    // The temporary stream closes the file when this statement ends.
    std::ofstream(path, std::ios::binary) << bytes;
}

EmulatedExtensionUnit &UpdateBench::unit()
{
    return camera->extensionUnit();
}

EmulatedMassStorage &UpdateBench::storage()
{
    return unit().massStorage();
}

std::vector<EmulatedExtensionUnit::Request> UpdateBench::requests(uint32_t selector)
{
    std::vector<EmulatedExtensionUnit::Request> matching;
    for (const auto &request : unit().requests()) {
        if (request.selector == selector)
            matching.push_back(request);
    }
    return matching;
}

std::string UpdateBench::cameraVersion()
{
    LogCapture quiet;
    UVCXUCommand &command = UVCXUCommand::instance();
    command.setEnableCommand(false);
    command.setEnableCommand(true);
    char version[UVCXUCommand::TextSize] = {};
    // Returns an empty string when the version cannot be read.
    if (!command.getFwVersion(version))
        return {};
    // strnlen stops at the end of the buffer even if the version has no terminating null.
    return std::string(version, strnlen(version, sizeof version));
}
