// The scripted camera's answers, after uvcvideo's.
#include "tests/platform/linux/FakeV4l2Camera.h"

#include "app/ModelProfileRecord.h"
#include "tests/platform/linux/FakeLinuxSystem.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Buffer offsets for mmap, one page apart as the driver hands them out.
constexpr uint32_t offsetStep = 0x10000;

// Fills each field the caller left empty or zero from the model profile. The device name is read
// with strnlen bounded by the field's size, so a name that fills the whole array without a
// terminator is still taken whole and nothing past it is read.
FakeV4l2Camera::Identity resolved(FakeV4l2Camera::Identity identity)
{
    const ModelProfileRecord profile = getModelProfileData();
    if (identity.product.empty())
        identity.product = std::string(
            profile.deviceName, strnlen(profile.deviceName, sizeof profile.deviceName));
    if (identity.vendorId == 0)
        identity.vendorId = profile.uvcVid;
    if (identity.productId == 0)
        identity.productId = profile.uvcPid;
    return identity;
}

// Zero-fills the fixed-size field, then copies at most size - 1 bytes, so the result is always
// terminated and longer text is cut short. The size passed must be at least 1.
void copyText(__u8 *field, size_t size, const std::string &text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Only MJPEG and H.264 count as compressed here. This decides both the zero bytesperline and the
// COMPRESSED flag in format enumeration.
bool compressed(uint32_t pixelFormat)
{
    return pixelFormat == V4L2_PIX_FMT_MJPEG || pixelFormat == V4L2_PIX_FMT_H264;
}

// Builds the driver's answer for a format from scratch, so no field from an earlier format
// survives.
void fillPixFormat(v4l2_pix_format &pix, uint32_t pixelFormat, uint32_t width, uint32_t height)
{
    pix = v4l2_pix_format {};
    pix.width = width;
    pix.height = height;
    pix.pixelformat = pixelFormat;
    pix.field = V4L2_FIELD_NONE;
    pix.colorspace = V4L2_COLORSPACE_SRGB;
    // Planar 4:2:0 formats take one byte per pixel for luma and half that again for chroma. For
    // example, NV12 at 1280x720 gives bytesperline 1280 and sizeimage 1,382,400.
    if (pixelFormat == V4L2_PIX_FMT_NV12 || pixelFormat == V4L2_PIX_FMT_YUV420) {
        pix.bytesperline = width;
        pix.sizeimage = width * height * 3 / 2;
    } else {
        // Packed YUYV uses two bytes per pixel, so 640x480 gives bytesperline 1280 and sizeimage
        // 614,400. Compressed formats report no line length, and their sizeimage is a worst-case
        // bound, such as 4,147,200 for MJPEG at 1920x1080.
        pix.bytesperline = compressed(pixelFormat) ? 0 : width * 2;
        // The largest frame the camera may send, as its descriptors announce.
        pix.sizeimage = width * height * 2;
    }
}

// Converts a frame interval to 100-nanosecond units so intervals can be compared by distance. For
// example, {1, 30} becomes 10,000,000 / 30 = 333,333. The caller must rule out a zero denominator.
int64_t interval100ns(const v4l2_fract &fraction)
{
    return static_cast<int64_t>(fraction.numerator) * 10000000 / fraction.denominator;
}

} // namespace

FakeV4l2Camera::FakeV4l2Camera(FakeLinuxSystem &system, Identity identity)
    : m_system(system)
    , m_identity(resolved(std::move(identity)))
    , m_formats(cameraFormats())
    , m_controls(cameraControls())
    , m_selectors(cameraSelectors())
{
    // The camera starts in the first offered format at its first size: MJPEG 2560x1440 with the
    // list from cameraFormats.
    const FrameSize &first = m_formats.front().sizes.front();
    fillPixFormat(m_format, m_formats.front().pixelFormat, first.width, first.height);
}

// MJPEG and H.264 each offer four sizes at 30, 15 and 5 frames per second. YUYV offers 640x480 at
// those rates and 1280x720 only at 10 and 5. Each size's false flag makes its intervals discrete
// rather than a min/max range.
std::vector<FakeV4l2Camera::Format> FakeV4l2Camera::cameraFormats()
{
    const std::vector<v4l2_fract> rates = {{1, 30}, {1, 15}, {1, 5}};
    std::vector<Format> formats;
    for (const uint32_t pixelFormat : {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_H264}) {
        Format format {pixelFormat, {}};
        for (const auto &size :
            {std::pair {2560u, 1440u}, {1920u, 1080u}, {1280u, 720u}, {640u, 360u}})
            format.sizes.push_back({size.first, size.second, rates, false});
        formats.push_back(format);
    }
    // YUYV is added last, so a request for an unknown pixel format falls back to MJPEG, the first
    // entry, rather than to it.
    formats.push_back(
        {V4L2_PIX_FMT_YUYV, {{640, 480, rates, false}, {1280, 720, {{1, 10}, {1, 5}}, false}}});
    return formats;
}

// Each entry gives the type, minimum, maximum, step, default and current value, flags, a menu
// bitmask and the id of the auto control that governs it. The type is spelled out per entry while
// menu and boolean controls use the short names above.
std::map<uint32_t, FakeV4l2Camera::Control> FakeV4l2Camera::cameraControls()
{
    const uint32_t menu = V4L2_CTRL_TYPE_MENU;
    const uint32_t boolean = V4L2_CTRL_TYPE_BOOLEAN;
    std::map<uint32_t, Control> controls;
    controls[V4L2_CID_BRIGHTNESS] = {V4L2_CTRL_TYPE_INTEGER, -64, 64, 1, 0, 0, 0, 0, 0};
    controls[V4L2_CID_CONTRAST] = {V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 50, 50, 0, 0, 0};
    controls[V4L2_CID_HUE] = {V4L2_CTRL_TYPE_INTEGER, -180, 180, 1, 0, 0, 0, 0, 0};
    controls[V4L2_CID_SATURATION] = {V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 64, 64, 0, 0, 0};
    controls[V4L2_CID_SHARPNESS] = {V4L2_CTRL_TYPE_INTEGER, 0, 7, 1, 3, 3, 0, 0, 0};
    controls[V4L2_CID_GAMMA] = {V4L2_CTRL_TYPE_INTEGER, 100, 300, 1, 100, 100, 0, 0, 0};
    controls[V4L2_CID_AUTO_WHITE_BALANCE] = {boolean, 0, 1, 1, 1, 1, 0, 0, 0};
    // Starts inactive because auto white balance starts at 1. Writes to it fail until
    // setControlLocked sees auto white balance set to 0.
    controls[V4L2_CID_WHITE_BALANCE_TEMPERATURE] = {V4L2_CTRL_TYPE_INTEGER, 2800, 6500, 10, 4600,
        4600, V4L2_CTRL_FLAG_INACTIVE, 0, V4L2_CID_AUTO_WHITE_BALANCE};
    controls[V4L2_CID_BACKLIGHT_COMPENSATION] = {V4L2_CTRL_TYPE_INTEGER, 0, 2, 1, 1, 1, 0, 0, 0};
    controls[V4L2_CID_GAIN] = {V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 0, 0, 0, 0, 0};
    controls[V4L2_CID_PAN_ABSOLUTE] = {V4L2_CTRL_TYPE_INTEGER, -36000, 36000, 3600, 0, 0, 0, 0, 0};
    controls[V4L2_CID_TILT_ABSOLUTE] = {V4L2_CTRL_TYPE_INTEGER, -36000, 36000, 3600, 0, 0, 0, 0, 0};
    controls[V4L2_CID_ZOOM_ABSOLUTE] = {V4L2_CTRL_TYPE_INTEGER, 100, 500, 1, 100, 100, 0, 0, 0};
    // Manual (1) and aperture priority (3) only, as cameras without an iris offer.
    controls[V4L2_CID_EXPOSURE_AUTO] = {menu, 0, 3, 1, 3, 3, 0, (1u << 1) | (1u << 3), 0};
    // Starts inactive because the exposure mode starts at aperture priority (3). It only takes
    // writes after the mode is set to manual.
    controls[V4L2_CID_EXPOSURE_ABSOLUTE] = {V4L2_CTRL_TYPE_INTEGER, 3, 2047, 1, 250, 250,
        V4L2_CTRL_FLAG_INACTIVE, 0, V4L2_CID_EXPOSURE_AUTO};
    // The bitmask offers menu entries 0, 1 and 2, so every index in the control's range can be
    // queried.
    controls[V4L2_CID_POWER_LINE_FREQUENCY] = {menu, 0, 2, 1, 2, 2, 0, 0x7, 0};
    return controls;
}

// Each selector's row gives its data length and whether GET_CUR and SET_CUR are allowed. Every
// selector starts with a zeroed value of exactly that length, which is also the size UVC_GET_CUR
// and UVC_SET_CUR must pass.
std::map<uint8_t, FakeV4l2Camera::XuSelector> FakeV4l2Camera::cameraSelectors()
{
    const struct
    {
        uint8_t selector;
        uint16_t length;
        bool readable;
        bool writable;
    } layout[] = {{1, 1, true, true}, {2, 1, true, true}, {3, 1, true, true}, {4, 5, false, true},
        {5, 1, false, true}, {6, 60, true, false}, {7, 60, true, false}, {8, 1, false, true},
        {9, 112, false, true}, {10, 1, false, true}, {11, 1, true, false}, {12, 1, true, true},
        {13, 1, true, true}, {14, 1, true, true}, {15, 32, true, false}};
    std::map<uint8_t, XuSelector> selectors;
    for (const auto &entry : layout)
        selectors[entry.selector]
            = {entry.length, entry.readable, entry.writable, std::vector<uint8_t>(entry.length, 0)};
    return selectors;
}

std::filesystem::path FakeV4l2Camera::captureNode() const
{
    return m_system.root() / "dev" / ("video" + std::to_string(m_identity.captureNode));
}

std::filesystem::path FakeV4l2Camera::metadataNode() const
{
    // The metadata node is always the capture node's number plus one. For example, capture node 0
    // pairs with /dev/video1 under the fake root.
    return m_system.root() / "dev" / ("video" + std::to_string(m_identity.captureNode + 1));
}

void FakeV4l2Camera::setFormats(std::vector<Format> formats)
{
    // Test-side setters take the system's mutex because every ioctl runs under that same lock.
    // This one leaves m_format alone, so the current format may no longer match any listed size;
    // S_PARM then finds no size and fails with EINVAL.
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_formats = std::move(formats);
}

void FakeV4l2Camera::setControl(uint32_t id, Control control)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_controls[id] = control;
}

void FakeV4l2Camera::removeControl(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_controls.erase(id);
}

int32_t FakeV4l2Camera::controlValue(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    const auto found = m_controls.find(id);
    // An unknown control reads as 0, the same as a control whose value is 0.
    return found == m_controls.end() ? 0 : found->second.value;
}

std::vector<std::pair<uint32_t, int32_t>> FakeV4l2Camera::controlWrites() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_controlWrites;
}

void FakeV4l2Camera::setSelector(uint8_t selector, XuSelector spec)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_selectors[selector] = std::move(spec);
}

std::vector<uint8_t> FakeV4l2Camera::selectorValue(uint8_t selector) const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    const auto found = m_selectors.find(selector);
    return found == m_selectors.end() ? std::vector<uint8_t>() : found->second.value;
}

std::vector<FakeV4l2Camera::XuQuery> FakeV4l2Camera::xuQueries() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_xuQueries;
}

void FakeV4l2Camera::failIoctl(unsigned long request, int error, int times)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    // An error of 0 clears the scripted failure. The sign of the error is dropped, so 5 and -5
    // script the same errno. In faultLocked a negative times fails every call and 0 never fires.
    if (error == 0)
        m_faults.erase(request);
    else
        m_faults[request] = {std::abs(error), times};
}

void FakeV4l2Camera::failSelector(uint8_t selector, int error, int times)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    if (error == 0)
        m_selectorFaults.erase(selector);
    else
        m_selectorFaults[selector] = {std::abs(error), times};
}

int FakeV4l2Camera::calls(unsigned long request) const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    const auto found = m_calls.find(request);
    return found == m_calls.end() ? 0 : found->second;
}

// The frame goes straight into a queued buffer if the camera is streaming. Otherwise it waits in
// m_pending until a buffer is queued or streaming starts.
void FakeV4l2Camera::queueFrame(std::vector<uint8_t> bytes, uint32_t flags)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_pending.emplace_back(std::move(bytes), flags);
    fillBuffersLocked();
}

// Clearing holdsEndless on every buffer makes the next fill copy the new bytes even into buffers
// that still hold the previous endless frame.
void FakeV4l2Camera::setEndlessFrame(std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_endless = std::move(bytes);
    for (Buffer &buffer : m_buffers)
        buffer.holdsEndless = false;
    fillBuffersLocked();
}

size_t FakeV4l2Camera::pendingFrames() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_pending.size();
}

void FakeV4l2Camera::unplug()
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    m_present = false;
    // The driver cancels its queue: what it held comes back empty and flagged.
    for (Buffer &buffer : m_buffers) {
        // Only buffers the driver holds are cancelled. Buffers already done or with the program
        // keep their contents, and m_present being false stops fillBuffersLocked from filling any
        // more.
        if (buffer.state == Buffer::State::Queued) {
            buffer.state = Buffer::State::Done;
            buffer.record.bytesused = 0;
            buffer.record.flags |= V4L2_BUF_FLAG_ERROR | V4L2_BUF_FLAG_DONE;
        }
    }
    // The nodes vanish from the fake file system before waiters are woken, so a poll that wakes
    // already sees the camera gone.
    m_system.removeNodesLocked(*this);
    m_system.changedLocked();
}

bool FakeV4l2Camera::streaming() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_streaming;
}

v4l2_pix_format FakeV4l2Camera::format() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_format;
}

v4l2_fract FakeV4l2Camera::timePerFrame() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_timePerFrame;
}

int FakeV4l2Camera::openDescriptors() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    return m_openDescriptors;
}

// Sums the mapping counts, so a buffer mapped twice counts twice and a dropped buffer that is
// still mapped is no longer counted.
int FakeV4l2Camera::mappedBuffers() const
{
    std::lock_guard<std::mutex> lock(m_system.mutex());
    int mapped = 0;
    for (const Buffer &buffer : m_buffers)
        mapped += buffer.mapped;
    return mapped;
}

int FakeV4l2Camera::faultLocked(unsigned long request)
{
    // Every request is counted here before any scripted failure or presence check, so calls()
    // includes attempts that failed.
    ++m_calls[request];
    const auto found = m_faults.find(request);
    // A missing entry or an exhausted count lets the call through. A negative count is never
    // decremented, so it keeps failing for good.
    if (found == m_faults.end() || found->second.remaining == 0)
        return 0;
    if (found->second.remaining > 0)
        --found->second.remaining;
    return -found->second.error;
}

int FakeV4l2Camera::ioctlLocked(
    bool captureNode, int descriptor, unsigned long request, void *argument)
{
    // Scripted failures take precedence over every real answer, even ENODEV after unplugging.
    if (const int fault = faultLocked(request))
        return fault;
    // An unregistered node refuses everything.
    if (!m_present)
        return -ENODEV;
    // Both nodes answer QUERYCAP, so a prober can tell them apart by device_caps. Every other
    // request on the metadata node gets ENOTTY.
    if (request == VIDIOC_QUERYCAP)
        return capabilityLocked(captureNode, *static_cast<v4l2_capability *>(argument));
    if (!captureNode)
        return -ENOTTY;
    switch (request) {
    case VIDIOC_ENUM_FMT:
        return enumerateFormatLocked(*static_cast<v4l2_fmtdesc *>(argument));
    case VIDIOC_ENUM_FRAMESIZES:
        return enumerateSizeLocked(*static_cast<v4l2_frmsizeenum *>(argument));
    case VIDIOC_ENUM_FRAMEINTERVALS:
        return enumerateIntervalLocked(*static_cast<v4l2_frmivalenum *>(argument));
    // Only the capture buffer type is accepted, and the whole current pix format is returned.
    case VIDIOC_G_FMT: {
        auto &format = *static_cast<v4l2_format *>(argument);
        if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return -EINVAL;
        format.fmt.pix = m_format;
        return 0;
    }
    case VIDIOC_S_FMT:
        return setFormatLocked(descriptor, *static_cast<v4l2_format *>(argument));
    // The buffer type is not checked here. The reply always advertises TIMEPERFRAME with the
    // current interval.
    case VIDIOC_G_PARM: {
        auto &parameter = *static_cast<v4l2_streamparm *>(argument);
        parameter.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parameter.parm.capture.timeperframe = m_timePerFrame;
        return 0;
    }
    case VIDIOC_S_PARM:
        return setParameterLocked(*static_cast<v4l2_streamparm *>(argument));
    case VIDIOC_REQBUFS:
        return requestBuffersLocked(descriptor, *static_cast<v4l2_requestbuffers *>(argument));
    case VIDIOC_QUERYBUF: {
        auto &buffer = *static_cast<v4l2_buffer *>(argument);
        if (buffer.index >= m_buffers.size())
            return -EINVAL;
        // The caller gets the full stored record, including the mmap offset it needs for mmap.
        buffer = m_buffers[buffer.index].record;
        return 0;
    }
    case VIDIOC_QBUF:
        return queueLocked(*static_cast<v4l2_buffer *>(argument));
    case VIDIOC_DQBUF:
        return dequeueLocked(*static_cast<v4l2_buffer *>(argument));
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
        // STREAMON and STREAMOFF share one handler that checks ownership first.
        return streamLocked(descriptor, request == VIDIOC_STREAMON);
    case VIDIOC_QUERYCTRL:
        return queryControlLocked(*static_cast<v4l2_queryctrl *>(argument));
    case VIDIOC_QUERYMENU:
        return queryMenuLocked(*static_cast<v4l2_querymenu *>(argument));
    case VIDIOC_G_CTRL:
        return getControlLocked(*static_cast<v4l2_control *>(argument));
    case VIDIOC_S_CTRL:
        return setControlLocked(*static_cast<v4l2_control *>(argument));
    case UVCIOC_CTRL_QUERY:
        return extensionUnitLocked(*static_cast<uvc_xu_control_query *>(argument));
    default:
        return -ENOTTY;
    }
}

int FakeV4l2Camera::capabilityLocked(bool captureNode, v4l2_capability &capability) const
{
    capability = v4l2_capability {};
    copyText(capability.driver, sizeof capability.driver, m_identity.usb ? "uvcvideo" : "vivid");
    copyText(capability.card, sizeof capability.card, m_identity.product);
    copyText(capability.bus_info, sizeof capability.bus_info,
        "usb-0000:00:14.0-" + m_identity.port.substr(m_identity.port.find('-') + 1));
    capability.version = 0x060100;
    // Both nodes report the whole chain; only device_caps tells them apart.
    capability.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING
        | V4L2_CAP_DEVICE_CAPS;
    capability.device_caps = captureNode ? V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING
                                         : V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    return 0;
}

int FakeV4l2Camera::enumerateFormatLocked(v4l2_fmtdesc &format) const
{
    // The type is checked before the index, so a wrong type fails even for index 0.
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || format.index >= m_formats.size())
        return -EINVAL;
    const uint32_t pixelFormat = m_formats[format.index].pixelFormat;
    format.pixelformat = pixelFormat;
    format.flags = compressed(pixelFormat) ? V4L2_FMT_FLAG_COMPRESSED : 0;
    return 0;
}

int FakeV4l2Camera::enumerateSizeLocked(v4l2_frmsizeenum &size) const
{
    // Only the first format with a matching pixel format is searched, and an unknown pixel format
    // gives EINVAL.
    for (const Format &format : m_formats) {
        if (format.pixelFormat != size.pixel_format)
            continue;
        if (size.index >= format.sizes.size())
            return -EINVAL;
        size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size.discrete.width = format.sizes[size.index].width;
        size.discrete.height = format.sizes[size.index].height;
        return 0;
    }
    return -EINVAL;
}

const FakeV4l2Camera::FrameSize *FakeV4l2Camera::sizeLocked(
    uint32_t pixelFormat, uint32_t width, uint32_t height) const
{
    // Returns a pointer into m_formats, which stays valid only until setFormats replaces the list.
    for (const Format &format : m_formats) {
        if (format.pixelFormat != pixelFormat)
            continue;
        for (const FrameSize &size : format.sizes) {
            if (size.width == width && size.height == height)
                return &size;
        }
    }
    return nullptr;
}

int FakeV4l2Camera::enumerateIntervalLocked(v4l2_frmivalenum &interval) const
{
    const FrameSize *size = sizeLocked(interval.pixel_format, interval.width, interval.height);
    if (!size)
        return -EINVAL;
    // A range size keeps its minimum and maximum in the first two intervals and is reported only
    // at index 0 with a 100 ns step. It needs at least two entries.
    if (size->intervalRange) {
        if (interval.index != 0 || size->intervals.size() < 2)
            return -EINVAL;
        interval.type = V4L2_FRMIVAL_TYPE_STEPWISE;
        interval.stepwise.min = size->intervals[0];
        interval.stepwise.max = size->intervals[1];
        interval.stepwise.step = {1, 10000000};
        return 0;
    }
    if (interval.index >= size->intervals.size())
        return -EINVAL;
    interval.type = V4L2_FRMIVAL_TYPE_DISCRETE;
    interval.discrete = size->intervals[interval.index];
    return 0;
}

int FakeV4l2Camera::setFormatLocked(int descriptor, v4l2_format &format)
{
    if (format.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    // The format is frozen while streaming or while buffers exist, and also while another
    // descriptor owns the camera.
    if (m_streaming || !m_buffers.empty() || (m_owner >= 0 && m_owner != descriptor))
        return -EBUSY;
    // The nearest format: the pixel format when offered, else the first; the size closest in
    // area.
    const Format *chosen = &m_formats.front();
    // The last offered format with the requested pixel format wins.
    for (const Format &offered : m_formats) {
        if (offered.pixelFormat == format.fmt.pix.pixelformat)
            chosen = &offered;
    }
    const FrameSize *best = &chosen->sizes.front();
    const int64_t wanted = int64_t(format.fmt.pix.width) * format.fmt.pix.height;
    // The strict less-than keeps the earlier size on a tie. For example, MJPEG 1600x900 wants an
    // area of 1,440,000. 1920x1080 is 633,600 away and 1280x720 is 518,400 away, so 1280x720 is
    // chosen.
    for (const FrameSize &size : chosen->sizes) {
        if (std::llabs(int64_t(size.width) * size.height - wanted)
            < std::llabs(int64_t(best->width) * best->height - wanted))
            best = &size;
    }
    fillPixFormat(m_format, chosen->pixelFormat, best->width, best->height);
    // A new format resets the frame interval to the size's first interval, so an earlier S_PARM
    // does not carry over.
    if (!best->intervals.empty())
        m_timePerFrame = best->intervals.front();
    format.fmt.pix = m_format;
    // Setting a format claims the camera for this descriptor; only it can then request buffers or
    // stream.
    m_owner = descriptor;
    return 0;
}

int FakeV4l2Camera::setParameterLocked(v4l2_streamparm &parameter)
{
    if (parameter.type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
        return -EINVAL;
    if (m_streaming)
        return -EBUSY;
    const FrameSize *size = sizeLocked(m_format.pixelformat, m_format.width, m_format.height);
    // The denominator is checked here so interval100ns never divides by zero.
    if (!size || size->intervals.empty() || parameter.parm.capture.timeperframe.denominator == 0)
        return -EINVAL;
    // The nearest interval the camera has.
    const int64_t wanted = interval100ns(parameter.parm.capture.timeperframe);
    v4l2_fract best = size->intervals.front();
    // The nearest interval wins and the first one is kept on a tie. For example, {1, 20} is
    // 500,000. {1, 30} is 333,333, which is 166,667 away, and {1, 15} is 666,666, only 166,666
    // away, so {1, 15} is chosen.
    for (const v4l2_fract &offered : size->intervals) {
        if (std::llabs(interval100ns(offered) - wanted) < std::llabs(interval100ns(best) - wanted))
            best = offered;
    }
    m_timePerFrame = best;
    parameter.parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parameter.parm.capture.timeperframe = best;
    return 0;
}

int FakeV4l2Camera::requestBuffersLocked(int descriptor, v4l2_requestbuffers &request)
{
    if (request.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request.memory != V4L2_MEMORY_MMAP)
        return -EINVAL;
    // Requesting buffers also claims ownership, even with a count of zero.
    if (m_owner >= 0 && m_owner != descriptor)
        return -EBUSY;
    // Buffers still mapped or streaming cannot be freed.
    for (const Buffer &buffer : m_buffers) {
        // Any mapped buffer blocks reallocation, even for the owner. A count of zero after every
        // mapping is released frees all buffers.
        if (buffer.mapped)
            return -EBUSY;
    }
    if (m_streaming)
        return -EBUSY;
    m_buffers.clear();
    m_owner = descriptor;
    for (uint32_t index = 0; index < request.count; ++index) {
        Buffer buffer;
        // Each buffer is sized to the current format's sizeimage, and offsets are index times
        // offsetStep. For example, buffer 2 maps at 0x20000.
        buffer.memory.assign(m_format.sizeimage, 0);
        buffer.record.index = index;
        buffer.record.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.record.memory = V4L2_MEMORY_MMAP;
        buffer.record.length = m_format.sizeimage;
        buffer.record.m.offset = index * offsetStep;
        m_buffers.push_back(std::move(buffer));
    }
    return 0;
}

void *FakeV4l2Camera::mmapLocked(size_t length, off_t offset)
{
    for (Buffer &buffer : m_buffers) {
        // The offset must match a buffer exactly and the length may not exceed its memory. No
        // match returns null, which the caller must turn into a failure.
        if (buffer.record.m.offset == static_cast<uint32_t>(offset)
            && length <= buffer.memory.size()) {
            ++buffer.mapped;
            return buffer.memory.data();
        }
    }
    return nullptr;
}

bool FakeV4l2Camera::munmapLocked(void *address)
{
    for (Buffer &buffer : m_buffers) {
        // Only buffers with a mapping left are matched, so unmapping the same address more times
        // than it was mapped returns false.
        if (buffer.mapped && buffer.memory.data() == address) {
            --buffer.mapped;
            return true;
        }
    }
    return false;
}

int FakeV4l2Camera::queueLocked(v4l2_buffer &buffer)
{
    if (buffer.index >= m_buffers.size())
        return -EINVAL;
    Buffer &ours = m_buffers[buffer.index];
    // Only a buffer the program holds can be queued, so queuing a buffer twice gives EINVAL.
    if (ours.state != Buffer::State::WithProgram)
        return -EINVAL;
    ours.state = Buffer::State::Queued;
    ours.record.flags = V4L2_BUF_FLAG_QUEUED;
    ours.record.bytesused = 0;
    // A queued buffer may be filled at once if streaming and a frame is waiting.
    fillBuffersLocked();
    return 0;
}

int FakeV4l2Camera::dequeueLocked(v4l2_buffer &buffer)
{
    if (!m_streaming)
        return -EINVAL;
    Buffer *oldest = nullptr;
    for (Buffer &candidate : m_buffers) {
        // The done buffer with the lowest sequence is returned first, whatever its index.
        if (candidate.state == Buffer::State::Done
            && (!oldest || candidate.record.sequence < oldest->record.sequence))
            oldest = &candidate;
    }
    if (!oldest)
        return -EAGAIN;
    oldest->state = Buffer::State::WithProgram;
    // QUEUED and DONE are cleared while ERROR stays, so a buffer cancelled by unplug reaches the
    // program flagged as an error with no bytes.
    oldest->record.flags &= ~(V4L2_BUF_FLAG_QUEUED | V4L2_BUF_FLAG_DONE);
    buffer = oldest->record;
    return 0;
}

int FakeV4l2Camera::streamLocked(int descriptor, bool on)
{
    // Only the descriptor that set the format or requested buffers may start or stop streaming.
    if (m_owner != descriptor)
        return -EBUSY;
    if (!on) {
        stopStreamLocked();
        return 0;
    }
    if (m_buffers.empty())
        return -EINVAL;
    m_streaming = true;
    // Buffers queued before STREAMON are filled now from pending or endless frames, and polls are
    // woken.
    fillBuffersLocked();
    m_system.changedLocked();
    return 0;
}

void FakeV4l2Camera::stopStreamLocked()
{
    m_streaming = false;
    for (Buffer &buffer : m_buffers) {
        // Stopping hands every buffer back to the program, including queued and done ones, without
        // clearing their contents or sequence.
        buffer.state = Buffer::State::WithProgram;
        buffer.record.flags = 0;
    }
}

void FakeV4l2Camera::closedLocked(int descriptor)
{
    // Closing a descriptor that does not own the camera changes nothing.
    if (descriptor != m_owner)
        return;
    stopStreamLocked();
    // Mapped buffers live on until they are unmapped, as in the kernel.
    m_buffers.erase(std::remove_if(m_buffers.begin(), m_buffers.end(),
                        [](const Buffer &buffer) { return buffer.mapped == 0; }),
        m_buffers.end());
    // With no owner, any descriptor can set the format or request buffers again.
    m_owner = -1;
}

void FakeV4l2Camera::fillBuffersLocked()
{
    // Frames wait in m_pending while the camera is not streaming or is unplugged.
    if (!m_streaming || !m_present)
        return;
    // Queued buffers are filled in index order, and pending frames go first. Once they run out,
    // the endless frame refills every queued buffer.
    for (Buffer &buffer : m_buffers) {
        if (m_pending.empty() && m_endless.empty())
            break;
        if (buffer.state != Buffer::State::Queued)
            continue;
        size_t size;
        uint32_t flags = 0;
        if (!m_pending.empty()) {
            auto [bytes, frameFlags] = std::move(m_pending.front());
            m_pending.pop_front();
            // A frame larger than the buffer is cut to the buffer's size, and bytesused reports
            // the cut length.
            size = std::min(bytes.size(), buffer.memory.size());
            std::copy_n(bytes.begin(), size, buffer.memory.begin());
            flags = frameFlags;
            buffer.holdsEndless = false;
        } else {
            size = std::min(m_endless.size(), buffer.memory.size());
            // The endless bytes are copied only when the buffer does not already hold them. This
            // saves copying a large frame on every requeue.
            if (!buffer.holdsEndless)
                std::copy_n(m_endless.begin(), size, buffer.memory.begin());
            buffer.holdsEndless = true;
        }
        buffer.state = Buffer::State::Done;
        buffer.record.bytesused = static_cast<uint32_t>(size);
        buffer.record.flags = V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC
            | V4L2_BUF_FLAG_TSTAMP_SRC_SOE | flags;
        // Sequence numbers rise by one per filled buffer across all sources. This is the order
        // dequeueLocked hands them out in.
        buffer.record.sequence = m_sequence++;
        const int64_t now = m_system.nowLocked();
        // The system's microsecond clock is split into seconds and microseconds. For example,
        // 5,000,000 gives 5 s and 0 µs.
        buffer.record.timestamp.tv_sec = now / 1000000;
        buffer.record.timestamp.tv_usec = now % 1000000;
    }
    // Waiters are woken even when no buffer was filled; poll then checks the state again.
    m_system.changedLocked();
}

short FakeV4l2Camera::pollLocked(int) const
{
    // An unplugged camera reports error, hangup and priority together. A camera not streaming
    // reports only an error, and a streaming camera is readable once any buffer is done.
    if (!m_present)
        return POLLERR | POLLHUP | POLLPRI;
    if (!m_streaming)
        return POLLERR;
    for (const Buffer &buffer : m_buffers) {
        if (buffer.state == Buffer::State::Done)
            return POLLIN | POLLRDNORM;
    }
    return 0;
}

int FakeV4l2Camera::queryControlLocked(v4l2_queryctrl &query) const
{
    const auto found = m_controls.find(query.id);
    if (found == m_controls.end())
        return -EINVAL;
    const Control &control = found->second;
    query.type = control.type;
    query.minimum = control.minimum;
    query.maximum = control.maximum;
    query.step = control.step;
    query.default_value = control.defaultValue;
    query.flags = control.flags;
    return 0;
}

int FakeV4l2Camera::queryMenuLocked(v4l2_querymenu &menu) const
{
    const auto found = m_controls.find(menu.id);
    // The index is bounded by 32 before shifting the 32-bit mask. Only indices whose bit is set in
    // menuEntries exist, each named entry followed by its index.
    if (found == m_controls.end() || found->second.type != V4L2_CTRL_TYPE_MENU || menu.index >= 32
        || !(found->second.menuEntries & (1u << menu.index)))
        return -EINVAL;
    copyText(menu.name, sizeof menu.name, "entry " + std::to_string(menu.index));
    return 0;
}

int FakeV4l2Camera::getControlLocked(v4l2_control &control) const
{
    const auto found = m_controls.find(control.id);
    if (found == m_controls.end())
        return -EINVAL;
    // Write-only controls refuse reads with EACCES, as read-only ones refuse writes below.
    if (found->second.flags & V4L2_CTRL_FLAG_WRITE_ONLY)
        return -EACCES;
    control.value = found->second.value;
    return 0;
}

int FakeV4l2Camera::setControlLocked(v4l2_control &control)
{
    const auto found = m_controls.find(control.id);
    if (found == m_controls.end())
        return -EINVAL;
    Control &ours = found->second;
    if (ours.flags & V4L2_CTRL_FLAG_READ_ONLY)
        return -EACCES;
    // A menu value must be in range and must be an offered entry. Other controls are clamped
    // instead of rejected.
    if (ours.type == V4L2_CTRL_TYPE_MENU
        && (control.value < ours.minimum || control.value > ours.maximum
            || !(ours.menuEntries & (1u << control.value))))
        return -EINVAL;
    // Clamped and snapped to the step, as the driver does.
    int32_t value = std::clamp(control.value, ours.minimum, ours.maximum);
    // The offset from the minimum is rounded to the nearest step, with halves rounding up. For
    // example, pan 1800 with minimum -36000 and step 3600 gives (37,800 + 1,800) / 3,600 = 11
    // steps, which is 3600.
    if (ours.step > 1)
        value = ours.minimum + (value - ours.minimum + ours.step / 2) / ours.step * ours.step;
    // The clamped value is logged before the inactive check, so controlWrites also lists writes
    // the camera then refused.
    m_controlWrites.emplace_back(control.id, value);
    // The camera stalls a write to a control its auto control governs ("wrong state").
    if (ours.flags & V4L2_CTRL_FLAG_INACTIVE)
        return -EILSEQ;
    ours.value = value;
    control.value = value;
    // An auto control decides whether the controls it governs take writes.
    for (auto &[id, governed] : m_controls) {
        if (governed.autoControl != control.id)
            continue;
        // Exposure mode counts as manual only at V4L2_EXPOSURE_MANUAL; any other auto control
        // counts as manual at 0. Each control that names this one as its auto control is activated
        // or deactivated to match.
        const bool manual
            = control.id == V4L2_CID_EXPOSURE_AUTO ? value == V4L2_EXPOSURE_MANUAL : value == 0;
        governed.flags = manual ? governed.flags & ~V4L2_CTRL_FLAG_INACTIVE
                                : governed.flags | V4L2_CTRL_FLAG_INACTIVE;
    }
    return 0;
}

int FakeV4l2Camera::extensionUnitLocked(uvc_xu_control_query &query)
{
    // Every query is logged with its result, including ENOENT for a wrong unit or selector and
    // size mismatches.
    XuQuery record {query.unit, query.selector, query.query, query.size, {}, 0};
    auto answer = [&](int error) {
        record.error = error;
        m_xuQueries.push_back(record);
        return error;
    };
    if (query.unit != m_identity.vendorUnitId)
        return answer(-ENOENT);
    const auto found = m_selectors.find(query.selector);
    if (found == m_selectors.end())
        return answer(-ENOENT);
    XuSelector &selector = found->second;
    switch (query.query) {
    case UVC_GET_LEN:
        if (query.size != 2)
            return answer(-ENOBUFS);
        // The length goes out as two little-endian bytes, so a length of 112 reads back as 112
        // then 0.
        query.data[0] = static_cast<uint8_t>(selector.length);
        query.data[1] = static_cast<uint8_t>(selector.length >> 8);
        record.bytes.assign(query.data, query.data + 2);
        return answer(0);
    case UVC_GET_INFO:
        if (query.size != 1)
            return answer(-ENOBUFS);
        query.data[0] = (selector.readable ? UVC_CONTROL_CAP_GET : 0)
            | (selector.writable ? UVC_CONTROL_CAP_SET : 0);
        return answer(0);
    case UVC_GET_CUR:
    case UVC_SET_CUR: {
        const bool write = query.query == UVC_SET_CUR;
        // The size must equal the selector's length exactly, whether shorter or longer.
        if (query.size != selector.length)
            return answer(-ENOBUFS);
        if (write ? !selector.writable : !selector.readable)
            return answer(-EBADRQC);
        // Written bytes are logged before the scripted failure is checked, so a failed write still
        // shows what was sent. Only GET_CUR and SET_CUR can be made to fail this way.
        if (write)
            record.bytes.assign(query.data, query.data + query.size);
        const auto fault = m_selectorFaults.find(query.selector);
        if (fault != m_selectorFaults.end() && fault->second.remaining != 0) {
            if (fault->second.remaining > 0)
                --fault->second.remaining;
            return answer(-fault->second.error);
        }
        if (write) {
            // The stored value takes the written bytes, so a later GET_CUR returns them.
            selector.value = record.bytes;
        } else {
            std::copy(selector.value.begin(), selector.value.end(), query.data);
            record.bytes = selector.value;
        }
        return answer(0);
    }
    default:
        return answer(-EINVAL);
    }
}
