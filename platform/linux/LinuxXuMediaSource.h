// An opened capture node held by the extension-unit channel. Its topology comes from the
// camera's USB descriptors in sysfs, read without any traffic to the camera.
#pragma once

#include "platform/XuMediaSource.h"
#include "platform/linux/LinuxVideoNode.h"

class LinuxDeviceFile;

class LinuxXuMediaSource : public XuMediaSource
{
public:
    LinuxXuMediaSource(LinuxVideoNode node, std::shared_ptr<LinuxDeviceFile> file);

    // Nothing to attach: requests go straight to the node.
    int32_t createSourceReader() override;
    // The video-control interface's units; NoInterface for a node that is not on USB or
    // whose descriptors cannot be read.
    int32_t openTopology(std::unique_ptr<XuTopology> &topology) override;
    // Nothing streams through this node's descriptor; it closes with its last holder.
    void shutdown() override;

private:
    const LinuxVideoNode m_node;
    const std::shared_ptr<LinuxDeviceFile> m_file;
};
