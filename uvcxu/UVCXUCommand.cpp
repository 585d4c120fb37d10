// The vendor commands: one extension-unit selector each, with its payload, log lines and result.
#include "uvcxu/UVCXUCommand.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "capture/dsv.h"
#include "platform/XuPropertyNode.h"
#include "uvcxu/UVCXU.h"
#include "uvcxu/XuRequest.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The extension unit's property set: the text "AB_USER_MODE" and four zero bytes.
constexpr Guid PropertySet {
    {'A', 'B', '_', 'U', 'S', 'E', 'R', '_', 'M', 'O', 'D', 'E', 0, 0, 0, 0}};

// Reads and writes differ only in the get or set flag.
constexpr uint32_t ReadFlags = XuPropertyNode::TypeTopology | XuPropertyNode::TypeGet;
constexpr uint32_t WriteFlags = XuPropertyNode::TypeTopology | XuPropertyNode::TypeSet;

// The selector is sent as the property id and chooses the camera setting.
enum Selector : uint32_t {
    HdrSelector = 1,
    AutoFrameSelector = 2,
    TrackingActiveSelector = 3,
    StorageModeSelector = 4,
    ResetSelector = 5,
    SerialNumberSelector = 6,
    FwVersionSelector = 7,
    TransferResultSelector = 8,
    FwHashSelector = 9,
    FwUpdateStartSelector = 10,
    CameraStatusSelector = 11,
    LcdSelector = 12,
    AutoFrameZoomLevelSelector = 13,
    AutoFrameSensitiveSelector = 14,
    CameraInfoSelector = 15,
};

// One mode byte followed by four value bytes.
constexpr int StorageModeSize = 5;
constexpr int HashDumpSize = 60;

XuRequest makeRequest(uint32_t selector, uint32_t flags, int32_t length, void *data)
{
    XuRequest request;
    request.set = PropertySet;
    // ChannelNode lets UVCXU direct the request to the node it opened.
    request.nodeId = XuRequest::ChannelNode;
    request.selector = selector;
    request.flags = flags;
    request.length = length;
    // The request only points at the caller's buffer, which receives the reply and must outlive
    // the send.
    request.data = static_cast<uint8_t *>(data);
    return request;
}

// "0x%02x " per byte, a line end after the bytes at 0, 16, 32 and 48.
void logHexDump(const void *bytes, int count)
{
    const auto *byte = static_cast<const uint8_t *>(bytes);
    std::string dump;
    char piece[8];
    for (int i = 0; i < count; ++i) {
        std::snprintf(piece, sizeof piece, "0x%02x ", byte[i]);
        dump += piece;
        if (i % 16 == 0)
            dump += '\n';
    }
    Log::write(dump);
}

// A fixed-size text field may fill all its bytes without a terminating zero: never read past it.
void logFieldText(const void *field, int size)
{
    const auto *text = static_cast<const char *>(field);
    // strnlen stops at the field's size when no zero byte is found.
    Log::printf("Data %.*s \n", static_cast<int>(strnlen(text, static_cast<size_t>(size))), text);
}

} // namespace

UVCXUCommand &UVCXUCommand::instance()
{
    // The object is never deleted and lives until the process ends. C++ runs this initialisation
    // once, even with concurrent first calls.
    static UVCXUCommand *command = new UVCXUCommand;
    return *command;
}

UVCXUCommand::UVCXUCommand()
    : m_channel(std::make_unique<UVCXU>())
{
}

void UVCXUCommand::setEnableCommand(bool enable)
{
    // The same mutex guards requests, so the transport cannot be destroyed while a request is
    // using it.
    std::lock_guard<std::mutex> lock(m_mutex);
    Log::printf("\n*******setEnableCommand*******: %d\n", enable ? 1 : 0);
    // Enabled is recorded even when the new transport finds no camera; requests then fail in
    // UVCXU.
    m_enabled = enable;
    if (enable) {
        if (!m_channel) {
            Log::printf("new UVCXU\n");
            m_channel = std::make_unique<UVCXU>();
            Log::printf("new UVCXU End\n");
        } else {
            Log::printf("UVCXU exist\n");
        }
    } else if (m_channel) {
        Log::printf("~UVCXU\n");
        // Destroying the transport releases the device.
        m_channel.reset();
        Log::printf("~UVCXU End\n");
    } else {
        Log::printf("UVCXU null\n");
    }
}

bool UVCXUCommand::checkUVCDeviceExist()
{
    const bool exists = findUvcCamera(-1, AppConfig::instance().deviceName);
    Log::printf("\n*******checkUVCDeviceExist******* %d\n", exists ? 1 : 0);
    return exists;
}

bool UVCXUCommand::haveDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // No transport, after a disable, counts as no device.
    const bool found = m_channel && m_channel->isDeviceFounded();
    Log::printf("\n*******haveDevice******* %d\n", found ? 1 : 0);
    return found;
}

bool UVCXUCommand::sendRequestDirectly(XuRequest &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Log::printf("sendRequestDirectly: %d \n", m_enabled ? 1 : 0);
    // While disabled, nothing reaches the device and the result is false.
    if (!m_enabled) {
        Log::printf("not connected\n");
        return false;
    }
    return m_channel->sendRequest(request);
}

uint8_t UVCXUCommand::readByte(uint32_t selector)
{
    uint8_t reply = 0;
    XuRequest request = makeRequest(selector, ReadFlags, 1, &reply);
    // This line runs before the request, so it always shows 0.
    Log::printf("Data %d, %d \n", reply, reply);
    // The result is dropped: a failed read returns 0, which cannot be told apart from a reply of
    // 0.
    sendRequestDirectly(request);
    return reply;
}

bool UVCXUCommand::writeByte(uint32_t selector, int value)
{
    // Only the low byte is sent: 300 becomes 44 and -1 becomes 255.
    uint8_t payload = static_cast<uint8_t>(value);
    XuRequest request = makeRequest(selector, WriteFlags, 1, &payload);
    Log::printf("Data %d, %d \n", value, value);
    return sendRequestDirectly(request);
}

int UVCXUCommand::getHdr()
{
    return readByte(HdrSelector);
}

int UVCXUCommand::getAutoFrame()
{
    return readByte(AutoFrameSelector);
}

int UVCXUCommand::getTrackingActive()
{
    return readByte(TrackingActiveSelector);
}

int UVCXUCommand::getLcd()
{
    return readByte(LcdSelector);
}

int UVCXUCommand::getAutoFrameZoomLevel()
{
    return readByte(AutoFrameZoomLevelSelector);
}

int UVCXUCommand::getAutoFrameSensitive()
{
    // The reply is a signed byte: 0xFF reads as -1.
    return static_cast<int8_t>(readByte(AutoFrameSensitiveSelector));
}

uint16_t UVCXUCommand::getCameraSatatus()
{
    uint8_t reply = 0;
    XuRequest request = makeRequest(CameraStatusSelector, ReadFlags, 1, &reply);
    const bool res = sendRequestDirectly(request);
    // 0xFFFF marks a failure, since a one-byte reply is at most 255.
    const uint16_t status = res ? reply : 0xFFFF;
    Log::printf("getCameraSatatus res: %d, %d \n", res ? 1 : 0, status);
    return status;
}

bool UVCXUCommand::getSerialNumber(char (&buffer)[TextSize])
{
    XuRequest request = makeRequest(SerialNumberSelector, ReadFlags, TextSize, buffer);
    // Both logs run before the request, so they show the buffer's previous contents.
    logFieldText(buffer, TextSize);
    logHexDump(buffer, TextSize);
    return sendRequestDirectly(request);
}

bool UVCXUCommand::getFwVersion(char (&buffer)[TextSize])
{
    XuRequest request = makeRequest(FwVersionSelector, ReadFlags, TextSize, buffer);
    logFieldText(buffer, TextSize);
    return sendRequestDirectly(request);
}

bool UVCXUCommand::getCameraInfo(uint8_t (&buffer)[CameraInfoSize])
{
    XuRequest request = makeRequest(CameraInfoSelector, ReadFlags, CameraInfoSize, buffer);
    logFieldText(buffer, CameraInfoSize);
    const bool res = sendRequestDirectly(request);
    // Dumped after the request, so it shows the reply.
    logHexDump(buffer, CameraInfoSize);
    return res;
}

bool UVCXUCommand::setHdr(bool on)
{
    return writeByte(HdrSelector, on ? 1 : 0);
}

bool UVCXUCommand::setAutoFrame(bool on)
{
    return writeByte(AutoFrameSelector, on ? 1 : 0);
}

bool UVCXUCommand::setTrackingActive(bool on)
{
    return writeByte(TrackingActiveSelector, on ? 1 : 0);
}

bool UVCXUCommand::setLcd(bool on)
{
    return writeByte(LcdSelector, on ? 1 : 0);
}

bool UVCXUCommand::setAutoFrameZoomLevel(int level)
{
    return writeByte(AutoFrameZoomLevelSelector, level);
}

bool UVCXUCommand::setAutoFrameSensitive(int sensitivity)
{
    return writeByte(AutoFrameSensitiveSelector, sensitivity);
}

bool UVCXUCommand::setTransferResult(uint8_t result)
{
    Log::printf("setTransferResult %d\n", result);
    // The byte is passed as the device receives it, with no check.
    return writeByte(TransferResultSelector, result);
}

bool UVCXUCommand::setFwUpdateStart(uint8_t start)
{
    Log::printf("setFwUpdateStart %d\n", start);
    return writeByte(FwUpdateStartSelector, start);
}

bool UVCXUCommand::resetToDefault()
{
    return writeByte(ResetSelector, 1);
}

bool UVCXUCommand::setStorageMode(uint8_t mode, uint32_t value)
{
    // The value goes least significant byte first: 0x12345678 is sent as 78 56 34 12 after the
    // mode.
    uint8_t payload[StorageModeSize]
        = {mode, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    XuRequest request = makeRequest(StorageModeSelector, WriteFlags, StorageModeSize, payload);
    Log::printf("setStorageMode %d, %d, %d \n", mode, static_cast<int>(value), StorageModeSelector);
    Log::printf("%x %x %x %x %x\n", payload[0], payload[1], payload[2], payload[3], payload[4]);
    logHexDump(payload, StorageModeSize);
    return sendRequestDirectly(request);
}

bool UVCXUCommand::setFwHash(const char (&digest)[FwHashSize])
{
    uint8_t payload[FwHashSize];
    // The copy gives the request writable bytes, since the digest parameter is const.
    std::memcpy(payload, digest, sizeof payload);
    XuRequest request = makeRequest(FwHashSelector, WriteFlags, FwHashSize, payload);
    logFieldText(digest, FwHashSize);
    // Only the first 60 bytes of the payload are dumped.
    logHexDump(payload, HashDumpSize);
    return sendRequestDirectly(request);
}
