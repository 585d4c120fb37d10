// The extension-unit transport over the platform's device listing and property requests.
#include "uvcxu/UVCXU.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "platform/ExtensionUnitBackend.h"
#include "platform/Platform.h"
#include "platform/XuControl.h"
#include "platform/XuDevice.h"
#include "platform/XuDeviceQuery.h"
#include "platform/XuMediaSource.h"
#include "platform/XuNode.h"
#include "platform/XuTopology.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>

namespace {

// Names and paths are kept as the platform's 260-byte text buffers would hold them.
constexpr size_t TextLimit = 259;

// Returns true on failure, so a call site can log and branch in one expression; a status of 0 logs
// nothing.
bool failed(int32_t status, const char *function, const char *step)
{
    if (status != 0)
        Log::platformFailure(function, step, status);
    return status != 0;
}

// The four hexadecimal digits after marker and its underscore ("#vid_3a41" gives "3a41");
// empty when the path lacks the marker, fewer digits when the path ends early.
std::string identifierAfter(const std::string &link, const char *marker)
{
    const size_t at = link.find(marker);
    // The digits start five characters after the marker's start. A path ending right after the
    // underscore yields an empty string.
    if (at == std::string::npos || at + 5 > link.size())
        return {};
    return link.substr(at + 5, 4);
}

} // namespace

UVCXU::UVCXU()
{
    // The order matters: list the devices, pick one by name, activate it, then open its
    // extension-unit node. Each step uses what the previous one stored.
    GetVideoDevices();
    const int selected = GetVideoDeviceFriendlyNames();
    // No matching name leaves the source and control empty, so every request fails.
    if (selected < 0) {
        m_deviceFound = false;
        Log::printf("\nDid not find \"%s\" device\n\n", AppConfig::instance().deviceName);
        return;
    }
    InitVideoDevice(selected);
    const int res = InitKsControl();
    Log::printf("InitKsControl res: %d\n", res);
    // Only a result of 1, a node opened, counts as found.
    m_deviceFound = res == 1;
}

UVCXU::~UVCXU()
{
    Log::printf("~UVCXU S\n");
    m_devices.clear();
    Log::printf("~UVCXU A\n");
    m_query.reset();
    Log::printf("~UVCXU B\n");
    // The source is shut down before it is released.
    if (m_source)
        m_source->shutdown();
    Log::printf("~UVCXU C\n");
    m_source.reset();
    Log::printf("~UVCXU D\n");
    m_control.reset();
    Log::printf("~UVCXU E\n");
    m_vid.clear();
    m_pid.clear();
}

void UVCXU::GetVideoDevices()
{
    const char *function = "UVCXU::GetVideoDevices";
    ExtensionUnitBackend *backend = Platform::extensionUnitBackend();
    // Without a backend the device list stays empty and no camera is selected.
    if (!backend)
        return;
    if (failed(backend->createDeviceQuery(m_query), function, "Create attribute store"))
        return;
    if (failed(m_query->selectVideoCapture(), function, "Video capture device SetGUID"))
        return;
    // A failed enumeration leaves no devices, so none can match.
    if (failed(m_query->enumerate(m_devices), function, "Device enumeration"))
        m_devices.clear();
}

int UVCXU::GetVideoDeviceFriendlyNames()
{
    const char *deviceName = AppConfig::instance().deviceName;
    int selected = -1;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        XuDevice &device = *m_devices[i];
        std::string name;
        // A failure is only logged; the name is compared as it came back.
        failed(device.friendlyName(name), "UVCXU::GetVideoDeviceFriendlyNames",
            "Get video device friendly name");
        // Names and paths are cut to 259 bytes, so only that many bytes of the configured name can
        // match.
        name.resize(std::min(name.size(), TextLimit));

        std::string link = device.symbolicLink();
        link.resize(std::min(link.size(), TextLimit));
        Log::printf("%s\n", link.c_str());
        // Both are overwritten for every device, so they end up holding the last listed device's
        // values, not necessarily the selected one's.
        m_vid = identifierAfter(link, "#vid");
        m_pid = identifierAfter(link, "&pid");
        Log::stream() << "VID: " << m_vid << " PID: " << m_pid << "\n\n";

        // Byte for byte, and on to the end: of several cameras with the name the last is used.
        if (std::strcmp(name.c_str(), deviceName) == 0) {
            selected = static_cast<int>(i);
            Log::printf("device selectedVal: %d\n", selected);
        }
    }
    return selected;
}

void UVCXU::InitVideoDevice(int index)
{
    const char *function = "UVCXU::InitVideoDevice";
    // A failed activation is logged only; the reader is created only when a source came back.
    failed(m_devices[static_cast<size_t>(index)]->activate(m_source), function,
        "Activating video device");
    if (m_source)
        failed(m_source->createSourceReader(), function, "Creating video source reader");
}

int UVCXU::InitKsControl()
{
    const char *function = "UVCXU::InitKsControl";
    // No source, from a failed activation, means no node: result 0.
    if (!m_source)
        return 0;
    std::unique_ptr<XuTopology> topology;
    if (failed(m_source->openTopology(topology), function,
            "IMFMediaSource::QueryInterface(IKsTopologyInfo)"))
        return 0;
    const uint32_t count = topology->nodeCount();
    for (uint32_t index = 0; index < count; ++index) {
        Guid type;
        if (failed(topology->nodeType(index, type), function, "IKsTopologyInfo->get_NodeType(...)"))
            return 0;
        // Only vendor-specific nodes qualify; the first one that opens is used and the search
        // stops.
        if (type != XuTopology::DevSpecificNodeType)
            continue;
        std::unique_ptr<XuNode> node;
        if (failed(topology->createNodeInstance(index, node), function,
                "ks_topology_info->CreateNodeInstance(...)"))
            return 0;
        if (failed(
                node->queryControl(m_control), function, "ks_topology_info->QueryInterface(...)"))
            return 0;
        // This index replaces ChannelNode in later requests.
        m_nodeId = index;
        return 1;
    }
    return 0;
}

bool UVCXU::sendRequest(XuRequest &request)
{
    Log::printf("sendRequest: A \n");
    // A request aimed at ChannelNode is redirected to the opened node, and the caller's record
    // keeps the real index.
    if (request.nodeId == XuRequest::ChannelNode)
        request.nodeId = m_nodeId;
    Log::printf("sendRequest: B \n");

    XuPropertyNode property;
    property.set = request.set;
    property.id = request.selector;
    property.flags = request.flags;
    property.nodeId = request.nodeId;
    property.reserved = 0;
    Log::stream() << "Node ID: " << request.nodeId << " wValue: " << request.selector
                  << " Flag: " << request.flags << " wLength: " << request.length << "\n";

    // With no opened node the request is refused after logging.
    if (!m_control) {
        Log::printf("\n *************ks_control == NULL************* \n");
        return false;
    }
    int32_t status = 0;
    // An exception from the request becomes a false result; an empty message prints as "Unknown
    // exception".
    try {
        status = m_control->request(property, request.data, static_cast<uint32_t>(request.length));
    } catch (const std::exception &error) {
        std::cerr << (*error.what() ? error.what() : "Unknown exception") << std::endl;
        return false;
    } catch (...) {
        std::cerr << "Unknown exception" << std::endl;
        return false;
    }
    Log::printf("sendRequest: C \n");
    // A nonzero status is logged and reported as false.
    return !failed(status, "UVCXU::sendRequest", "ks_control->KsProperty(...) (Flag:TYPE_SET)");
}

bool UVCXU::isDeviceFounded() const
{
    Log::printf("isDeviceFounded res: %d\n", m_deviceFound ? 1 : 0);
    return m_deviceFound;
}
