// An opened capture node for the extension-unit channel.
#include "platform/linux/LinuxXuMediaSource.h"

#include "platform/CaptureStatus.h"
#include "platform/linux/LinuxXuTopology.h"
#include "platform/linux/UvcDescriptors.h"

#include <fstream>
#include <iterator>

LinuxXuMediaSource::LinuxXuMediaSource(LinuxVideoNode node, std::shared_ptr<LinuxDeviceFile> file)
    : m_node(std::move(node))
    , m_file(std::move(file))
{
}

int32_t LinuxXuMediaSource::createSourceReader()
{
    return 0;
}

int32_t LinuxXuMediaSource::openTopology(std::unique_ptr<XuTopology> &topology)
{
    // Without a USB device or an interface number there are no descriptors to pick units from.
    if (!m_node.onUsb() || m_node.interfaceNumber < 0)
        return CaptureStatus::NoInterface;
    std::ifstream blob(m_node.usbDevice / "descriptors", std::ios::binary);
    int configuration = 0;
    // An absent or unreadable configuration value leaves 0, which is refused below like an
    // unreadable descriptors file.
    std::ifstream(m_node.usbDevice / "bConfigurationValue") >> configuration;
    if (!blob || configuration <= 0)
        return CaptureStatus::NoInterface;
    // An empty or unmatched descriptor file still gives a topology, one with no nodes, and returns
    // 0.
    const std::vector<uint8_t> descriptors(
        (std::istreambuf_iterator<char>(blob)), std::istreambuf_iterator<char>());
    topology = std::make_unique<LinuxXuTopology>(m_file,
        UvcDescriptors::videoControlUnits(descriptors, configuration, m_node.interfaceNumber));
    return 0;
}

// Nothing to stop; the shared file stays open for any topology or control still holding it.
void LinuxXuMediaSource::shutdown() { }
