// The video capture nodes of the machine, as both the capture and the extension-unit backends
// list them: the V4L2 nodes that capture video and stream it (a UVC camera's metadata node is
// left out), in node-number order, each with the USB identity sysfs gives it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class LinuxSystem;

struct LinuxVideoNode
{
    std::string name; // "video0"
    std::filesystem::path node; // the device node, under the system's root
    std::string driver;
    std::string card;
    std::string busInfo;
    uint32_t deviceCaps = 0;

    // The USB device the node belongs to; empty for a node that is not on USB.
    std::filesystem::path usbDevice;
    std::string port; // the USB device's sysfs name, as "1-2" or "3-1.4"
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;
    std::string serial;
    int interfaceNumber = -1; // the video-control interface the node hangs off

    bool onUsb() const { return !usbDevice.empty(); }
    // The USB product string, as other systems name the camera; the driver's card name without
    // one.
    std::string friendlyName() const;
    // A system path that carries the USB identifiers ("#vid_XXXX&pid_YYYY"), the interface, the
    // port and the node, so it tells two cameras of one model apart.
    std::string symbolicLink() const;
    // "@device:pnp:" for a hardware (USB) device, "@device:sw:" for any other, then the link.
    std::string displayName() const;

    // The capture nodes present now, in node-number order.
    static std::vector<LinuxVideoNode> captureNodes(LinuxSystem &system);
};
