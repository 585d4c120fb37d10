// A capture graph on Linux: one V4L2 capture node feeding a frame grabber. It is its own grabber,
// event and control service. Running it starts a stream on the node; each buffer reaches the
// grabber's callback as it came (MJPG, H.264, YUY2 bytes) or, when the grabber asks for RGB32,
// decoded and converted, bottom-up as a platform decoder delivers it. Like a graph without a
// renderer it completes at once when asked; a node that goes away queues a device-lost event.
#pragma once

#include "platform/CaptureGraph.h"
#include "platform/Guid.h"
#include "platform/MediaControl.h"
#include "platform/MediaEvent.h"
#include "platform/SampleGrabber.h"
#include "platform/linux/LinuxStream.h"

#include <deque>
#include <memory>
#include <mutex>

class LinuxCaptureDevice;
class LinuxFrameConverter;

class LinuxCaptureGraph : public CaptureGraph,
                          public SampleGrabber,
                          public MediaEvent,
                          public MediaControl,
                          public std::enable_shared_from_this<LinuxCaptureGraph>
{
public:
    LinuxCaptureGraph();
    // Stops the stream: no frame reaches the callback once the graph is gone.
    ~LinuxCaptureGraph() override;

    int32_t addCaptureFilter(
        std::shared_ptr<CaptureDevice> device, const std::string &name) override;
    int32_t attachCaptureBuilder() override;
    int32_t addGrabber(const std::string &name) override;
    int32_t connectGrabber(int capturePin) override;
    int32_t sampleGrabber(std::shared_ptr<SampleGrabber> &grabber) override;
    int32_t mediaEvent(std::shared_ptr<MediaEvent> &events) override;
    int32_t mediaControl(std::shared_ptr<MediaControl> &control) override;

    int32_t setMediaType(const Guid &subtype) override;
    int32_t setBufferSamples(bool buffer) override;
    int32_t setOneShot(bool oneShot) override;
    int32_t setCallback(SampleGrabberCallback *callback, int which) override;

    int32_t waitForCompletion(uint32_t timeoutMs, long &eventCode) override;
    int32_t getEvent(long &eventCode, uint32_t timeoutMs) override;

    int32_t run() override;
    int32_t stop() override;

    // Any thread. What the running stream has seen; zeros while none runs.
    LinuxStream::Counters counters();

private:
    // Streaming thread.
    void deliver(uint8_t *data, size_t size, double sampleTime);
    void deviceLost();

    std::mutex m_mutex;
    std::shared_ptr<LinuxCaptureDevice> m_device;
    bool m_grabberAdded = false;
    bool m_connected = false;
    Guid m_grabberSubtype;
    SampleGrabberCallback *m_callback = nullptr;
    std::deque<long> m_events;
    // Made by run, used by the streaming thread only, gone after stop.
    std::unique_ptr<LinuxFrameConverter> m_converter;
    std::unique_ptr<LinuxStream> m_stream;
};
