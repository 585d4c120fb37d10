// The format service of a V4L2 capture node's one pin: a capability per pixel format and frame
// size, with its default (first) frame interval.
#pragma once

#include "platform/StreamConfig.h"

#include <memory>

class LinuxCaptureDevice;

class LinuxStreamConfig : public StreamConfig
{
public:
    explicit LinuxStreamConfig(std::shared_ptr<LinuxCaptureDevice> device);

    int32_t capabilityCount(int &count, int &recordSize) override;
    int32_t capability(int index, VideoFormat &format) override;
    int32_t getFormat(VideoFormat &format) override;
    int32_t setFormat(const VideoFormat &format) override;

private:
    const std::shared_ptr<LinuxCaptureDevice> m_device;
};
