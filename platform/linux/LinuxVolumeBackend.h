// The Linux volume backend: removable block devices (the removable flag set, or attached through
// USB) that are mounted, each listed by its mount point. Where the system keeps these facts is
// given to the constructor, so that tests can point it at a tree of their own. With a mounter,
// a removable volume that appears and stays unmounted for a few seconds is mounted, as a desktop
// would have done; volumes that were there unmounted at the first listing, or that were mounted
// once and then unmounted by the user, are left alone.
#pragma once

#include "platform/VolumeBackend.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class VolumeMounter;

class LinuxVolumeBackend : public VolumeBackend
{
public:
    // The running system's block devices, mount table and volume labels.
    LinuxVolumeBackend();
    // sysBlock: the block-device class folder; mountInfo: a mount table in the mountinfo format;
    // labels: the folder of links named after volume labels; mounter, when given, outlives
    // the backend.
    LinuxVolumeBackend(std::filesystem::path sysBlock, std::filesystem::path mountInfo,
        std::filesystem::path labels, VolumeMounter *mounter = nullptr);

    // How long a new volume may stay unmounted (on the platform clock) before it is mounted.
    static constexpr uint32_t MountAfterMs = 3000;

    DriveList logicalDrives() override;
    bool isRemovable(const std::filesystem::path &root) override;
    bool volumeInformation(
        const std::filesystem::path &root, VolumeInformation &information) override;
    bool syncFile(const std::filesystem::path &file) override;

private:
    struct Drive
    {
        std::filesystem::path root; // empty while not mounted
        std::string device; // kernel name, as "sdb1"
        std::string deviceNumber; // "major:minor"
        std::string fileSystem;
    };
    // What the backend knows of a volume it has listed.
    struct Sighting
    {
        uint32_t firstSeen = 0;
        uint32_t lastAttempt = 0;
        bool attempted = false;
        bool leaveAlone = false; // there at the first listing, or mounted once
    };

    // The removable volumes, mounted or not.
    std::vector<Drive> removableVolumes() const;
    // Mounts the volumes that have waited long enough; true when one was mounted.
    bool mountNewVolumes(const std::vector<Drive> &volumes);
    bool findDrive(const std::filesystem::path &root, Drive &drive) const;
    std::string labelOf(const std::string &device) const;

    const std::filesystem::path m_sysBlock;
    const std::filesystem::path m_mountInfo;
    const std::filesystem::path m_labels;
    VolumeMounter *const m_mounter;

    std::mutex m_mutex;
    bool m_listedBefore = false;
    std::map<std::string, Sighting> m_sightings; // by device and number
};
