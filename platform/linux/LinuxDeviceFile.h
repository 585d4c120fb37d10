// An open device node: its descriptor, closed through the system seam when the last user lets
// go. Shared by whatever works on the node (formats, controls, a stream, extension-unit
// requests), so that a stream or a request never outlives its descriptor.
#pragma once

#include <filesystem>

class LinuxSystem;

class LinuxDeviceFile
{
public:
    // Opens node; openError() tells whether it worked.
    LinuxDeviceFile(LinuxSystem &system, const std::filesystem::path &node);
    ~LinuxDeviceFile();
    LinuxDeviceFile(const LinuxDeviceFile &) = delete;
    LinuxDeviceFile &operator=(const LinuxDeviceFile &) = delete;

    // 0, or the negated error number of the open.
    int openError() const { return m_descriptor < 0 ? m_descriptor : 0; }
    int descriptor() const { return m_descriptor; }
    LinuxSystem &system() { return m_system; }

    // Any thread. 0, or the negated error number (also when the node could not be opened).
    int ioctl(unsigned long request, void *argument);

private:
    LinuxSystem &m_system;
    const int m_descriptor;
};
