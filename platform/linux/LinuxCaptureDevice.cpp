// A V4L2 capture node behind the capture seam.
#include "platform/linux/LinuxCaptureDevice.h"

#include "platform/CaptureStatus.h"
#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxPropertyControl.h"
#include "platform/linux/LinuxStatus.h"
#include "platform/linux/LinuxStreamConfig.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

namespace {

// Matches only the power-line frequency property of the video proc-amp set; querySupported, get
// and set answer NotFound for every other pair before they touch the node.
bool isPowerLine(const Guid &set, uint32_t id)
{
    return set == PROPSETID_VIDCAP_VIDEOPROCAMP
        && id == KSPROPERTY_VIDEOPROCAMP_POWERLINE_FREQUENCY;
}

// The power-line control's flags; a status when the node lacks it.
int32_t powerLineFlags(LinuxDeviceFile &file, uint32_t &flags)
{
    // Asks the node whether it has the power-line control. EINVAL means the node has no such
    // control, and a disabled control is treated the same way, so both give NotFound. Any other
    // ioctl failure is mapped through fromCaptureError, and 0 becomes Ok with the flags filled in.
    v4l2_queryctrl query {};
    query.id = V4L2_CID_POWER_LINE_FREQUENCY;
    const int error = file.ioctl(VIDIOC_QUERYCTRL, &query);
    if (error == -EINVAL || (error == 0 && (query.flags & V4L2_CTRL_FLAG_DISABLED)))
        return LinuxStatus::NotFound;
    flags = query.flags;
    return LinuxStatus::fromCaptureError(error);
}

} // namespace

// Nothing is opened here. The node is opened lazily by file() on first use.
LinuxCaptureDevice::LinuxCaptureDevice(LinuxSystem &system, LinuxVideoNode node)
    : m_system(system)
    , m_node(std::move(node))
{
}

// Opens the node once and shares the same descriptor with every later caller. A failed open is not
// stored, so the next call tries again. The lock stops two first calls on different threads from
// opening the node twice. Other methods must call this without holding m_mutex, because the mutex
// is not recursive.
std::shared_ptr<LinuxDeviceFile> LinuxCaptureDevice::file(int32_t &status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file) {
        auto file = std::make_shared<LinuxDeviceFile>(m_system, m_node.node);
        if (const int error = file->openError()) {
            status = LinuxStatus::fromCaptureError(error);
            return nullptr;
        }
        m_file = std::move(file);
    }
    status = CaptureStatus::Ok;
    return m_file;
}

int32_t LinuxCaptureDevice::displayName(std::string &name)
{
    name = m_node.displayName();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::friendlyName(std::string &name)
{
    name = m_node.friendlyName();
    return CaptureStatus::Ok;
}

// The pin list never touches the node, so it succeeds even when the node cannot be opened.
int32_t LinuxCaptureDevice::pins(std::vector<PinDirection> &pins)
{
    // A capture node is one stream: one output pin.
    pins = {PinDirection::Output};
    return CaptureStatus::Ok;
}

// Only pin 0 exists. Each call makes a new stream config that holds a shared pointer back to this
// device. shared_from_this requires the device to be owned by a shared_ptr, as LinuxDeviceList
// creates it.
int32_t LinuxCaptureDevice::streamConfig(int pin, std::shared_ptr<StreamConfig> &config)
{
    if (pin != 0)
        return CaptureStatus::NoInterface;
    config = std::make_shared<LinuxStreamConfig>(shared_from_this());
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::frameRateControl(std::shared_ptr<FrameRateControl> &control)
{
    // The device itself serves as the frame-rate control, so the caller keeps this same object
    // alive.
    control = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::propertyControl(
    PropertyFamily family, std::shared_ptr<PropertyControl> &control)
{
    int32_t status;
    // A failed open gives its status, and no control is made.
    std::shared_ptr<LinuxDeviceFile> node = file(status);
    if (!node)
        return status;
    // Each control shares the open file, so the descriptor stays open as long as any control is
    // alive.
    control = std::make_shared<LinuxPropertyControl>(std::move(node), family);
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::procAmpPropertySet(std::shared_ptr<ProcAmpPropertySet> &set)
{
    set = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::capabilities(std::vector<LinuxCapability> &capabilities)
{
    int32_t status;
    // file() is called before this method takes m_mutex, because file() locks the same mutex
    // itself.
    std::shared_ptr<LinuxDeviceFile> node = file(status);
    if (!node)
        return status;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The list is read from the node once and then served from the cache. A failed read leaves the
    // flag unset, so the next call reads again.
    if (!m_haveCapabilities) {
        if (const int error = LinuxFormats::read(*node, m_capabilities))
            return LinuxStatus::fromCaptureError(error);
        m_haveCapabilities = true;
    }
    capabilities = m_capabilities;
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::frameIntervals(
    int pin, int capabilityIndex, int width, int height, std::vector<int64_t> &intervals)
{
    std::vector<LinuxCapability> all;
    // The capability list is read before the arguments are checked, so a bad pin on an unopenable
    // node reports the open's status.
    if (const int32_t status = capabilities(all))
        return status;
    // capabilityIndex indexes the cached list. For example, index 2 in a two-entry list is
    // refused, and so is a width or height that differs from that entry's size.
    if (pin != 0 || capabilityIndex < 0 || capabilityIndex >= static_cast<int>(all.size()))
        return CaptureStatus::InvalidArgument;
    const LinuxCapability &capability = all[static_cast<size_t>(capabilityIndex)];
    if (capability.width != width || capability.height != height)
        return CaptureStatus::InvalidArgument;
    intervals = capability.intervals;
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::currentFormat(VideoFormat &format, StreamFormat *stream)
{
    int32_t status;
    std::shared_ptr<LinuxDeviceFile> node = file(status);
    if (!node)
        return status;
    v4l2_format current {};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (const int error = node->ioctl(VIDIOC_G_FMT, &current))
        return LinuxStatus::fromCaptureError(error);
    // Fields the node does not report keep their default values.
    format = VideoFormat {};
    format.subtype = LinuxFormats::subtypeOf(current.fmt.pix.pixelformat);
    format.width = static_cast<int32_t>(current.fmt.pix.width);
    format.height = static_cast<int32_t>(current.fmt.pix.height);
    format.bitCount = LinuxFormats::bitCountOf(current.fmt.pix.pixelformat);
    v4l2_streamparm parameters {};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A node without frame-rate control has no interval to tell.
    if (node->ioctl(VIDIOC_G_PARM, &parameters) == 0
        && (parameters.parm.capture.capability & V4L2_CAP_TIMEPERFRAME))
        format.frameInterval = LinuxFormats::intervalOf(parameters.parm.capture.timeperframe);
    // The raw pixel format, stride and image size are what run passes to the frame converter.
    if (stream)
        *stream = {current.fmt.pix.pixelformat, format.width, format.height,
            current.fmt.pix.bytesperline, current.fmt.pix.sizeimage};
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::applyFormat(const VideoFormat &format)
{
    const uint32_t pixelFormat = LinuxFormats::pixelFormatOf(format.subtype);
    // pixelFormatOf returns 0 for a subtype it cannot map, so such subtypes are rejected before
    // the node is opened.
    if (pixelFormat == 0 || format.width <= 0 || format.height <= 0)
        return CaptureStatus::InvalidMediaType;
    int32_t status;
    std::shared_ptr<LinuxDeviceFile> node = file(status);
    if (!node)
        return status;
    bool streaming;
    {
        // Only the flag is read under the lock. currentFormat below takes the same mutex through
        // file().
        std::lock_guard<std::mutex> lock(m_mutex);
        streaming = m_streaming;
    }
    if (streaming) {
        // A second attempt of an open finds its stream still running: the format it runs with
        // is what it asks for again.
        VideoFormat running;
        if (const int32_t read = currentFormat(running))
            return read;
        // Only the subtype and size are compared. A different frame interval is still accepted
        // while streaming.
        const bool same = running.subtype == format.subtype && running.width == format.width
            && running.height == format.height;
        return same ? CaptureStatus::Ok : LinuxStatus::Busy;
    }

    v4l2_format requested {};
    requested.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    requested.fmt.pix.width = static_cast<uint32_t>(format.width);
    requested.fmt.pix.height = static_cast<uint32_t>(format.height);
    requested.fmt.pix.pixelformat = pixelFormat;
    requested.fmt.pix.field = V4L2_FIELD_ANY;
    // If the node adjusts the request, it reports the adjusted format, and the size check below
    // refuses the mismatch. For example, asking for 1280x720 and getting 640x480 back gives
    // InvalidMediaType.
    if (const int error = node->ioctl(VIDIOC_S_FMT, &requested))
        return LinuxStatus::fromCaptureError(error);
    // The node takes the nearest format it has; anything but the one asked for is not offered.
    if (requested.fmt.pix.pixelformat != pixelFormat
        || requested.fmt.pix.width != static_cast<uint32_t>(format.width)
        || requested.fmt.pix.height != static_cast<uint32_t>(format.height))
        return CaptureStatus::InvalidMediaType;
    // An interval of zero or less leaves the node's frame rate unchanged.
    if (format.frameInterval > 0) {
        v4l2_streamparm parameters {};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parameters.parm.capture.timeperframe = LinuxFormats::timePerFrameOf(format.frameInterval);
        if (const int error = node->ioctl(VIDIOC_S_PARM, &parameters))
            return LinuxStatus::fromCaptureError(error);
    }
    return CaptureStatus::Ok;
}

void LinuxCaptureDevice::setStreaming(bool streaming)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The graph sets this to true before it starts a stream and back to false after it stops one.
    // While it is true, applyFormat refuses any format other than the running one.
    m_streaming = streaming;
}

int32_t LinuxCaptureDevice::querySupported(const Guid &set, uint32_t id, uint32_t &support)
{
    if (!isPowerLine(set, id))
        return LinuxStatus::NotFound;
    int32_t status;
    std::shared_ptr<LinuxDeviceFile> node = file(status);
    if (!node)
        return status;
    uint32_t flags = 0;
    if (const int32_t read = powerLineFlags(*node, flags))
        return read;
    // GET is always reported. SET is added unless the control is read-only.
    support = KSPROPERTY_SUPPORT_GET;
    if (!(flags & V4L2_CTRL_FLAG_READ_ONLY))
        support |= KSPROPERTY_SUPPORT_SET;
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::powerLineNode(const Guid &set, uint32_t id, const void *instance,
    uint32_t instanceLength, const void *data, uint32_t dataLength,
    std::shared_ptr<LinuxDeviceFile> &node)
{
    if (!isPowerLine(set, id))
        return LinuxStatus::NotFound;
    // Both buffers must hold at least one whole record, because get and set copy exactly
    // sizeof(KSPROPERTY_VIDEOPROCAMP_S2) bytes from or into them.
    if (!instance || !data || instanceLength < sizeof(KSPROPERTY_VIDEOPROCAMP_S2)
        || dataLength < sizeof(KSPROPERTY_VIDEOPROCAMP_S2))
        return CaptureStatus::InvalidArgument;
    int32_t status;
    // When the open fails, node is null and the status is nonzero, so callers stop here.
    node = file(status);
    return status;
}

int32_t LinuxCaptureDevice::get(const Guid &set, uint32_t id, const void *instance,
    uint32_t instanceLength, void *data, uint32_t dataLength, uint32_t &returned)
{
    std::shared_ptr<LinuxDeviceFile> node;
    if (const int32_t status
        = powerLineNode(set, id, instance, instanceLength, data, dataLength, node))
        return status;
    v4l2_control control {};
    control.id = V4L2_CID_POWER_LINE_FREQUENCY;
    if (const int error = node->ioctl(VIDIOC_G_CTRL, &control))
        return error == -EINVAL ? LinuxStatus::NotFound : LinuxStatus::fromCaptureError(error);
    // The menu's numbers are the property's: 0 off, 1 50 Hz, 2 60 Hz, 3 automatic.
    KSPROPERTY_VIDEOPROCAMP_S2 record;
    // Every field except Value1 and Flags is echoed back from the caller's instance record.
    std::memcpy(&record, instance, sizeof record);
    record.Value1 = control.value;
    record.Flags = KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL;
    std::memcpy(data, &record, sizeof record);
    returned = sizeof record;
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureDevice::set(const Guid &set, uint32_t id, const void *instance,
    uint32_t instanceLength, const void *data, uint32_t dataLength)
{
    std::shared_ptr<LinuxDeviceFile> node;
    if (const int32_t status
        = powerLineNode(set, id, instance, instanceLength, data, dataLength, node))
        return status;
    KSPROPERTY_VIDEOPROCAMP_S2 record;
    // Only Value1 from the caller's record reaches the node. Its Flags are not read.
    std::memcpy(&record, data, sizeof record);
    v4l2_control control {};
    control.id = V4L2_CID_POWER_LINE_FREQUENCY;
    control.value = record.Value1;
    // A value the control rejects comes back as the driver's error, mapped through
    // fromCaptureError.
    return LinuxStatus::fromCaptureError(node->ioctl(VIDIOC_S_CTRL, &control));
}
