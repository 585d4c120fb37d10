// Listing the video capture nodes from sysfs and the nodes' own answers.
#include "platform/linux/LinuxVideoNode.h"

#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxSystem.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// A sysfs number in hexadecimal ("046d", "00"); fallback when it is missing or not a number.
long hexNumber(const fs::path &file, long fallback)
{
    const std::string text = LinuxSystem::firstLine(file);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return fallback;
    return std::strtol(text.c_str(), nullptr, 16);
}

std::string fixedText(const __u8 *text, size_t size)
{
    const char *chars = reinterpret_cast<const char *>(text);
    return std::string(chars, strnlen(chars, size));
}

// "video12" gives 12; -1 for any other name.
int nodeNumber(const std::string &name)
{
    if (name.size() <= 5 || name.compare(0, 5, "video") != 0
        || !std::all_of(name.begin() + 5, name.end(),
            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    return std::atoi(name.c_str() + 5);
}

bool capturesVideo(const v4l2_capability &capability, uint32_t &deviceCaps)
{
    // Both nodes of a UVC camera show the whole chain in capabilities; only device_caps tells
    // the capture node from the metadata node.
    deviceCaps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                  : capability.capabilities;
    return (deviceCaps & V4L2_CAP_VIDEO_CAPTURE) && (deviceCaps & V4L2_CAP_STREAMING)
        && !(deviceCaps & V4L2_CAP_META_CAPTURE);
}

// The node's interface folder, and above it the USB device folder (the first with idVendor),
// never looking above the system's root.
void readUsbIdentity(const fs::path &root, const fs::path &classEntry, LinuxVideoNode &node)
{
    std::error_code error;
    const fs::path top = fs::canonical(root, error);
    const fs::path interface = fs::canonical(classEntry / "device", error);
    if (error)
        return;
    for (fs::path folder = interface; folder != top && folder.has_relative_path();
         folder = folder.parent_path()) {
        if (!fs::exists(folder / "idVendor", error))
            continue;
        node.usbDevice = folder;
        node.port = folder.filename().string();
        node.vendorId = static_cast<uint16_t>(hexNumber(folder / "idVendor", 0));
        node.productId = static_cast<uint16_t>(hexNumber(folder / "idProduct", 0));
        node.product = LinuxSystem::firstLine(folder / "product");
        node.serial = LinuxSystem::firstLine(folder / "serial");
        node.interfaceNumber = static_cast<int>(hexNumber(interface / "bInterfaceNumber", -1));
        return;
    }
}

} // namespace

std::string LinuxVideoNode::friendlyName() const
{
    return product.empty() ? card : product;
}

std::string LinuxVideoNode::symbolicLink() const
{
    char link[256];
    if (onUsb())
        std::snprintf(link, sizeof link, "usb#vid_%04x&pid_%04x&mi_%02x#%s#/dev/%s", vendorId,
            productId, std::max(interfaceNumber, 0), port.c_str(), name.c_str());
    else
        std::snprintf(
            link, sizeof link, "%s#%s#/dev/%s", driver.c_str(), busInfo.c_str(), name.c_str());
    return link;
}

std::string LinuxVideoNode::displayName() const
{
    return (onUsb() ? "@device:pnp:" : "@device:sw:") + symbolicLink();
}

std::vector<LinuxVideoNode> LinuxVideoNode::captureNodes(LinuxSystem &system)
{
    const fs::path classFolder = system.path("/sys/class/video4linux");
    std::vector<std::pair<int, std::string>> names;
    std::error_code error;
    for (fs::directory_iterator it(classFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (const int number = nodeNumber(name); number >= 0)
            names.emplace_back(number, name);
    }
    std::sort(names.begin(), names.end());

    std::vector<LinuxVideoNode> nodes;
    for (const auto &[number, name] : names) {
        LinuxVideoNode node;
        node.name = name;
        node.node = system.path("/dev/" + name);
        v4l2_capability capability {};
        {
            // A node that went away since the folder was read is simply not there.
            LinuxDeviceFile file(system, node.node);
            if (file.openError() || file.ioctl(VIDIOC_QUERYCAP, &capability) != 0)
                continue;
        }
        if (!capturesVideo(capability, node.deviceCaps))
            continue;
        node.driver = fixedText(capability.driver, sizeof capability.driver);
        node.card = fixedText(capability.card, sizeof capability.card);
        node.busInfo = fixedText(capability.bus_info, sizeof capability.bus_info);
        readUsbIdentity(system.root(), classFolder / name, node);
        nodes.push_back(std::move(node));
    }
    return nodes;
}
