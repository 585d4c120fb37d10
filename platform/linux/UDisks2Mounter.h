// Mounting through udisks2 on D-Bus, as desktop shells do: the block device's Filesystem.Mount,
// without asking the user (a desktop session is allowed to mount removable drives). The only
// part of the platform layer that uses Qt (QtDBus).
#pragma once

#include "platform/linux/VolumeMounter.h"

#include <string>

class UDisks2Mounter : public VolumeMounter
{
public:
    // The system bus, where udisks2 runs.
    UDisks2Mounter();
    // Another bus at address, as a test's own bus with a stand-in for udisks2.
    explicit UDisks2Mounter(std::string busAddress);
    ~UDisks2Mounter() override;
    UDisks2Mounter(const UDisks2Mounter &) = delete;
    UDisks2Mounter &operator=(const UDisks2Mounter &) = delete;

    // Any thread, blocking for at most a few seconds. Needs the application object.
    bool mount(const std::string &device) override;

    // The object path udisks2 gives a block device: its name with every byte other than
    // letters and digits written as "_xx".
    static std::string objectPath(const std::string &device);

private:
    const std::string m_busAddress; // empty: the system bus
    const std::string m_connectionName;
};
