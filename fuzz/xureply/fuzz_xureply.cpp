// Any replies of the camera's extension unit, through the real commands over the emulated unit:
// the one-byte settings, the update status, the 60-byte serial number and firmware version
// (which need not end in a zero) and the 32-byte info block; any request may fail.
//
// Input, in order: a word whose bits 0 to 9 make the requests of the ten reads below fail; the
// replies hdr, autoFrame, trackingActive, lcd, autoFrameZoomLevel, autoFrameSensitive and the
// update status (one byte each); the serial number (60 bytes), the firmware version (60) and the
// info block (32).
#include "app/AppConfig.h"
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/InputBytes.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMachine.h"
#include "uvcxu/UVCXUCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using Step = EmulatedExtensionUnit::Step;

// A machine whose extension unit answers, and the channel open on it.
EmulatedExtensionUnit &openChannel()
{
    static EmulatedMachine machine(
        EmulatedMachine::Pacing::Virtual, EmulatedMachine::InstallExtensionUnit);
    // Millions of requests: keep no record of them.
    machine.camera()->setRecording(false);
    AppConfig::instance().setDeviceName(EmulatedMachine::modelIdentity().friendlyName.c_str());
    UVCXUCommand &command = UVCXUCommand::instance();
    command.setEnableCommand(true);
    FuzzSupport::check(command.haveDevice(), "the emulated camera's unit is found");
    return machine.camera()->extensionUnit();
}

// Before each read: whether its request fails.
class Failures
{
public:
    Failures(EmulatedExtensionUnit &unit, uint16_t mask)
        : m_unit(unit)
        , m_mask(mask)
    {
    }
    ~Failures() { m_unit.failStep(Step::Request, 0); }

    // Sets up the next read's fate; true when it fails.
    bool next()
    {
        const bool fails = (m_mask >> m_index++) & 1;
        m_unit.failStep(Step::Request, fails ? EmulatedExtensionUnit::StatusStalled : 0);
        return fails;
    }

private:
    EmulatedExtensionUnit &m_unit;
    const uint16_t m_mask;
    int m_index = 0;
};

template<size_t size> bool sameBytes(const void *a, const std::array<uint8_t, size> &b)
{
    return std::memcmp(a, b.data(), size) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static EmulatedExtensionUnit &unit = openChannel();
    UVCXUCommand &command = UVCXUCommand::instance();

    InputBytes input(data, size);
    const uint16_t failMask = input.word();
    EmulatedExtensionUnit::State state;
    state.hdr = input.byte();
    state.autoFrame = input.byte();
    state.trackingActive = input.byte();
    state.lcd = input.byte();
    state.autoFrameZoomLevel = input.byte();
    state.autoFrameSensitive = input.byte();
    state.updateStatus = input.byte();
    input.fill(state.serialNumber.data(), state.serialNumber.size());
    input.fill(state.fwVersion.data(), state.fwVersion.size());
    input.fill(state.cameraInfo.data(), state.cameraInfo.size());
    unit.setState(state);

    // A one-byte read gives the reply byte, or 0 when the request failed.
    Failures failures(unit, failMask);
    bool failed = failures.next();
    FuzzSupport::check(command.getHdr() == (failed ? 0 : state.hdr), "getHdr");
    failed = failures.next();
    FuzzSupport::check(command.getAutoFrame() == (failed ? 0 : state.autoFrame), "getAutoFrame");
    failed = failures.next();
    FuzzSupport::check(
        command.getTrackingActive() == (failed ? 0 : state.trackingActive), "getTrackingActive");
    failed = failures.next();
    FuzzSupport::check(command.getLcd() == (failed ? 0 : state.lcd), "getLcd");
    failed = failures.next();
    FuzzSupport::check(command.getAutoFrameZoomLevel() == (failed ? 0 : state.autoFrameZoomLevel),
        "getAutoFrameZoomLevel");
    failed = failures.next();
    FuzzSupport::check(command.getAutoFrameSensitive()
            == (failed ? 0 : static_cast<int8_t>(state.autoFrameSensitive)),
        "getAutoFrameSensitive reads a signed byte");
    failed = failures.next();
    FuzzSupport::check(command.getCameraSatatus() == (failed ? 0xFFFF : state.updateStatus),
        "getCameraSatatus: the status byte, 0xFFFF when unread");

    // Block reads into buffers that hold something else before, as the cache's fields do.
    char text[UVCXUCommand::TextSize];
    std::memset(text, 'x', sizeof text);
    failed = failures.next();
    FuzzSupport::check(command.getSerialNumber(text) != failed, "getSerialNumber's success");
    FuzzSupport::check(failed || sameBytes(text, state.serialNumber), "the serial number's bytes");
    failed = failures.next();
    FuzzSupport::check(command.getFwVersion(text) != failed, "getFwVersion's success");
    FuzzSupport::check(failed || sameBytes(text, state.fwVersion), "the firmware version's bytes");
    uint8_t info[UVCXUCommand::CameraInfoSize];
    std::memset(info, 0xEE, sizeof info);
    failed = failures.next();
    FuzzSupport::check(command.getCameraInfo(info) != failed, "getCameraInfo's success");
    FuzzSupport::check(failed || sameBytes(info, state.cameraInfo), "the info block's bytes");
    return 0;
}
