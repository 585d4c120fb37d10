// The format service of one output pin of an emulated capture device.
#pragma once

#include "platform/StreamConfig.h"

#include <memory>

class EmulatedCaptureDevice;

class EmulatedStreamConfig : public StreamConfig
{
public:
    EmulatedStreamConfig(std::shared_ptr<EmulatedCaptureDevice> device, int pin);

    int32_t capabilityCount(int &count, int &recordSize) override;
    int32_t capability(int index, VideoFormat &format) override;
    int32_t getFormat(VideoFormat &format) override;
    int32_t setFormat(const VideoFormat &format) override;

private:
    const std::shared_ptr<EmulatedCaptureDevice> m_device;
    const int m_pin;
};
