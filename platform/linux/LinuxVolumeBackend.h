// The Linux volume backend: removable block devices (the removable flag set, or attached through
// USB) that are mounted, each listed by its mount point. Where the system keeps these facts is
// given to the constructor, so that tests can point it at a tree of their own.
#pragma once

#include "platform/VolumeBackend.h"

#include <filesystem>
#include <string>
#include <vector>

class LinuxVolumeBackend : public VolumeBackend
{
public:
    // The running system's block devices, mount table and volume labels.
    LinuxVolumeBackend();
    // sysBlock: the block-device class folder; mountInfo: a mount table in the mountinfo format;
    // labels: the folder of links named after volume labels.
    LinuxVolumeBackend(std::filesystem::path sysBlock, std::filesystem::path mountInfo,
        std::filesystem::path labels);

    DriveList logicalDrives() override;
    bool isRemovable(const std::filesystem::path &root) override;
    bool volumeInformation(
        const std::filesystem::path &root, VolumeInformation &information) override;
    bool syncFile(const std::filesystem::path &file) override;

private:
    struct Drive
    {
        std::filesystem::path root;
        std::string device; // kernel name, as "sdb1"
        std::string fileSystem;
    };

    // The mounted removable drives; the unmounted ones go to notMounted when it is given.
    std::vector<Drive> removableDrives(std::vector<std::string> *notMounted) const;
    bool findDrive(const std::filesystem::path &root, Drive &drive) const;
    std::string labelOf(const std::string &device) const;

    const std::filesystem::path m_sysBlock;
    const std::filesystem::path m_mountInfo;
    const std::filesystem::path m_labels;
};
