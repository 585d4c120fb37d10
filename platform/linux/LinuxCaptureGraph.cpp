// A capture graph over a V4L2 stream.
#include "platform/linux/LinuxCaptureGraph.h"

#include "platform/CaptureStatus.h"
#include "platform/MediaSubtype.h"
#include "platform/SampleGrabberCallback.h"
#include "platform/linux/LinuxCaptureDevice.h"
#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxFrameConverter.h"
#include "platform/linux/LinuxStatus.h"

namespace {

// setCallback accepts only this kind of callback, and deliver calls BufferCB.
constexpr int bufferCallback = 1;

} // namespace

LinuxCaptureGraph::LinuxCaptureGraph() = default;

// The stream's callbacks capture this, so the stream must be stopped and joined before the members
// are destroyed.
LinuxCaptureGraph::~LinuxCaptureGraph()
{
    stop();
}

int32_t LinuxCaptureGraph::addCaptureFilter(
    std::shared_ptr<CaptureDevice> device, const std::string &)
{
    // The cast gives null for a device from another backend. Such a device, or a second device, is
    // refused. The name is ignored.
    auto node = std::dynamic_pointer_cast<LinuxCaptureDevice>(device);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!node || m_device)
        return CaptureStatus::InvalidArgument;
    m_device = std::move(node);
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::attachCaptureBuilder()
{
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::addGrabber(const std::string &)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grabberAdded = true;
    return CaptureStatus::Ok;
}

// Requires both a device and a grabber, so run cannot start before this has succeeded.
int32_t LinuxCaptureGraph::connectGrabber(int capturePin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A capture node has its one pin.
    if (!m_device || !m_grabberAdded || capturePin != 0)
        return CaptureStatus::Fail;
    m_connected = true;
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::sampleGrabber(std::shared_ptr<SampleGrabber> &grabber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_grabberAdded)
        return CaptureStatus::NoInterface;
    grabber = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::mediaEvent(std::shared_ptr<MediaEvent> &events)
{
    events = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::mediaControl(std::shared_ptr<MediaControl> &control)
{
    control = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::setMediaType(const Guid &subtype)
{
    std::shared_ptr<LinuxCaptureDevice> device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        device = m_device;
    }
    // GUID_NULL means raw buffers. RGB32 means decoded frames. Every other subtype is refused.
    if (subtype != GUID_NULL && subtype != MEDIASUBTYPE_RGB32)
        return CaptureStatus::InvalidMediaType;
    // Without a device this check is skipped. run checks again with the format current at that
    // point, since applyFormat may change the format in between.
    if (subtype == MEDIASUBTYPE_RGB32 && device) {
        // The node's format must be one there is a decoder for.
        VideoFormat format;
        LinuxCaptureDevice::StreamFormat stream;
        if (const int32_t status = device->currentFormat(format, &stream))
            return status;
        if (!LinuxFrameConverter::canConvert(stream.pixelFormat))
            return CaptureStatus::InvalidMediaType;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grabberSubtype = subtype;
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::setBufferSamples(bool)
{
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::setOneShot(bool)
{
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::setCallback(SampleGrabberCallback *callback, int which)
{
    if (which != bufferCallback)
        return CaptureStatus::InvalidArgument;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    return CaptureStatus::Ok;
}

// The timeout is ignored.
int32_t LinuxCaptureGraph::waitForCompletion(uint32_t, long &eventCode)
{
    // Nothing renders, so there is nothing to wait for.
    eventCode = EC_COMPLETE;
    return CaptureStatus::Ok;
}

// The call does not wait. With an empty queue it returns Abort at once, whatever the timeout.
int32_t LinuxCaptureGraph::getEvent(long &eventCode, uint32_t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_events.empty())
        return CaptureStatus::Abort;
    eventCode = m_events.front();
    m_events.pop_front();
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::run()
{
    std::shared_ptr<LinuxCaptureDevice> device;
    Guid subtype;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_connected)
            return CaptureStatus::Fail;
        // Running again while running: the stream goes on.
        if (m_stream)
            return CaptureStatus::Ok;
        device = m_device;
        subtype = m_grabberSubtype;
    }
    int32_t status;
    std::shared_ptr<LinuxDeviceFile> file = device->file(status);
    if (!file)
        return status;
    VideoFormat format;
    LinuxCaptureDevice::StreamFormat stream;
    if (const int32_t read = device->currentFormat(format, &stream))
        return read;

    // The converter stays null for GUID_NULL, and deliver then passes raw buffers through.
    std::unique_ptr<LinuxFrameConverter> converter;
    if (subtype == MEDIASUBTYPE_RGB32) {
        converter = std::make_unique<LinuxFrameConverter>(
            stream.pixelFormat, stream.width, stream.height, stream.bytesPerLine);
        if (!converter->ready())
            return CaptureStatus::InvalidMediaType;
    }
    auto running = std::make_unique<LinuxStream>(
        file,
        [this](uint8_t *data, size_t size, double sampleTime) { deliver(data, size, sampleTime); },
        [this] { deviceLost(); });
    {
        // The converter is stored before the stream starts, so the first frame delivered already
        // sees it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_converter = std::move(converter);
    }
    // Streaming is marked before start so that applyFormat leaves the format alone. It is cleared
    // again if start fails.
    device->setStreaming(true);
    if (const int error = running->start()) {
        device->setStreaming(false);
        return LinuxStatus::fromCaptureError(error);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream = std::move(running);
    return CaptureStatus::Ok;
}

int32_t LinuxCaptureGraph::stop()
{
    std::unique_ptr<LinuxStream> stream;
    std::shared_ptr<LinuxCaptureDevice> device;
    {
        // The stream is moved out under the lock but stopped outside it. Stopping joins the
        // streaming thread, which may be inside deliver waiting for m_mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        stream = std::move(m_stream);
        device = m_device;
    }
    if (stream) {
        // Joins the streaming thread; the converter is free after that.
        stream->stop();
        // The device is non-null here, because a stream exists only after run, and run requires a
        // connected device.
        device->setStreaming(false);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Resetting the converter is safe only after the join, since deliver uses the raw pointer
    // without the lock.
    m_converter.reset();
    return CaptureStatus::Ok;
}

LinuxStream::Counters LinuxCaptureGraph::counters()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stream ? m_stream->counters() : LinuxStream::Counters {};
}

// Frames are dropped when there is no callback, or when the converter yields no picture.
void LinuxCaptureGraph::deliver(uint8_t *data, size_t size, double sampleTime)
{
    SampleGrabberCallback *callback;
    LinuxFrameConverter *converter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        converter = m_converter.get();
    }
    if (!callback)
        return;
    if (!converter) {
        callback->BufferCB(sampleTime, data, static_cast<long>(size));
        return;
    }
    if (uint8_t *picture = converter->convert(data, size))
        callback->BufferCB(sampleTime, picture, static_cast<long>(converter->outputSize()));
}

void LinuxCaptureGraph::deviceLost()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queues the event for getEvent, which is the only way a caller learns of the loss.
    m_events.push_back(EC_DEVICE_LOST);
}
