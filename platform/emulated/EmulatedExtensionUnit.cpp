// The emulated camera's extension unit.
#include "platform/emulated/EmulatedExtensionUnit.h"

#include "platform/XuTopology.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedMassStorage.h"

#include <algorithm>
#include <cstring>

namespace {

// The unit's property set: the text "AB_USER_MODE" and four zero bytes.
constexpr Guid PropertySet {
    {'A', 'B', '_', 'U', 'S', 'E', 'R', '_', 'M', 'O', 'D', 'E', 0, 0, 0, 0}};

// The other units of a UVC camera as the topology shows them: camera terminal, processing unit
// and the streaming output.
constexpr Guid CameraTerminalNode {{0xE6, 0x29, 0xF2, 0xDF, 0x0F, 0xF7, 0xD0, 0x11, 0xB9, 0x17,
    0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr Guid ProcessingUnitNode {{0xE5, 0x29, 0xF2, 0xDF, 0x0F, 0xF7, 0xD0, 0x11, 0xB9, 0x17,
    0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr Guid StreamingNode {{0xE1, 0x29, 0xF2, 0xDF, 0x0F, 0xF7, 0xD0, 0x11, 0xB9, 0x17, 0x00,
    0xA0, 0xC9, 0x22, 0x31, 0x96}};

// answer compares flags for equality, so a read must carry exactly this pair and a write exactly
// the next; any extra bit stalls the request.
constexpr uint32_t ReadRequest = XuPropertyNode::TypeTopology | XuPropertyNode::TypeGet;
constexpr uint32_t WriteRequest = XuPropertyNode::TypeTopology | XuPropertyNode::TypeSet;

// A control gives the exact length a request must carry and the directions its selector allows.
struct Control
{
    uint32_t length = 0;
    bool readable = false;
    bool writable = false;
};

// The unit's controls by selector.
constexpr std::array<Control, 16> Controls {{
    {}, // no selector 0
    {1, true, true}, // HDR
    {1, true, true}, // auto framing
    {1, true, true}, // speaker tracking
    {5, false, true}, // storage mode: mode and image size
    {1, false, true}, // reset to defaults
    {60, true, false}, // serial number
    {60, true, false}, // firmware version
    {1, false, true}, // transfer result
    {112, false, true}, // image digest
    {1, false, true}, // update start
    {1, true, false}, // update status
    {1, true, true}, // distortion correction
    {1, true, true}, // auto-frame zoom level
    {1, true, true}, // auto-frame sensitivity
    {32, true, false}, // camera info
}};

// These selectors need more than one stored byte, or trigger an action; the one-byte settings are
// reached through settingField instead.
constexpr uint32_t StorageModeSelector = 4;
constexpr uint32_t ResetSelector = 5;
constexpr uint32_t SerialNumberSelector = 6;
constexpr uint32_t FwVersionSelector = 7;
constexpr uint32_t TransferResultSelector = 8;
constexpr uint32_t FwHashSelector = 9;
constexpr uint32_t FwUpdateStartSelector = 10;
constexpr uint32_t UpdateStatusSelector = 11;
constexpr uint32_t CameraInfoSelector = 15;

// Copies text into a zero-filled field, cut at N bytes with no terminator if it fills the field.
// For example, a 6-character text in a 60-byte field leaves 54 zero bytes.
template<size_t N> std::array<uint8_t, N> textField(const char *text)
{
    std::array<uint8_t, N> field {};
    std::memcpy(field.data(), text, std::min(std::strlen(text), N));
    return field;
}

} // namespace

EmulatedExtensionUnit::EmulatedExtensionUnit(EmulatedCamera &camera)
    : m_camera(camera)
    , m_massStorage(std::make_unique<EmulatedMassStorage>())
{
    // Serial number and firmware version are set once here; restoreDefaults leaves them alone.
    m_state.serialNumber = textField<TextSize>("ZT51MV24060173");
    m_state.fwVersion = textField<TextSize>("1.00.4");
}

// Defined here, where EmulatedMassStorage is complete, because the unique_ptr member must be able
// to delete it.
EmulatedExtensionUnit::~EmulatedExtensionUnit() = default;

void EmulatedExtensionUnit::restoreDefaults()
{
    // A default-constructed State supplies the defaults. Only the six settings are copied back, so
    // serial number, firmware version, camera info and update status keep their values.
    const State defaults;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.hdr = defaults.hdr;
    m_state.autoFrame = defaults.autoFrame;
    m_state.trackingActive = defaults.trackingActive;
    m_state.lcd = defaults.lcd;
    m_state.autoFrameZoomLevel = defaults.autoFrameZoomLevel;
    m_state.autoFrameSensitive = defaults.autoFrameSensitive;
}

void EmulatedExtensionUnit::powerLost()
{
    // Five zero bytes are passed to the mass-storage side as if a storage-mode write had sent
    // them; its return value is not used here.
    const uint8_t normalMode[5] = {};
    std::lock_guard<std::mutex> lock(m_mutex);
    // Held because the mass-storage side changes m_state.
    m_massStorage->setStorageMode(normalMode, m_state);
}

EmulatedExtensionUnit::State EmulatedExtensionUnit::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void EmulatedExtensionUnit::setState(const State &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
}

// A missing node both disappears from nodeTypes and makes every request answer NotFound.
void EmulatedExtensionUnit::setNodePresent(bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodePresent = present;
}

void EmulatedExtensionUnit::failStep(Step step, int32_t status)
{
    m_faults.fail(step, status);
}

std::vector<EmulatedExtensionUnit::Request> EmulatedExtensionUnit::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Turning recording off keeps the records already taken.
void EmulatedExtensionUnit::setRecording(bool recording)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = recording;
}

// Injected faults come first. Otherwise a handle opened in any generation but the current one, or
// a camera off the bus, answers StatusDeviceGone; for example, a handle opened in generation 3
// fails every step once the camera is in generation 4.
int32_t EmulatedExtensionUnit::stepStatus(Step step, uint32_t openedIn)
{
    if (const int32_t fault = m_faults.check(step))
        return fault;
    if (m_camera.generation() != openedIn || !m_camera.isPresent())
        return StatusDeviceGone;
    return 0;
}

std::vector<Guid> EmulatedExtensionUnit::nodeTypes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With the unit present, the device-specific node is listed third, at index 2, matching the
    // NodeIndex that answer requires.
    if (!m_nodePresent)
        return {CameraTerminalNode, ProcessingUnitNode, StreamingNode};
    return {CameraTerminalNode, ProcessingUnitNode, XuTopology::DevSpecificNodeType, StreamingNode};
}

int32_t EmulatedExtensionUnit::request(
    uint32_t openedIn, const XuPropertyNode &property, uint8_t *data, uint32_t length)
{
    // The selector's fault comes before the step fault and the presence check. Because the first
    // non-zero status skips the rest, a selector fault leaves the Request step's call count
    // unchanged.
    int32_t status = m_requestFaults.check(property.id);
    if (status == 0)
        status = stepStatus(Step::Request, openedIn);
    // answer fills this under the lock, and the camera acts on it only after the lock is released.
    Aftermath aftermath;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (status == 0)
            status = answer(property, data, length, aftermath);
        // Failed requests are recorded too; for example, a stalled 5-byte write records length 5,
        // its status and empty bytes.
        if (m_recording) {
            Request received;
            received.selector = property.id;
            // Direction here is judged by the Set bit alone, while answer requires the exact flag
            // pair.
            received.write = (property.flags & XuPropertyNode::TypeSet) != 0;
            received.length = length;
            if (status == 0)
                received.bytes.assign(data, data + length);
            received.status = status;
            m_requests.push_back(std::move(received));
        }
    }
    // The request completes before the camera restarts or re-enumerates; outside the lock,
    // because a restart reaches this unit again and tells the bus's observers.
    if (aftermath.restoreDefaults)
        m_camera.restoreDefaults();
    if (aftermath.leaveBusForMs)
        m_camera.leaveBusFor(aftermath.leaveBusForMs);
    return status;
}

// Called with m_mutex held.
int32_t EmulatedExtensionUnit::answer(
    const XuPropertyNode &property, uint8_t *data, uint32_t length, Aftermath &aftermath)
{
    // A request not aimed at this unit answers NotFound: node missing, another node index or
    // another property set. Selector 0 and selectors 16 and up answer NotFound as well.
    if (!m_nodePresent || property.nodeId != NodeIndex || property.set != PropertySet)
        return StatusNotFound;
    if (property.id == 0 || property.id >= Controls.size())
        return StatusNotFound;
    const Control &control = Controls[property.id];
    const bool write = property.flags == WriteRequest;
    if (!write && property.flags != ReadRequest)
        return StatusStalled;
    // A wrong direction or length stalls; for example, reading selector 4, which is write-only, or
    // sending 2 bytes to selector 1.
    if ((write && !control.writable) || (!write && !control.readable) || length != control.length)
        return StatusStalled;

    // The length check above guarantees one byte, so a write stores data[0] and a read returns the
    // stored byte.
    if (uint8_t *setting = settingField(property.id)) {
        if (write)
            *setting = data[0];
        else
            data[0] = *setting;
        return 0;
    }
    // Each remaining selector allows one direction only, already checked above, so each case
    // handles just that direction.
    switch (property.id) {
    case StorageModeSelector:
        // The mass-storage side decides how long a mode change keeps the camera off the bus; zero
        // means it stays on.
        aftermath.leaveBusForMs = m_massStorage->setStorageMode(data, m_state);
        break;
    case ResetSelector:
        // Only the value 1 resets; any other byte is accepted and does nothing.
        if (data[0] == 1) {
            aftermath.restoreDefaults = true;
            aftermath.leaveBusForMs = RestartMs;
        }
        break;
    case SerialNumberSelector:
        // The whole 60-byte field is copied, matching the length checked for this selector.
        std::memcpy(data, m_state.serialNumber.data(), TextSize);
        break;
    case FwVersionSelector:
        std::memcpy(data, m_state.fwVersion.data(), TextSize);
        break;
    case TransferResultSelector:
        m_massStorage->setTransferResult(data[0], m_state);
        break;
    case FwHashSelector:
        m_massStorage->setFwHash(data, m_state);
        break;
    case FwUpdateStartSelector:
        m_massStorage->setFwUpdateStart(data[0], m_state);
        break;
    case UpdateStatusSelector:
        // Reading the update status can itself send the camera off the bus, as the mass-storage
        // side decides.
        aftermath.leaveBusForMs = m_massStorage->readStatus(data[0], m_state);
        break;
    case CameraInfoSelector:
        std::memcpy(data, m_state.cameraInfo.data(), InfoSize);
        break;
    }
    return 0;
}

// Called with m_mutex held. The one-byte setting behind a selector, or null.
uint8_t *EmulatedExtensionUnit::settingField(uint32_t selector)
{
    // These selectors are exactly the one-byte, read-write entries of Controls, so a selector
    // added to one must be added to the other.
    switch (selector) {
    case 1:
        return &m_state.hdr;
    case 2:
        return &m_state.autoFrame;
    case 3:
        return &m_state.trackingActive;
    case 12:
        return &m_state.lcd;
    case 13:
        return &m_state.autoFrameZoomLevel;
    case 14:
        return &m_state.autoFrameSensitive;
    default:
        return nullptr;
    }
}
