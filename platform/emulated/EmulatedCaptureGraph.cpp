// An emulated capture graph.
#include "platform/emulated/EmulatedCaptureGraph.h"

#include "platform/CaptureStatus.h"
#include "platform/Clock.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
#include "platform/emulated/EmulatedCaptureDevice.h"
#include "platform/emulated/EmulatedStream.h"
#include "platform/emulated/EmulatedVideo.h"

using Step = EmulatedCaptureFaults::Step;

namespace {

// This is the only callback kind setCallback accepts; any other value of which answers
// InvalidArgument.
constexpr int bufferCallback = 1;

} // namespace

EmulatedCaptureGraph::EmulatedCaptureGraph(EmulatedCaptureBackend &backend)
    : m_backend(backend)
{
}

EmulatedCaptureGraph::~EmulatedCaptureGraph()
{
    // The leave observer is unregistered first, then any running stream is stopped.
    if (m_device)
        m_device->camera()->removeLeaveObserver(m_leaveObserver);
    if (m_stream)
        m_stream->stop();
}

int32_t EmulatedCaptureGraph::addCaptureFilter(
    std::shared_ptr<CaptureDevice> device, const std::string &)
{
    // Each step consults the backend's fault table first, so an injected status returns before any
    // state of the graph changes.
    if (const int32_t fault = m_backend.faults().check(Step::AddCaptureFilter))
        return fault;
    auto emulated = std::dynamic_pointer_cast<EmulatedCaptureDevice>(device);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only an emulated device is accepted, and only one per graph; a second filter answers
    // InvalidArgument.
    if (!emulated || m_device)
        return CaptureStatus::InvalidArgument;
    m_device = emulated;
    // The observer may run on any thread after this graph is gone; it holds it only weakly.
    std::weak_ptr<EmulatedCaptureGraph> self = shared_from_this();
    m_leaveObserver = m_device->camera()->addLeaveObserver([self] {
        if (auto graph = self.lock())
            graph->deviceLost();
    });
    m_device->camera()->video().addGraph(shared_from_this());
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::attachCaptureBuilder()
{
    if (const int32_t fault = m_backend.faults().check(Step::AttachCaptureBuilder))
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_builderAttached = true;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::addGrabber(const std::string &)
{
    if (const int32_t fault = m_backend.faults().check(Step::AddGrabber))
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grabberAdded = true;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::connectGrabber(int capturePin)
{
    if (const int32_t fault = m_backend.faults().check(Step::ConnectGrabber))
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Connecting needs a filter and a grabber already added, and the pin is an index into the
    // camera's pin list that must name an output pin. For example, with two pins where pin 1 is
    // Output, 1 connects and 0 or 2 fail.
    if (!m_device || !m_grabberAdded || capturePin < 0)
        return CaptureStatus::Fail;
    const std::vector<EmulatedVideo::Pin> pins = m_device->camera()->video().pins();
    if (capturePin >= static_cast<int>(pins.size())
        || pins[capturePin].direction != PinDirection::Output)
        return CaptureStatus::Fail;
    m_connectedPin = capturePin;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::sampleGrabber(std::shared_ptr<SampleGrabber> &grabber)
{
    if (const int32_t fault = m_backend.faults().check(Step::SampleGrabber))
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The graph is its own grabber, but only after addGrabber; before that it answers NoInterface.
    if (!m_grabberAdded)
        return CaptureStatus::NoInterface;
    grabber = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::mediaEvent(std::shared_ptr<MediaEvent> &events)
{
    if (const int32_t fault = m_backend.faults().check(Step::MediaEvent))
        return fault;
    events = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::mediaControl(std::shared_ptr<MediaControl> &control)
{
    if (const int32_t fault = m_backend.faults().check(Step::MediaControl))
        return fault;
    control = shared_from_this();
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::setMediaType(const Guid &subtype)
{
    if (const int32_t fault = m_backend.faults().check(Step::SetMediaType))
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_grabberSubtype = subtype;
    // A running stream takes the new subtype at once; otherwise the subtype is kept for the next
    // run.
    if (m_stream)
        m_stream->setGrabberSubtype(subtype);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::setBufferSamples(bool)
{
    // Buffering and one-shot mode are not modelled, so only an injected fault is reported.
    return m_backend.faults().check(Step::SetBufferSamples);
}

int32_t EmulatedCaptureGraph::setOneShot(bool)
{
    return m_backend.faults().check(Step::SetOneShot);
}

int32_t EmulatedCaptureGraph::setCallback(SampleGrabberCallback *callback, int which)
{
    if (const int32_t fault = m_backend.faults().check(Step::SetCallback))
        return fault;
    if (which != bufferCallback)
        return CaptureStatus::InvalidArgument;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored as a raw pointer and not owned; the caller keeps the callback alive while the graph
    // may deliver frames.
    m_callback = callback;
    if (m_stream)
        m_stream->setCallback(callback);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::waitForCompletion(uint32_t timeoutMs, long &eventCode)
{
    if (const int32_t fault = m_backend.faults().check(Step::WaitForCompletion)) {
        // A wait that times out takes its time.
        if (fault == CaptureStatus::Abort)
            m_backend.clock().sleep(timeoutMs);
        // eventCode is cleared on any fault, so the caller never reads a completion code from a
        // failed wait.
        eventCode = 0;
        return fault;
    }
    // Without a fault, the wait completes at once with EC_COMPLETE.
    eventCode = EC_COMPLETE;
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::getEvent(long &eventCode, uint32_t)
{
    if (const int32_t fault = m_backend.faults().check(Step::GetEvent))
        return fault;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The timeout is not used: an empty queue answers Abort immediately, and events come out in
    // the order they were posted.
    if (m_events.empty())
        return CaptureStatus::Abort;
    eventCode = m_events.front();
    m_events.pop_front();
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::run()
{
    if (const int32_t fault = m_backend.faults().check(Step::Run))
        return fault;
    std::shared_ptr<EmulatedStream> stream;
    SampleGrabberCallback *callback;
    Guid subtype;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Run needs a device and a connected pin. A device that is not present answers its own
        // presence status instead of Ok.
        if (!m_device || m_connectedPin < 0)
            return CaptureStatus::Fail;
        if (const int32_t status = m_device->presence())
            return status;
        stream = m_stream;
    }
    if (stream) {
        // Running again while running: a stepped stream shows its next frame, as a camera would
        // have delivered one meanwhile.
        stream->step(1, 0);
        return CaptureStatus::Ok;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The callback and subtype are read in the same locked section that publishes the stream,
        // so start uses the values current at that moment.
        m_stream = std::make_shared<EmulatedStream>(
            m_device->camera(), m_backend.clock(), m_backend.pacing(), m_connectedPin);
        stream = m_stream;
        callback = m_callback;
        subtype = m_grabberSubtype;
    }
    // Outside the lock: a stepped stream delivers its first frame before start returns.
    stream->start(callback, subtype);
    return CaptureStatus::Ok;
}

int32_t EmulatedCaptureGraph::stop()
{
    if (const int32_t fault = m_backend.faults().check(Step::Stop))
        return fault;
    std::shared_ptr<EmulatedStream> stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moving out empties m_stream under the lock, so a later run builds a fresh stream and a
        // second stop finds nothing. The stream then stops without the graph's mutex held.
        stream = std::move(m_stream);
    }
    if (stream)
        stream->stop();
    return CaptureStatus::Ok;
}

void EmulatedCaptureGraph::stepFrames(int count, int latenessMs)
{
    // The stream pointer is copied under the lock and stepped outside it, and the copy keeps the
    // stream alive if stop runs meanwhile. With no stream, the frames are dropped.
    std::shared_ptr<EmulatedStream> stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stream = m_stream;
    }
    if (stream)
        stream->step(count, latenessMs);
}

void EmulatedCaptureGraph::postEvent(long eventCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Queued for getEvent, first in, first out.
    m_events.push_back(eventCode);
}

void EmulatedCaptureGraph::deviceLost()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The device-lost event is queued before the stream halts. halt leaves m_stream set, so a
    // later stop still finds the stream and stops it.
    m_events.push_back(EC_DEVICE_LOST);
    if (m_stream)
        m_stream->halt();
}
