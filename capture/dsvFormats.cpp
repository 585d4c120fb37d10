// The device table's home, library start-up, subtype names, the format catalogue and the list of
// stream modes with its default.
#include "capture/dsv.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "capture/DeviceMatch.h"
#include "capture/dsv_SampleGrabberCB.h"
#include "platform/CaptureBackend.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureStatus.h"
#include "platform/FrameRateControl.h"
#include "platform/MediaSubtype.h"
#include "platform/Platform.h"
#include "platform/StreamConfig.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

// Indexed by property identifier, so the order must follow the enum.
const char *const dsv_PropertyNames[DSV_PROPERTY_COUNT] = {"BRIGHTNESS", "CONTRAST", "HUE",
    "SATURATION", "SHARPNESS", "GAMMA", "COLORENABLE", "WHITEBALANCE", "BACKLIGHTCOMPENSATION",
    "GAIN", "PAN", "TILT", "ROLL", "ZOOM", "EXPOSURE", "IRIS", "FOCUS"};

// Every thread that makes a platform call writes it, so it holds whichever status came last.
std::atomic<int32_t> dsv_hr {0};

namespace {

// The size of a video capability record; other records are not listed.
constexpr int videoCapabilityRecordSize = 128;

// Whether the library prepared this thread for capture calls.
thread_local bool threadPreparedByLibrary = false;

// Prepares the calling thread; true when this call did it.
bool prepareThread(CaptureBackend &backend)
{
    const int32_t status = backend.initializeThread();
    // Stored before the check, so a failed preparation leaves its status in dsv_hr.
    dsv_hr = status;
    if (status != CaptureStatus::Ok)
        return false;
    // Set only on success, so dsv_UnprepareThread undoes only what this library did.
    threadPreparedByLibrary = true;
    return true;
}

void copyName(const char *name, char *dest, size_t size)
{
    if (size == 0)
        return;
    // snprintf truncates to size - 1 characters and always terminates. Size 0 is skipped because
    // nothing could be written.
    std::snprintf(dest, size, "%s", name);
}

// Fills the catalogue from the matched device's output pins.
int listFormats(dsv_FormatCatalogue &catalogue)
{
    DeviceMatch match;
    // A nonzero matching code is returned unchanged as the listing's code.
    if (const int code
        = matchCaptureDevice(catalogue.nameFilter, catalogue.deviceIndex, false, match))
        return code;
    if (!match.device)
        return DSV_LIST_NO_MATCH;
    // The position actually matched replaces the requested one, so -1 becomes the number of the
    // first qualifying device.
    catalogue.deviceIndex = match.number;
    CaptureDevice &device = *match.device;

    std::vector<PinDirection> pins;
    if (device.pins(pins) != CaptureStatus::Ok)
        return DSV_LIST_NO_PINS;
    // Only output pins fill catalogue blocks, so catalogue pin 0 is the first output pin whatever
    // its device position. At most ten are kept; the rest are ignored.
    for (size_t pin = 0; pin < pins.size() && catalogue.pinCount < DSV_MAX_PINS; ++pin) {
        if (pins[pin] != PinDirection::Output)
            continue;
        std::shared_ptr<StreamConfig> config;
        // A failure here ends the listing, and the pins already filled stay counted.
        if (device.streamConfig(static_cast<int>(pin), config) != CaptureStatus::Ok || !config)
            return DSV_LIST_NO_STREAM_CONFIG;
        int count = 0;
        int recordSize = 0;
        if (config->capabilityCount(count, recordSize) != CaptureStatus::Ok)
            return DSV_LIST_NO_CAPABILITY_COUNT;
        std::shared_ptr<FrameRateControl> rates;
        // Looked up again for each output pin.
        if (device.frameRateControl(rates) != CaptureStatus::Ok || !rates) {
            Log::printf("\n\n\nQueryInterface IID_IAMStreamConfig error\n\n\n");
            return DSV_LIST_NO_VIDEO_CONTROL;
        }

        dsv_PinFormats &block = catalogue.pins[catalogue.pinCount];
        int entries = 0;
        // A pin whose records are not 128 bytes still gets a block, with no entries.
        for (int index = 0;
             recordSize == videoCapabilityRecordSize && index < count && entries < DSV_MAX_FORMATS;
             ++index) {
            VideoFormat format;
            // An unreadable capability is skipped rather than ending the listing.
            if (config->capability(index, format) != CaptureStatus::Ok || !format.videoInfo)
                continue;
            std::vector<int64_t> intervals;
            // Its status is ignored; a capability with no intervals adds no entries.
            rates->frameIntervals(
                static_cast<int>(pin), index, format.width, format.height, intervals);
            // One entry per listed interval: a 1920x1080 capability with intervals 333333 and
            // 666666 gives two entries, at about 30 and 15 fps.
            for (const int64_t interval : intervals) {
                if (entries == DSV_MAX_FORMATS)
                    break;
                dsv_FormatEntry &entry = block.entries[entries++];
                entry.width = format.width;
                entry.height = format.height;
                entry.bitCount = format.bitCount;
                entry.reserved = 0;
                // Holds the format's default interval, the same for every entry of the capability.
                entry.frameInterval = format.frameInterval;
                // There are 10,000,000 hundred-nanosecond units per second; an interval of 0 or
                // less gives 0.0.
                entry.frameRate = interval > 0 ? 10000000.0 / static_cast<double>(interval) : 0.0;
                entry.subtype = format.subtype;
                dsv_FormatName(format.subtype, entry.name, sizeof entry.name);
            }
        }
        block.entryCount = entries;
        ++catalogue.pinCount;
    }
    return DSV_LIST_OK;
}

} // namespace

void dsv_Device::reset()
{
    width = 0;
    height = 0;
    frameRate = 0.0;
    requestedDeviceIndex = 0;
    deviceNumber = 0;
    nameFilter = nullptr;
    std::memset(friendlyName, 0, sizeof friendlyName);
    outputSubtype = GUID_NULL;
    std::memset(outputSubtypeName, 0, sizeof outputSubtypeName);
    nativeSubtype = GUID_NULL;
    std::memset(nativeSubtypeName, 0, sizeof nativeSubtypeName);
    active = 0;
    lastError = 0;
    // Swapping with an empty vector frees the store's memory, which clear would keep.
    std::vector<uint8_t>().swap(frameStore);
    frameSize = 0;
    framesReceived = 0;
    storedFrameNumber = 0;
    storedSampleTime = 0.0;
    frameNumberConsumed = 0;
    std::memset(supported, 0, sizeof supported);
    graph.reset();
    captureFilter.reset();
    sampleGrabber.reset();
    mediaEvent.reset();
    mediaControl.reset();
    // Reset last, after the graph objects, as the field's rule requires.
    callback.reset();
}

dsv_Library &dsv_State()
{
    // Never destroyed: a streaming thread still running at exit may touch its slot.
    static dsv_Library *state = new dsv_Library;
    return *state;
}

void dsv_Init()
{
    dsv_Library &library = dsv_State();
    // A thread the library has not prepared is prepared only while the device count is unknown;
    // once the count is known, the call does nothing.
    if (!threadPreparedByLibrary) {
        if (library.deviceCount != -1)
            return;
        if (CaptureBackend *backend = Platform::captureBackend())
            prepareThread(*backend);
    }
    // Every slot is reset on each call for as long as the count stays -1.
    if (library.deviceCount == -1) {
        for (dsv_Device &device : library.devices)
            device.reset();
    }
}

bool dsv_ThreadPrepared()
{
    return threadPreparedByLibrary;
}

void dsv_UnprepareThread()
{
    if (!threadPreparedByLibrary)
        return;
    if (CaptureBackend *backend = Platform::captureBackend())
        backend->uninitializeThread();
    // Cleared, so a later dsv_EnumFormats on this thread prepares the thread and undoes its own
    // preparation.
    threadPreparedByLibrary = false;
}

int dsv_EnumFormats(dsv_FormatCatalogue *catalogue)
{
    CaptureBackend *backend = Platform::captureBackend();
    // Short-circuits: an already prepared thread, or a missing backend, means no preparation and
    // so nothing to undo.
    const bool preparedHere = !threadPreparedByLibrary && backend && prepareThread(*backend);
    const int code = listFormats(*catalogue);
    // Undoing only its own preparation leaves a thread prepared by dsv_Init still prepared.
    if (preparedHere)
        dsv_UnprepareThread();
    return code;
}

int dsv_FormatName(const Guid &subtype, char *dest, size_t size)
{
    static const struct
    {
        // Holds references to the subtype constants, compared with == one by one in table order.
        const Guid &subtype;
        const char *name;
    } known[] = {{MEDIASUBTYPE_YUY2, "YUY2"}, {MEDIASUBTYPE_MJPG, "MJPG"},
        {MEDIASUBTYPE_H264, "H264"}, {MEDIASUBTYPE_IYUV, "IYUV"}, {MEDIASUBTYPE_RGB24, "RGB24"},
        {MEDIASUBTYPE_RGB32, "RGB32"}, {MEDIASUBTYPE_I420, "I420"},
        {MEDIASUBTYPE_RGB555, "RGB555"}};
    for (const auto &entry : known) {
        if (entry.subtype == subtype) {
            copyName(entry.name, dest, size);
            return 0;
        }
    }
    char name[DSV_NAME_SIZE];
    // An unknown subtype is named by the value of subtypeFirstBits in upper-case hexadecimal.
    std::snprintf(name, sizeof name, "%X", subtypeFirstBits(subtype));
    copyName(name, dest, size);
    return 1;
}

bool findUvcCamera(int index, const char *name)
{
    // Uses a catalogue of its own, so the current catalogue that opens read is left alone.
    auto catalogue = std::make_unique<dsv_FormatCatalogue>();
    catalogue->deviceIndex = index;
    catalogue->nameFilter = name;
    const int code = dsv_EnumFormats(catalogue.get());
    Log::printf("findUvcCamera %d \n", code);
    return code == DSV_LIST_OK;
}

int dsv_ListIntoCurrentCatalogue(int index, const char *name)
{
    if (name)
        Log::printf("uvcCamera initial name(%s)\n", name);
    else
        Log::printf("uvcCamera initial id(%d)\n", index);
    dsv_Library &library = dsv_State();
    // The previous current catalogue is destroyed here.
    library.currentCatalogue = std::make_unique<dsv_FormatCatalogue>();
    library.currentCatalogue->deviceIndex = index;
    library.currentCatalogue->nameFilter = name;
    return dsv_EnumFormats(library.currentCatalogue.get());
}

void dsv_LogPin(int pin, const dsv_PinFormats &formats)
{
    Log::printf("---pin %d---\n", pin);
    for (int position = 0; position < formats.entryCount; ++position)
        dsv_LogFormatEntry(position, formats.entries[position]);
}

void dsv_LogFormatEntry(int position, const dsv_FormatEntry &entry)
{
    Log::printf("%d: %dx%d(%d) %" PRId64 " %f[fps] %s\n", position, entry.width, entry.height,
        entry.bitCount, entry.frameInterval, entry.frameRate, entry.name);
}

int GetMjpgHD(const char *name, std::vector<RESOLUTION_LIST> &list)
{
    // The listing code is ignored. A failed listing leaves as many pins as were filled, possibly
    // none, and with no MJPG entry the result is -1.
    dsv_ListIntoCurrentCatalogue(-1, name);
    const dsv_FormatCatalogue &catalogue = *dsv_State().currentCatalogue;
    const AppConfig &config = AppConfig::instance();
    const int defaultWidth = config.defaultWidth;
    const int defaultHeight = config.defaultHeight;
    const int defaultFps = config.defaultFps;
    // The configured default counts only when both dimensions are nonzero; its fps is then
    // compared even if it is 0.
    const bool configured = defaultWidth != 0 && defaultHeight != 0;

    // The last candidate of each rule wins.
    int configuredChoice = -1;
    int hdChoice = -1;
    int firstMjpg = -1;
    for (int pin = 0; pin < catalogue.pinCount; ++pin) {
        const dsv_PinFormats &formats = catalogue.pins[pin];
        dsv_LogPin(pin, formats);
        for (int position = 0; position < formats.entryCount; ++position) {
            const dsv_FormatEntry &entry = formats.entries[position];
            // Truncated: a 29.97 fps entry counts as 29, so it never matches a 30 fps rule.
            const int fps = static_cast<int>(entry.frameRate);
            const bool mjpg = std::strcmp(entry.name, "MJPG") == 0;
            // Positions are counted within their pin, so entries of different pins can share one.
            if (mjpg || std::strcmp(entry.name, "H264") == 0)
                list.push_back({position, entry.width, entry.height, fps, entry.name});
            if (!mjpg)
                continue;
            if (firstMjpg == -1)
                firstMjpg = position;
            if (entry.width == defaultWidth && entry.height == defaultHeight && fps == defaultFps)
                configuredChoice = position;
            if (entry.width == 1920 && entry.height == 1080 && fps == 30)
                hdChoice = position;
        }
    }

    // A default the camera does not offer would fail every open for good; fall back to the
    // usual one, and then to any MJPG mode, so that the camera still connects.
    int chosen = configured ? configuredChoice : hdChoice;
    // Example: with 1280x720 at 60 configured but not offered, and a 1920x1080 30 fps MJPG entry
    // at position 5, chosen starts at -1 and becomes 5 through the HD rule. Without a configured
    // default, this step is skipped because chosen already came from the HD rule.
    if (chosen == -1 && configured) {
        Log::printf("GetMjpgHD: default %dx%d at %d fps MJPG not offered, trying 1920x1080 at 30\n",
            defaultWidth, defaultHeight, defaultFps);
        chosen = hdChoice;
    }
    // Also reached when nothing is configured and no HD entry exists.
    if (chosen == -1 && firstMjpg != -1) {
        Log::printf(
            "GetMjpgHD: 1920x1080 at 30 fps MJPG not offered, taking the first MJPG entry\n");
        chosen = firstMjpg;
    }
    Log::printf("---GetMjpgHD %d---\n", chosen);
    return chosen;
}
