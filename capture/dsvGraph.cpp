// Opening a slot's capture graph and stream, device events, stopping, closing and releasing, and
// reading the slot's one-frame store.
#include "capture/dsv.h"

#include "app/Log.h"
#include "capture/DeviceMatch.h"
#include "capture/dsv_SampleGrabberCB.h"
#include "platform/CaptureBackend.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureGraph.h"
#include "platform/CaptureStatus.h"
#include "platform/Clock.h"
#include "platform/MediaControl.h"
#include "platform/MediaEvent.h"
#include "platform/MediaSubtype.h"
#include "platform/Platform.h"
#include "platform/PropertyControl.h"
#include "platform/SampleGrabber.h"
#include "platform/StreamConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Number of attempts dsv_OpenStream makes. Only a failed run, a start-up timeout or a missing
// first frame earns another attempt. dsv_OpenControl logs this number too, but it never retries.
constexpr int streamOpenAttempts = 3;
// Used twice per attempt, in milliseconds: once as the limit on the start-up completion wait, and
// once as the limit on the first-frame wait. One attempt can therefore spend about 30 s waiting.
constexpr uint32_t startUpWaitMs = 15000;
// How long DSV_Stop waits for the graph to report completion after stopping it, in milliseconds.
constexpr uint32_t stopWaitMs = 3000;
// The first-frame wait looks at the store this often; on the virtual clock each look moves time.
constexpr uint32_t firstFramePollMs = 1;
// The supported table holds VideoProcAmp properties at entries 0 to 9 and CameraControl properties
// at entries 10 to 16, 17 entries in all.
constexpr int imagePropertyCount = 10;
constexpr int cameraPropertyCount = 7;
// Mode value passed to setCallback along with the slot's callback object.
constexpr int bufferCallback = 1;

// The unsigned cast turns a negative slot into a huge value, so one compare rejects both negative
// slots and slots at or beyond DSV_MAX_DEVICES; for example, -1 becomes 4294967295.
bool validSlot(int slot)
{
    return static_cast<unsigned>(slot) < DSV_MAX_DEVICES;
}

bool slotOpen(int slot)
{
    return validSlot(slot) && dsv_State().devices[slot].active != 0;
}

bool anySlotOpen()
{
    const dsv_Library &library = dsv_State();
    return std::any_of(std::begin(library.devices), std::end(library.devices),
        [](const dsv_Device &device) { return device.active != 0; });
}

// snprintf truncates anything past 31 characters; for example, "Grabber %d" with slot 2 gives
// "Grabber 2".
std::string numbered(const char *format, int slot)
{
    char name[32];
    std::snprintf(name, sizeof name, format, slot);
    return name;
}

// One entry per property: whether its range can be read.
void fillSupportTable(dsv_Device &device)
{
    const struct
    {
        PropertyFamily family;
        int first;
        int count;
    } families[] = {{PropertyFamily::VideoProcAmp, 0, imagePropertyCount},
        {PropertyFamily::CameraControl, imagePropertyCount, cameraPropertyCount}};
    for (const auto &family : families) {
        std::shared_ptr<PropertyControl> control;
        // If a family's control cannot be obtained, every entry of that family is set to 0 without
        // asking for ranges.
        const bool available
            = device.captureFilter->propertyControl(family.family, control) == CaptureStatus::Ok
            && control;
        for (int property = 0; property < family.count; ++property) {
            PropertyRange range;
            // getRange takes the index within the family, while the table index is offset by
            // family.first; for example, CameraControl property 3 is stored at entry 13.
            device.supported[family.first + property]
                = available && control->getRange(property, range) == CaptureStatus::Ok ? 1 : 0;
        }
    }
}

// Builds the slot's graph step by step and returns the code of the first step that fails. Whatever
// was already built stays on the device, and dsv_OpenControl releases it.
int openControl(int slot, dsv_Device &device)
{
    dsv_Library &library = dsv_State();
    CaptureBackend *backend = Platform::captureBackend();
    if (!backend || backend->createGraph(device.graph) != CaptureStatus::Ok || !device.graph)
        return DSV_OPEN_NO_GRAPH;

    DeviceMatch match;
    // Any non-zero code from the match is returned unchanged, before the device count is touched.
    if (const int code
        = matchCaptureDevice(device.nameFilter, device.requestedDeviceIndex, true, match))
        return code;
    // A null match.device falls through, so the qualifying count is still recorded even when no
    // device matched.
    if (match.device) {
        if (device.graph->addCaptureFilter(match.device, numbered("Video Capture %d", slot))
            != CaptureStatus::Ok)
            return DSV_OPEN_ADD_CAPTURE_FILTER;
        device.captureFilter = match.device;
        device.deviceNumber = match.number;
        std::snprintf(
            device.friendlyName, sizeof device.friendlyName, "%s", match.friendlyName.c_str());
        // Only numbers within the slot range are marked. dsv_ReleaseAll clears the same entry
        // through deviceNumber.
        if (validSlot(match.number))
            library.deviceInUse[match.number] = true;
    }
    // -1 means the count is unknown. Only an open made while it is unknown records the qualifying
    // count; later opens keep the stored value.
    if (library.deviceCount == -1)
        library.deviceCount = match.qualifying;
    if (library.deviceCount == 0) {
        // Only the last close makes the count unknown again; with no slot open there will be
        // none, and every later open would end here even with the camera back.
        if (!anySlotOpen())
            library.deviceCount = -1;
        return DSV_OPEN_NO_CAPTURE_DEVICE;
    }
    // Reached when devices exist but none matched the filter or index.
    if (!match.device)
        return DSV_OPEN_NO_MATCH;

    if (device.graph->attachCaptureBuilder() != CaptureStatus::Ok)
        return DSV_OPEN_CAPTURE_BUILDER;
    // Direction 1 picks the output pin whose position among output pins equals the library's
    // pinId.
    const int capturePin = dsv_GetPin(*device.captureFilter, 1);
    if (device.graph->addGrabber(numbered("Grabber %d", slot)) != CaptureStatus::Ok)
        return DSV_OPEN_ADD_GRABBER;
    if (device.graph->connectGrabber(capturePin) != CaptureStatus::Ok)
        return DSV_OPEN_CONNECT_GRABBER;
    // Filled last, after the grabber is connected, so the table is written only on a full success.
    fillSupportTable(device);
    return DSV_OPEN_OK;
}

// One attempt at starting the stream on a graph built by openControl. It returns DSV_OPEN_OK only
// after the callback has stored at least one frame.
int openStreamAttempt(int slot, dsv_Device &device)
{
    dsv_Library &library = dsv_State();
    std::shared_ptr<StreamConfig> config;
    // A slot whose control open failed has no capture filter, and so no pin.
    const int capturePin = device.captureFilter ? dsv_GetPin(*device.captureFilter, 1) : -1;
    if (capturePin < 0
        || device.captureFilter->streamConfig(capturePin, config) != CaptureStatus::Ok || !config)
        return DSV_OPEN_NO_STREAM_CONFIG;
    VideoFormat format;
    config->getFormat(format);

    {
        // A graph left running by an earlier attempt may be delivering: the frame path reads
        // these fields under the same mutex.
        std::lock_guard<std::mutex> lock(device.mutex);
        if (device.width == 0)
            device.width = library.defaultWidth;
        if (device.height == 0)
            device.height = library.defaultHeight;
        if (device.frameRate == 0.0)
            device.frameRate = library.defaultFrameRate;
        // A subtype already held by the slot, for example from an earlier attempt, overrides the
        // pin's current one. Otherwise the pin's subtype becomes the native subtype.
        if (device.nativeSubtype != GUID_NULL)
            format.subtype = device.nativeSubtype;
        device.nativeSubtype = format.subtype;
    }
    library.defaultWidth = device.width;
    library.defaultHeight = device.height;
    library.defaultFrameRate = device.frameRate;
    format.width = device.width;
    format.height = device.height;
    // The frame interval is in 100-ns units, rounded to nearest; for example, 30 fps gives
    // floor(333333.33 + 0.5) = 333333.
    format.frameInterval = static_cast<int64_t>(std::floor(10000000.0 / device.frameRate + 0.5));
    dsv_FormatName(device.outputSubtype, device.outputSubtypeName, sizeof device.outputSubtypeName);
    dsv_FormatName(device.nativeSubtype, device.nativeSubtypeName, sizeof device.nativeSubtypeName);

    if (config->setFormat(format) != CaptureStatus::Ok)
        return DSV_OPEN_SET_FORMAT;
    config.reset();

    if (device.graph->sampleGrabber(device.sampleGrabber) != CaptureStatus::Ok
        || !device.sampleGrabber)
        return DSV_OPEN_NO_SAMPLE_GRABBER;
    SampleGrabber &grabber = *device.sampleGrabber;
    if (grabber.setMediaType(device.outputSubtype) != CaptureStatus::Ok)
        return DSV_OPEN_SET_MEDIA_TYPE;
    if (grabber.setBufferSamples(false) != CaptureStatus::Ok)
        return DSV_OPEN_SET_BUFFER_SAMPLES;
    if (grabber.setOneShot(false) != CaptureStatus::Ok)
        return DSV_OPEN_SET_ONE_SHOT;

    {
        std::lock_guard<std::mutex> lock(device.mutex);
        // The store holds exactly width × height × 4 bytes; 640×480 gives 1228800. The callback
        // drops any sample that is larger.
        device.frameStore.assign(
            static_cast<size_t>(device.width) * static_cast<size_t>(device.height) * 4, 0);
        // One callback object per slot for all attempts: a graph still running from an earlier
        // attempt keeps calling the same one.
        if (device.callback)
            device.callback->reset();
        else
            device.callback = std::make_unique<dsv_SampleGrabberCB>(slot);
        // Zeroing these means the first-frame wait sees only frames from this attempt, and
        // dsv_NewFrameCount starts again from 0.
        device.frameSize = 0;
        device.framesReceived = 0;
        device.frameNumberConsumed = 0;
        device.storedFrameNumber = 0;
        device.storedSampleTime = 0.0;
    }
    if (grabber.setCallback(device.callback.get(), bufferCallback) != CaptureStatus::Ok)
        return DSV_OPEN_SET_CALLBACK;

    if (device.graph->mediaEvent(device.mediaEvent) != CaptureStatus::Ok || !device.mediaEvent)
        return DSV_OPEN_NO_MEDIA_EVENT;
    if (device.graph->mediaControl(device.mediaControl) != CaptureStatus::Ok
        || !device.mediaControl)
        return DSV_OPEN_NO_MEDIA_CONTROL;
    // The control is released straight after run. DSV_Stop asks the graph for a fresh one.
    const int32_t run = device.mediaControl->run();
    device.mediaControl.reset();
    if (run != CaptureStatus::Ok)
        return DSV_OPEN_RUN;

    long eventCode = 0;
    const int32_t completion = device.mediaEvent->waitForCompletion(startUpWaitMs, eventCode);
    dsv_hr = completion;
    Log::printf("dsv_OpenStream dsv_hr:%x, evCode: %d\n", static_cast<unsigned>(completion),
        static_cast<int>(eventCode));
    // Only Abort counts as a timeout. Any other result, including an error, moves on to the
    // first-frame wait.
    if (completion == CaptureStatus::Abort)
        return DSV_OPEN_START_TIMED_OUT;

    Clock &clock = Platform::clock();
    // Unsigned tick subtraction stays correct across wraparound; for example, a start of
    // 0xFFFFFFF0 and a now of 0x10 gives 0x20, which is 32 ms.
    const uint32_t start = clock.tickCount();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(device.mutex);
            if (device.frameSize != 0)
                return DSV_OPEN_OK;
        }
        if (clock.tickCount() - start > startUpWaitMs)
            return DSV_OPEN_NO_FRAME;
        clock.sleep(firstFramePollMs);
    }
}

} // namespace

// Returns an index into the filter's pin list, or -1 when the pins cannot be listed, when no pin
// fits, or when direction is neither 0 nor 1. For example, with pins [In, Out, Out] and pinId 1,
// direction 1 returns 2.
int dsv_GetPin(CaptureDevice &filter, int direction)
{
    std::vector<PinDirection> pins;
    if (filter.pins(pins) != CaptureStatus::Ok)
        return -1;
    int outputs = 0;
    for (size_t pin = 0; pin < pins.size(); ++pin) {
        if (direction == 0 && pins[pin] == PinDirection::Input)
            return static_cast<int>(pin);
        if (direction == 1 && pins[pin] == PinDirection::Output && outputs++ == dsv_State().pinId)
            return static_cast<int>(pin);
    }
    return -1;
}

void dsv_OpenControl(int slot)
{
    if (!validSlot(slot))
        return;
    dsv_Device &device = dsv_State().devices[slot];
    // Cleared before the open, so that releasing after an early failure frees no deviceInUse entry
    // this slot never claimed.
    device.deviceNumber = -1;
    const int code = openControl(slot, device);
    Log::printf("fin error(%d) retry(%d)\n", code, streamOpenAttempts);
    if (code == DSV_OPEN_OK)
        device.active = 1;
    else
        dsv_ReleaseAll(slot);
    device.lastError = code;
    if (code != DSV_OPEN_OK)
        Log::printf("uvc control open fail! error(%d) \n", code);
    else
        Log::printf("uvc control open success! \n");
}

void dsv_OpenStream(int slot)
{
    if (!validSlot(slot))
        return;
    dsv_Device &device = dsv_State().devices[slot];
    int attemptsLeft = streamOpenAttempts;
    int code;
    for (;;) {
        code = openStreamAttempt(slot, device);
        Log::printf("fin error(%d) retry(%d)\n", code, attemptsLeft);
        if (code == DSV_OPEN_OK) {
            device.active = 1;
            break;
        }
        const bool retryable
            = code == DSV_OPEN_RUN || code == DSV_OPEN_START_TIMED_OUT || code == DSV_OPEN_NO_FRAME;
        // Starting from 3, the counter reaches 0 after the third retryable failure, so at most
        // three attempts are made.
        if (!retryable || --attemptsLeft <= 0)
            break;
    }
    // After a final failure the slot stays active with its graph; its close releases them. The
    // slot's mutex is not a handle here, so that close neither waits on nor frees a closed one.
    device.lastError = code;
    if (code != DSV_OPEN_OK)
        Log::printf("uvc stream open fail! error(%d) \n", code);
    else
        Log::printf("uvc stream open success! \n");
}

// Reads pending events without waiting and returns 1 at the first device-lost event. Events read
// before it are discarded; any after it stay queued for the next call.
int DSV_GetEvent(int slot)
{
    if (!slotOpen(slot))
        return 0;
    dsv_Device &device = dsv_State().devices[slot];
    if (!device.mediaEvent)
        return 0;
    for (;;) {
        long eventCode = 0;
        if (device.mediaEvent->getEvent(eventCode, 0) != CaptureStatus::Ok || eventCode == 0)
            return 0;
        if (eventCode == EC_DEVICE_LOST)
            return 1;
    }
}

// Stops the graph through a control obtained fresh from it, then waits up to stopWaitMs for
// completion.
int DSV_Stop(int slot)
{
    if (!slotOpen(slot))
        return DSV_STOP_BAD_SLOT;
    dsv_Device &device = dsv_State().devices[slot];
    std::shared_ptr<MediaControl> control;
    if (!device.graph || device.graph->mediaControl(control) != CaptureStatus::Ok || !control)
        return DSV_STOP_NO_MEDIA_CONTROL;
    control->stop();
    control.reset();
    // A stream open that failed before it had the event service leaves nothing to wait on.
    long eventCode = 0;
    const int32_t completion = device.mediaEvent
        ? device.mediaEvent->waitForCompletion(stopWaitMs, eventCode)
        : CaptureStatus::Ok;
    dsv_hr = completion;
    Log::printf("DSV_Stop dsv_hr:%x, evCode: %d\n", static_cast<unsigned>(completion),
        static_cast<int>(eventCode));
    // Any result other than Abort, including an error, counts as stopped.
    return completion == CaptureStatus::Abort ? DSV_STOP_TIMED_OUT : DSV_STOP_OK;
}

int DSV_Close(int slot)
{
    Log::printf("DSV_Close num: %d\n", slot);
    if (!slotOpen(slot))
        return DSV_CLOSE_BAD_SLOT;
    // If the stop fails, the slot stays open with its graph and close can be called again.
    if (DSV_Stop(slot) != DSV_STOP_OK)
        return DSV_CLOSE_STOP_FAILED;
    dsv_Library &library = dsv_State();
    dsv_ReleaseAll(slot);
    library.devices[slot].active = 0;
    // After the last close, the thread preparation is undone and the device count is forgotten, so
    // the next open counts devices again.
    if (!anySlotOpen()) {
        dsv_UnprepareThread();
        library.deviceCount = -1;
    }
    return DSV_CLOSE_OK;
}

// Frees every graph object of the slot and its claim on a device number. It leaves the active flag
// alone, so callers clear it themselves.
void dsv_ReleaseAll(int slot)
{
    if (!validSlot(slot))
        return;
    dsv_Library &library = dsv_State();
    dsv_Device &device = library.devices[slot];
    if (validSlot(device.deviceNumber))
        library.deviceInUse[device.deviceNumber] = false;
    device.mediaEvent.reset();
    device.mediaControl.reset();
    device.sampleGrabber.reset();
    device.captureFilter.reset();
    // The graph goes before the store and the callback: its streaming thread has ended by then.
    device.graph.reset();
    {
        std::lock_guard<std::mutex> lock(device.mutex);
        // Swapping with an empty vector frees the capacity as well, which clear() would keep.
        std::vector<uint8_t>().swap(device.frameStore);
    }
    device.callback.reset();
}

// Copies at most capacity bytes of the stored frame and returns the number copied. The stored
// frame is marked consumed even when it is cut short or empty; for example, a 1228800-byte frame
// with capacity 1000000 copies 1000000 bytes.
int dsv_ReadFrame(int slot, uint8_t *dest, size_t capacity)
{
    if (!slotOpen(slot))
        return 0;
    dsv_Device &device = dsv_State().devices[slot];
    std::lock_guard<std::mutex> lock(device.mutex);
    // The max with 0 keeps a negative frameSize from turning into a huge unsigned size.
    const size_t size = std::min(static_cast<size_t>(std::max(device.frameSize, 0)), capacity);
    if (size > 0)
        std::memcpy(dest, device.frameStore.data(), size);
    device.frameNumberConsumed = device.storedFrameNumber;
    return static_cast<int>(size);
}

// Counts frames stored since the last read. The store keeps only the newest frame, so a count of 3
// (stored 7, consumed 4) still means one readable frame.
int dsv_NewFrameCount(int slot)
{
    if (!slotOpen(slot))
        return 0;
    dsv_Device &device = dsv_State().devices[slot];
    std::lock_guard<std::mutex> lock(device.mutex);
    return device.storedFrameNumber - device.frameNumberConsumed;
}

// A slot whose close fails is released directly, so every slot ends up reset whatever state it was
// in.
void dsv_ResetForTests()
{
    dsv_Library &library = dsv_State();
    for (int slot = 0; slot < DSV_MAX_DEVICES; ++slot) {
        if (library.devices[slot].active && DSV_Close(slot) != DSV_CLOSE_OK)
            dsv_ReleaseAll(slot);
        library.devices[slot].reset();
    }
    // What a failed open left behind, as the last close would have undone it.
    dsv_UnprepareThread();
    library.deviceCount = -1;
    for (std::atomic<bool> &inUse : library.deviceInUse)
        inUse = false;
    library.pinId = 0;
    library.defaultWidth = 640;
    library.defaultHeight = 480;
    library.defaultFrameRate = 30.0;
    library.currentCatalogue.reset();
    dsv_hr = 0;
}
