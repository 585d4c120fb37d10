// The capture library: a process-wide table of ten device slots over the platform's capture
// backend. Finding the camera and listing its formats, opening a slot's capture graph and
// stream, delivering frames into the slot's one-frame store, device events, stopping and
// closing, and the standard controls. Every failure is a result code; the log lines are fixed.
#pragma once

#include "app/ResolutionList.h"
#include "platform/Guid.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CaptureDevice;
class CaptureGraph;
class MediaControl;
class MediaEvent;
class SampleGrabber;
class dsv_SampleGrabberCB;

inline constexpr int DSV_MAX_DEVICES = 10;
inline constexpr int DSV_MAX_PINS = 10;
inline constexpr int DSV_MAX_FORMATS = 100;
inline constexpr int DSV_NAME_SIZE = 80;
inline constexpr int DSV_FRIENDLY_NAME_SIZE = 256;
inline constexpr int DSV_PROPERTY_COUNT = 17;

// Standard-control property identifiers: 0..9 image properties, 10..16 camera properties.
enum {
    DSV_BRIGHTNESS = 0,
    DSV_CONTRAST = 1,
    DSV_HUE = 2,
    DSV_SATURATION = 3,
    DSV_SHARPNESS = 4,
    DSV_GAMMA = 5,
    DSV_COLORENABLE = 6,
    DSV_WHITEBALANCE = 7,
    DSV_BACKLIGHTCOMPENSATION = 8,
    DSV_GAIN = 9,
    DSV_PAN = 10,
    DSV_TILT = 11,
    DSV_ROLL = 12,
    DSV_ZOOM = 13,
    DSV_EXPOSURE = 14,
    DSV_IRIS = 15,
    DSV_FOCUS = 16
};

// Results of dsv_EnumFormats (and so of the listings built on it).
enum dsv_ListResult : int32_t {
    DSV_LIST_OK = 0,
    DSV_LIST_NO_DEVICE_LIST = 4, // the system device enumerator could not be created
    DSV_LIST_NO_VIDEO_INPUTS = 5, // no video-input class enumerator, or an empty category
    DSV_LIST_NO_DISPLAY_NAME = 6, // a device's display name could not be read
    DSV_LIST_NO_MATCH = 9, // no qualifying device matched
    DSV_LIST_NO_PINS = 10, // the matched device's pins could not be enumerated
    DSV_LIST_NO_STREAM_CONFIG = 11, // an output pin has no stream configuration
    DSV_LIST_NO_CAPABILITY_COUNT = 12, // the number of capabilities could not be read
    DSV_LIST_NO_VIDEO_CONTROL = 13, // the capture filter has no frame-rate control
};

// Codes the slot open (dsv_OpenControl) and the stream open (dsv_OpenStream) leave in the slot's
// last error. Only the last three are retried.
enum dsv_OpenResult : int32_t {
    DSV_OPEN_OK = 0,
    DSV_OPEN_NO_GRAPH = 3,
    DSV_OPEN_NO_DEVICE_LIST = 4,
    DSV_OPEN_NO_VIDEO_INPUTS = 5,
    DSV_OPEN_NO_DISPLAY_NAME = 6,
    DSV_OPEN_ADD_CAPTURE_FILTER = 7,
    DSV_OPEN_NO_CAPTURE_DEVICE = 8, // no qualifying capture device at all
    DSV_OPEN_NO_MATCH = 9,
    DSV_OPEN_CAPTURE_BUILDER = 10,
    DSV_OPEN_NO_STREAM_CONFIG = 11,
    DSV_OPEN_SET_FORMAT = 12,
    DSV_OPEN_NO_SAMPLE_GRABBER = 13,
    DSV_OPEN_SET_MEDIA_TYPE = 14,
    DSV_OPEN_ADD_GRABBER = 15,
    DSV_OPEN_CONNECT_GRABBER = 16,
    DSV_OPEN_SET_BUFFER_SAMPLES = 17,
    DSV_OPEN_SET_ONE_SHOT = 18,
    DSV_OPEN_SET_CALLBACK = 19,
    DSV_OPEN_NO_MEDIA_EVENT = 20,
    DSV_OPEN_NO_MEDIA_CONTROL = 21,
    DSV_OPEN_RUN = 22,
    DSV_OPEN_START_TIMED_OUT = 23, // the wait for completion after running timed out
    DSV_OPEN_NO_FRAME = 24, // no frame within the start-up wait
};

// Results of DSV_Stop.
enum dsv_StopResult : int32_t {
    DSV_STOP_OK = 0,
    DSV_STOP_BAD_SLOT = 1, // above 9, or not open
    DSV_STOP_NO_MEDIA_CONTROL = 2,
    DSV_STOP_TIMED_OUT = 3,
};

// Results of DSV_Close.
enum dsv_CloseResult : int32_t {
    DSV_CLOSE_OK = 0,
    DSV_CLOSE_BAD_SLOT = 1, // above 9, or not open
    DSV_CLOSE_STOP_FAILED = 2, // the slot stays open with its graph
};

// Operations of dsv_propfunc.
enum dsv_PropOperation : int {
    DSV_PROP_RESET_TO_DEFAULT = 0,
    DSV_PROP_SET_MANUAL_VALUE = 1,
    DSV_PROP_GET = 2,
    DSV_PROP_SWITCH_TO_MANUAL = 3,
    DSV_PROP_SWITCH_TO_AUTO = 4,
    DSV_PROP_GET_FLAGS = 5, // returns the flags word instead of DSV_PROP_OK
};

// Operations of dsv_propKSfunc.
enum dsv_KsOperation : int {
    DSV_KS_SET = 1,
    DSV_KS_GET = 2,
};

// Results of dsv_propfunc and dsv_propKSfunc.
enum dsv_PropResult : int {
    DSV_PROP_OK = 0,
    DSV_PROP_BAD_DEVICE = 1, // above 9, or the slot is not open
    DSV_PROP_BAD_PROPERTY = 2, // outside 0..16
    DSV_PROP_UNSUPPORTED = 3, // its range could not be read when the slot was opened
    DSV_PROP_NO_RANGE = 4, // the range query failed; for the raw record: it cannot be set
    DSV_PROP_FAILED = 5, // the get or set itself failed
};

// Upper-case names of the 17 properties, in identifier order.
extern const char *const dsv_PropertyNames[DSV_PROPERTY_COUNT];

// One listed format at one frame rate.
struct dsv_FormatEntry
{
    int32_t width;
    int32_t height;
    int32_t bitCount;
    int32_t reserved;
    int64_t frameInterval; // the format's default interval, 100-ns units
    double frameRate; // of this entry's listed interval
    Guid subtype;
    char name[DSV_NAME_SIZE];
};

struct dsv_PinFormats
{
    dsv_FormatEntry entries[DSV_MAX_FORMATS];
    int32_t entryCount;
};

struct dsv_FormatCatalogue
{
    int32_t deviceIndex; // in: position to match without a filter; out: position matched
    const char *nameFilter; // may be null
    dsv_PinFormats pins[DSV_MAX_PINS]; // output pins only, in pin order
    int32_t pinCount;
};

// One device slot.
struct dsv_Device
{
    int32_t width = 0; // 0: the library default
    int32_t height = 0;
    double frameRate = 0.0; // 0.0: the library default
    int32_t requestedDeviceIndex = 0; // -1: the first qualifying device
    int32_t deviceNumber = 0;
    const char *nameFilter = nullptr;
    char friendlyName[DSV_FRIENDLY_NAME_SIZE] = {};
    Guid outputSubtype; // MEDIASUBTYPE_RGB32, or GUID_NULL for the device's own format
    char outputSubtypeName[DSV_NAME_SIZE] = {};
    Guid nativeSubtype; // GUID_NULL keeps the pin's own
    char nativeSubtypeName[DSV_NAME_SIZE] = {};
    // Read by the settings worker and the GUI thread while the opening thread sets it.
    std::atomic<int32_t> active {0};
    int32_t lastError = 0;

    // The one-frame store and its counters: guarded by mutex.
    std::vector<uint8_t> frameStore;
    int32_t frameSize = 0;
    int32_t framesReceived = 0;
    int32_t storedFrameNumber = 0;
    double storedSampleTime = 0.0;
    int32_t frameNumberConsumed = 0;

    int32_t supported[DSV_PROPERTY_COUNT] = {};

    // Graph objects, held from the open until the slot is released.
    std::shared_ptr<CaptureGraph> graph;
    std::shared_ptr<CaptureDevice> captureFilter;
    std::shared_ptr<SampleGrabber> sampleGrabber;
    std::shared_ptr<MediaEvent> mediaEvent;
    std::shared_ptr<MediaControl> mediaControl;

    // Lives as long as the table, so a slot whose stream open failed can still be closed.
    std::mutex mutex;
    // Made by the first stream-open attempt and kept for the retries, which a graph left running
    // by an earlier attempt still calls; the release destroys it only after the graph, whose
    // streaming thread calls it, is gone.
    std::unique_ptr<dsv_SampleGrabberCB> callback;

    // Back to a fresh slot (the table's zeroing); only while no graph runs on it.
    void reset();
};

// Process-wide library state beside the table. The opens, stop and close run on one thread at a
// time; the listing may also run from other threads, so what it shares is atomic. Whether the
// library prepared a thread for capture calls is the thread's own (dsv_ThreadPrepared).
struct dsv_Library
{
    dsv_Device devices[DSV_MAX_DEVICES];
    std::atomic<int32_t> deviceCount {-1}; // -1 while unknown
    std::atomic<bool> deviceInUse[DSV_MAX_DEVICES] = {};
    int32_t pinId = 0; // output pin of the stream being opened
    int32_t defaultWidth = 640;
    int32_t defaultHeight = 480;
    double defaultFrameRate = 30.0;
    std::unique_ptr<dsv_FormatCatalogue> currentCatalogue;
};

// The one library state of the process, created on first use and never destroyed.
dsv_Library &dsv_State();

// The last status of a platform call.
extern std::atomic<int32_t> dsv_hr;

// Tests, between two cases, with no other thread in the library: closes every slot (releasing
// what a failed close leaves) and puts the process-wide state back as a fresh process has it.
void dsv_ResetForTests();

// Opening thread. Prepares the thread and, while the device count is unknown, clears the table.
void dsv_Init();
// Calling thread. Whether the library has prepared this thread for capture calls and not yet
// undone it. A preparation belongs to its thread, so a listing on one thread never takes
// another's away.
bool dsv_ThreadPrepared();
// Calling thread. Undoes the library's preparation of this thread, if it made one.
void dsv_UnprepareThread();

// Opening thread. Logs the listing's start, makes a new current catalogue for index and name
// and lists the device into it; returns the lister's code.
int dsv_ListIntoCurrentCatalogue(int index, const char *name);
// The log lines of one listed pin's entries.
void dsv_LogPin(int pin, const dsv_PinFormats &formats);
void dsv_LogFormatEntry(int position, const dsv_FormatEntry &entry);

// Any thread, one listing at a time per catalogue. Fills catalogue (zero-filled, device index
// and filter set) from the matching device; a dsv_ListResult.
int dsv_EnumFormats(dsv_FormatCatalogue *catalogue);

// The subtype's name into dest: 0 for the eight known subtypes, 1 for a hexadecimal name.
int dsv_FormatName(const Guid &subtype, char *dest, size_t size);

// Any thread. Whether the device was found and listed without error.
bool findUvcCamera(int index, const char *name);

// Opening thread. Lists the device into a new current catalogue, appends its MJPG and H264
// entries to list and returns the position of the default entry, or -1.
int GetMjpgHD(const char *name, std::vector<RESOLUTION_LIST> &list);

// Opening thread. Open the slot's device, then its stream; a dsv_OpenResult is left in the
// slot's last error.
void dsv_OpenControl(int slot);
void dsv_OpenStream(int slot);

// The pin of filter: the first input pin (direction 0), or the output pin whose position among
// the output pins is the library's pin identifier (direction 1). -1 when there is none.
int dsv_GetPin(CaptureDevice &filter, int direction);

// GUI thread. 1 when the slot's device has been lost, else 0.
int DSV_GetEvent(int slot);

// Caller thread of the opens. A dsv_StopResult.
int DSV_Stop(int slot);
// Caller thread of the opens. A dsv_CloseResult.
int DSV_Close(int slot);
// Caller thread of the opens. Releases everything the slot holds.
void dsv_ReleaseAll(int slot);

// GUI thread, against the streaming thread. Copies the stored frame (at most capacity bytes)
// and marks it consumed; returns the stored frame size, or 0 for a slot that is not open.
int dsv_ReadFrame(int slot, uint8_t *dest, size_t capacity);
// GUI thread. Frames stored since the last read-out.
int dsv_NewFrameCount(int slot);

// Settings worker. Standard controls: a dsv_PropOperation; a dsv_PropResult (the flags word
// for DSV_PROP_GET_FLAGS).
int dsv_propfunc(int operation, int device, int property, double *value, int *flags);
// Settings worker. Image properties by raw record: a dsv_KsOperation; a dsv_PropResult.
int dsv_propKSfunc(int operation, int device, int property, double *value);
