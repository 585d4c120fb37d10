// A listed video capture node, before the extension-unit channel opens it.
#pragma once

#include "platform/XuDevice.h"
#include "platform/linux/LinuxVideoNode.h"

class LinuxSystem;

class LinuxXuDevice : public XuDevice
{
public:
    LinuxXuDevice(LinuxSystem &system, LinuxVideoNode node);

    int32_t friendlyName(std::string &name) override;
    std::string symbolicLink() override;
    // Opens the node.
    int32_t activate(std::unique_ptr<XuMediaSource> &source) override;

private:
    LinuxSystem &m_system;
    const LinuxVideoNode m_node;
};
