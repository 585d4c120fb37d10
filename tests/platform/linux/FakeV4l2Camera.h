// Test helper: one scripted UVC camera behind the fake system-call seam, answering as uvcvideo
// does: a capture node and a metadata node, formats with sizes and frame intervals, controls
// with ranges, menus, read-only and inactive states, memory-mapped streaming with frames the
// test hands in, the vendor extension unit's selectors, and unplugging. Every call can be made
// to fail with an error number, and what the camera received is recorded. All state is guarded
// by the owning FakeLinuxSystem's lock.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class FakeLinuxSystem;

class FakeV4l2Camera
{
public:
    struct Identity
    {
        std::string product; // empty: the model profile's device name
        uint16_t vendorId = 0; // 0: the model profile's
        uint16_t productId = 0;
        std::string serial = "ZT51MV24060173";
        std::string port = "1-2";
        int captureNode = 0; // videoN; the metadata node is the next number
        bool usb = true;
        bool metadataNode = true;
        uint8_t vendorUnitId = 6;
        // The sysfs descriptors; empty: the camera's layout with the vendor unit at
        // vendorUnitId.
        std::vector<uint8_t> descriptors;
    };

    struct FrameSize
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<v4l2_fract> intervals;
        bool intervalRange = false; // the first two intervals are a range's ends
    };
    struct Format
    {
        uint32_t pixelFormat = 0;
        std::vector<FrameSize> sizes;
    };

    struct Control
    {
        uint32_t type = V4L2_CTRL_TYPE_INTEGER;
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t step = 1;
        int32_t defaultValue = 0;
        int32_t value = 0;
        uint32_t flags = 0;
        uint32_t menuEntries = 0; // menus: bit i set when entry i is offered
        // A control that only takes writes while its auto control is manual.
        uint32_t autoControl = 0;
    };

    struct XuSelector
    {
        uint16_t length = 0;
        bool readable = false;
        bool writable = false;
        std::vector<uint8_t> value;
    };
    struct XuQuery
    {
        uint8_t unit = 0;
        uint8_t selector = 0;
        uint8_t query = 0;
        uint16_t size = 0;
        std::vector<uint8_t> bytes; // sent (SET_CUR) or answered
        int error = 0;
    };

    FakeV4l2Camera(FakeLinuxSystem &system, Identity identity);

    // The camera's own formats: MJPG and H264 at four sizes and 30, 15 and 5 fps, YUYV at two.
    static std::vector<Format> cameraFormats();
    // Its controls: image controls, pan, tilt, zoom, exposure with its auto menu (manual and
    // aperture priority), white balance with its auto switch, the power-line frequency.
    static std::map<uint32_t, Control> cameraControls();
    // The vendor unit's fifteen selectors with their lengths and directions.
    static std::map<uint8_t, XuSelector> cameraSelectors();

    const Identity &identity() const { return m_identity; }
    std::filesystem::path captureNode() const;
    std::filesystem::path metadataNode() const;

    // Any thread, for tests.
    void setFormats(std::vector<Format> formats);
    void setControl(uint32_t id, Control control);
    void removeControl(uint32_t id);
    int32_t controlValue(uint32_t id) const;
    // Every control write that reached the camera, in order: id and value.
    std::vector<std::pair<uint32_t, int32_t>> controlWrites() const;
    void setSelector(uint8_t selector, XuSelector spec);
    std::vector<uint8_t> selectorValue(uint8_t selector) const;
    std::vector<XuQuery> xuQueries() const;

    // Any thread. The next `times` calls of request fail with error (a negative count: every
    // call); 0 heals it. For UVCIOC_CTRL_QUERY, failSelector narrows it to one selector's
    // GET_CUR and SET_CUR.
    void failIoctl(unsigned long request, int error, int times = -1);
    void failSelector(uint8_t selector, int error, int times = -1);
    int calls(unsigned long request) const;

    // Any thread. A frame for the stream: it fills the next buffer queued to the camera, now
    // or as soon as one is; flags as the driver sets them (V4L2_BUF_FLAG_ERROR: damaged).
    void queueFrame(std::vector<uint8_t> bytes, uint32_t flags = 0);
    // Frames handed in and not yet in a buffer.
    size_t pendingFrames() const;
    // Any thread. From now on every buffer queued to the camera comes back at once holding
    // bytes (written into each buffer once): a camera as fast as the program can take frames.
    // Empty bytes end it.
    void setEndlessFrame(std::vector<uint8_t> bytes);
    // Any thread. The camera leaves: its nodes vanish, the buffers it holds come back flagged
    // as errors, and every call on an open descriptor fails with ENODEV.
    void unplug();

    bool streaming() const;
    // The format the capture node is set to.
    v4l2_pix_format format() const;
    v4l2_fract timePerFrame() const;
    // Descriptors open on the camera's nodes, and buffers mapped, right now.
    int openDescriptors() const;
    int mappedBuffers() const;

    // The fake system's side, with its lock held.
    bool presentLocked() const { return m_present; }
    void openedLocked(int delta) { m_openDescriptors += delta; }
    int ioctlLocked(bool captureNode, int descriptor, unsigned long request, void *argument);
    void *mmapLocked(size_t length, off_t offset);
    bool munmapLocked(void *address);
    short pollLocked(int descriptor) const;
    // The descriptor that owns the stream closes: the stream stops and its buffers go.
    void closedLocked(int descriptor);

private:
    struct Buffer
    {
        std::vector<uint8_t> memory;
        enum class State { WithProgram, Queued, Done } state = State::WithProgram;
        v4l2_buffer record {};
        int mapped = 0;
        bool holdsEndless = false;
    };
    struct Fault
    {
        int error = 0;
        int remaining = 0;
    };

    int faultLocked(unsigned long request);
    int capabilityLocked(bool captureNode, v4l2_capability &capability) const;
    int enumerateFormatLocked(v4l2_fmtdesc &format) const;
    int enumerateSizeLocked(v4l2_frmsizeenum &size) const;
    int enumerateIntervalLocked(v4l2_frmivalenum &interval) const;
    const FrameSize *sizeLocked(uint32_t pixelFormat, uint32_t width, uint32_t height) const;
    int setFormatLocked(int descriptor, v4l2_format &format);
    int setParameterLocked(v4l2_streamparm &parameter);
    int requestBuffersLocked(int descriptor, v4l2_requestbuffers &request);
    int queueLocked(v4l2_buffer &buffer);
    int dequeueLocked(v4l2_buffer &buffer);
    int streamLocked(int descriptor, bool on);
    void stopStreamLocked();
    int queryControlLocked(v4l2_queryctrl &query) const;
    int queryMenuLocked(v4l2_querymenu &menu) const;
    int getControlLocked(v4l2_control &control) const;
    int setControlLocked(v4l2_control &control);
    int extensionUnitLocked(struct uvc_xu_control_query &query);
    void fillBuffersLocked();

    FakeLinuxSystem &m_system;
    const Identity m_identity;

    bool m_present = true;
    std::vector<Format> m_formats;
    v4l2_pix_format m_format {};
    v4l2_fract m_timePerFrame {1, 30};
    std::map<uint32_t, Control> m_controls;
    std::vector<std::pair<uint32_t, int32_t>> m_controlWrites;
    std::map<uint8_t, XuSelector> m_selectors;
    std::vector<XuQuery> m_xuQueries;

    std::map<unsigned long, Fault> m_faults;
    std::map<uint8_t, Fault> m_selectorFaults;
    std::map<unsigned long, int> m_calls;

    int m_owner = -1; // the descriptor that set the format or asked for buffers
    std::vector<Buffer> m_buffers;
    bool m_streaming = false;
    uint32_t m_sequence = 0;
    std::deque<std::pair<std::vector<uint8_t>, uint32_t>> m_pending;
    std::vector<uint8_t> m_endless;
    int m_openDescriptors = 0;
};
