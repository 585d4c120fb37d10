// The extension-unit transport: finds the camera among the video capture devices by its exact
// friendly name, opens the first vendor-specific node of its topology, and sends one request at
// a time to it. At most one exists at a time; UVCXUCommand owns it.
#pragma once

#include "uvcxu/XuRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XuControl;
class XuDevice;
class XuDeviceQuery;
class XuMediaSource;

class UVCXU
{
public:
    // Searches for the camera and opens its extension unit; the outcome is isDeviceFounded().
    UVCXU();
    ~UVCXU();
    UVCXU(const UVCXU &) = delete;
    UVCXU &operator=(const UVCXU &) = delete;

    // Any thread, one at a time. True when the device accepted the request. A request for node
    // ChannelNode goes to the node found at opening (the record is updated).
    bool sendRequest(XuRequest &request);

    // Any thread.
    bool isDeviceFounded() const;

private:
    void GetVideoDevices();
    int GetVideoDeviceFriendlyNames();
    void InitVideoDevice(int index);
    int InitKsControl();

    uint32_t m_nodeId = XuRequest::ChannelNode;
    bool m_deviceFound = false;
    std::string m_vid;
    std::string m_pid;

    std::unique_ptr<XuDeviceQuery> m_query;
    std::vector<std::unique_ptr<XuDevice>> m_devices;
    std::unique_ptr<XuMediaSource> m_source;
    std::unique_ptr<XuControl> m_control;
};
