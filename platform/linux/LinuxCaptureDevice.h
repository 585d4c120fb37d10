// A V4L2 capture node as the capture seam's device: its names from the listing, one output pin
// with the node's formats, the frame intervals of each, the standard properties, and the
// power-line frequency reached by raw property records. The node is opened on first use and
// stays open while the device object lives; a node that has gone answers DeviceNotConnected.
#pragma once

#include "platform/CaptureDevice.h"
#include "platform/FrameRateControl.h"
#include "platform/ProcAmpPropertySet.h"
#include "platform/linux/LinuxFormats.h"
#include "platform/linux/LinuxVideoNode.h"

#include <memory>
#include <mutex>
#include <vector>

class LinuxDeviceFile;
class LinuxSystem;

class LinuxCaptureDevice : public CaptureDevice,
                           public FrameRateControl,
                           public ProcAmpPropertySet,
                           public std::enable_shared_from_this<LinuxCaptureDevice>
{
public:
    // The format a stream runs with, as the node answered it.
    struct StreamFormat
    {
        uint32_t pixelFormat = 0;
        int width = 0;
        int height = 0;
        uint32_t bytesPerLine = 0;
        uint32_t sizeImage = 0;
    };

    LinuxCaptureDevice(LinuxSystem &system, LinuxVideoNode node);

    int32_t displayName(std::string &name) override;
    int32_t friendlyName(std::string &name) override;
    int32_t pins(std::vector<PinDirection> &pins) override;
    int32_t streamConfig(int pin, std::shared_ptr<StreamConfig> &config) override;
    int32_t frameRateControl(std::shared_ptr<FrameRateControl> &control) override;
    int32_t propertyControl(
        PropertyFamily family, std::shared_ptr<PropertyControl> &control) override;
    int32_t procAmpPropertySet(std::shared_ptr<ProcAmpPropertySet> &set) override;

    int32_t frameIntervals(int pin, int capabilityIndex, int width, int height,
        std::vector<int64_t> &intervals) override;

    int32_t querySupported(const Guid &set, uint32_t id, uint32_t &support) override;
    int32_t get(const Guid &set, uint32_t id, const void *instance, uint32_t instanceLength,
        void *data, uint32_t dataLength, uint32_t &returned) override;
    int32_t set(const Guid &set, uint32_t id, const void *instance, uint32_t instanceLength,
        const void *data, uint32_t dataLength) override;

    // Any thread. The open node, or null with the status of the open.
    std::shared_ptr<LinuxDeviceFile> file(int32_t &status);
    // Any thread. The node's capabilities, read once.
    int32_t capabilities(std::vector<LinuxCapability> &capabilities);

    // Any thread. The format the node is set to now.
    int32_t currentFormat(VideoFormat &format, StreamFormat *stream = nullptr);
    // Any thread. Sets size, pixel format and frame interval for the next stream. While this
    // device streams only its running format is accepted (a node cannot change it then).
    int32_t applyFormat(const VideoFormat &format);

    // The graph's stream: set while it runs, so that formats are left alone meanwhile.
    void setStreaming(bool streaming);

    const LinuxVideoNode &node() const { return m_node; }

private:
    // The open node for a raw power-line record, after checking the set, the id and the record
    // sizes; a status otherwise.
    int32_t powerLineNode(const Guid &set, uint32_t id, const void *instance,
        uint32_t instanceLength, const void *data, uint32_t dataLength,
        std::shared_ptr<LinuxDeviceFile> &node);

    LinuxSystem &m_system;
    const LinuxVideoNode m_node;

    std::mutex m_mutex;
    std::shared_ptr<LinuxDeviceFile> m_file;
    bool m_haveCapabilities = false;
    std::vector<LinuxCapability> m_capabilities;
    bool m_streaming = false;
};
