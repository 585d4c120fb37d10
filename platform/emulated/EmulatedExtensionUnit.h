// The emulated camera's extension unit: the fifteen vendor selectors with their lengths and
// directions, the state behind them, the topology it sits in, injected faults and the record of
// every request it received. The firmware-update selectors go to its mass-storage side.
#pragma once

#include "platform/Guid.h"
#include "platform/XuPropertyNode.h"
#include "platform/emulated/EmulatedFaults.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class EmulatedCamera;
class EmulatedMassStorage;

class EmulatedExtensionUnit
{
public:
    // What the device and its platform answer with, in the Windows meaning the log prints.
    static constexpr int32_t StatusStalled = static_cast<int32_t>(0x8007001F); // device stall
    static constexpr int32_t StatusNotFound = static_cast<int32_t>(0x80070490); // no such element
    static constexpr int32_t StatusDeviceGone = static_cast<int32_t>(0x8007048F); // not connected

    // A reset restarts the camera: it is off the bus this long, as the real one is.
    static constexpr uint32_t RestartMs = 4000;
    // Where the unit sits in the topology while it is present.
    static constexpr uint32_t NodeIndex = 2;

    static constexpr size_t TextSize = 60;
    static constexpr size_t InfoSize = 32;

    // The steps of reaching the unit that a test can make fail.
    enum class Step {
        FriendlyName,
        Activate,
        CreateSourceReader,
        OpenTopology,
        NodeType,
        CreateNodeInstance,
        QueryControl,
        Request
    };

    struct State
    {
        // The vendor settings; restoreDefaults puts them back to these values.
        uint8_t hdr = 0;
        uint8_t autoFrame = 0;
        uint8_t trackingActive = 0;
        uint8_t lcd = 0;
        uint8_t autoFrameZoomLevel = 0;
        uint8_t autoFrameSensitive = 0;
        // Facts about the camera that a reset leaves alone.
        std::array<uint8_t, TextSize> serialNumber {};
        std::array<uint8_t, TextSize> fwVersion {};
        std::array<uint8_t, InfoSize> cameraInfo {}; // byte 0: the USB port lacks power for HDR
        uint8_t updateStatus = 0; // 0 while no firmware update runs
    };

    struct Request
    {
        uint32_t selector = 0;
        bool write = false;
        uint32_t length = 0;
        // What the write sent or the read answered; nothing when the request failed.
        std::vector<uint8_t> bytes;
        int32_t status = 0;
    };

    explicit EmulatedExtensionUnit(EmulatedCamera &camera);
    ~EmulatedExtensionUnit();

    // Any thread. Every vendor setting back to its default.
    void restoreDefaults();
    // Any thread. The camera lost its power (unplugged): it comes back out of mass-storage mode.
    void powerLost();

    // Any thread. For tests: the state behind the selectors.
    State state() const;
    void setState(const State &state);

    // Any thread. For tests: a camera whose topology lacks the unit.
    void setNodePresent(bool present);

    // Any thread. For tests: from now on step fails with status; status 0 heals it.
    void failStep(Step step, int32_t status);
    // Any thread. For tests: the steps' faults, and the requests' faults by selector (checked
    // before the camera's presence, so an action there can unplug the camera under a request).
    EmulatedFaults<Step> &faults() { return m_faults; }
    EmulatedFaults<uint32_t> &requestFaults() { return m_requestFaults; }

    // Any thread. For tests: every request received while recording, in order.
    std::vector<Request> requests() const;
    // Any thread. Whether requests are recorded (from the start, for tests); a camera that runs
    // for hours (the demo, whose status poll asks once a second) keeps no records.
    void setRecording(bool recording);

    // The mass-storage mode and the firmware-update exchange.
    EmulatedMassStorage &massStorage() { return *m_massStorage; }

    // Any thread. The emulated platform's side: the status of a step on a handle opened while
    // the camera was in generation openedIn (a camera that left the bus since answers no more).
    int32_t stepStatus(Step step, uint32_t openedIn);
    std::vector<Guid> nodeTypes() const;
    int32_t request(
        uint32_t openedIn, const XuPropertyNode &property, uint8_t *data, uint32_t length);

private:
    // What the camera does once a request has been answered.
    struct Aftermath
    {
        bool restoreDefaults = false;
        uint32_t leaveBusForMs = 0;
    };

    int32_t answer(
        const XuPropertyNode &property, uint8_t *data, uint32_t length, Aftermath &aftermath);
    uint8_t *settingField(uint32_t selector);

    EmulatedCamera &m_camera;

    mutable std::mutex m_mutex;
    State m_state;
    bool m_nodePresent = true;
    EmulatedFaults<Step> m_faults;
    EmulatedFaults<uint32_t> m_requestFaults;
    bool m_recording = true;
    std::vector<Request> m_requests;
    const std::unique_ptr<EmulatedMassStorage> m_massStorage;
};
