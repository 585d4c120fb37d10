// An emulated capture graph: one emulated capture device feeding a grabber. It is its own grabber,
// event and control service. Like a graph without a renderer it completes at once when asked
// after running; a device that leaves the bus queues a device-lost event and stops its frames.
#pragma once

#include "platform/CaptureGraph.h"
#include "platform/Guid.h"
#include "platform/MediaControl.h"
#include "platform/MediaEvent.h"
#include "platform/SampleGrabber.h"

#include <deque>
#include <memory>
#include <mutex>

class EmulatedCaptureBackend;
class EmulatedCaptureDevice;
class EmulatedStream;

class EmulatedCaptureGraph : public CaptureGraph,
                             public SampleGrabber,
                             public MediaEvent,
                             public MediaControl,
                             public std::enable_shared_from_this<EmulatedCaptureGraph>
{
public:
    explicit EmulatedCaptureGraph(EmulatedCaptureBackend &backend);
    // Stops the stream: no frame reaches the callback once the graph is gone.
    ~EmulatedCaptureGraph() override;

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

    // Any thread, from the camera's video function.
    void stepFrames(int count, int latenessMs);
    void postEvent(long eventCode);

private:
    void deviceLost();

    EmulatedCaptureBackend &m_backend;
    std::mutex m_mutex;
    std::shared_ptr<EmulatedCaptureDevice> m_device;
    int m_leaveObserver = 0;
    bool m_builderAttached = false;
    bool m_grabberAdded = false;
    int m_connectedPin = -1;
    Guid m_grabberSubtype;
    SampleGrabberCallback *m_callback = nullptr;
    std::deque<long> m_events;
    std::shared_ptr<EmulatedStream> m_stream;
};
