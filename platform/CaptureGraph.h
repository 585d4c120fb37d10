// A capture graph: a capture device feeding a frame grabber, with the services that configure,
// run and watch it. Each service that can be missing is its own query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CaptureDevice;
class MediaControl;
class MediaEvent;
class SampleGrabber;

class CaptureGraph
{
public:
    virtual ~CaptureGraph() = default;

    // One caller thread at a time for everything below.
    virtual int32_t addCaptureFilter(std::shared_ptr<CaptureDevice> device, const std::string &name)
        = 0;
    virtual int32_t attachCaptureBuilder() = 0;
    virtual int32_t addGrabber(const std::string &name) = 0;
    // Connects the capture device's pin (a position in its pins(), -1 for none) to the grabber.
    virtual int32_t connectGrabber(int capturePin) = 0;

    virtual int32_t sampleGrabber(std::shared_ptr<SampleGrabber> &grabber) = 0;
    virtual int32_t mediaEvent(std::shared_ptr<MediaEvent> &events) = 0;
    virtual int32_t mediaControl(std::shared_ptr<MediaControl> &control) = 0;
};
