// Seam: the system's drives, for finding the removable drive the camera presents in mass-storage
// mode. Roots are paths ending in a separator, in the order the system gives them; the volume
// details serve the log only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct VolumeInformation
{
    std::string volumeName;
    std::string fileSystemName;
    uint32_t serialNumber = 0;
    uint32_t maximumComponentLength = 0;
    uint32_t fileSystemFlags = 0;
};

struct DriveList
{
    std::vector<std::filesystem::path> roots;
    // Removable devices that are there but have no root to copy to (not mounted), for the log.
    std::vector<std::string> notMounted;
};

class VolumeBackend
{
public:
    virtual ~VolumeBackend() = default;

    // Any thread. The drives present now.
    virtual DriveList logicalDrives() = 0;

    // Any thread. Whether the drive at root is removable.
    virtual bool isRemovable(const std::filesystem::path &root) = 0;

    // Any thread. The volume's details; false when the system cannot tell them.
    virtual bool volumeInformation(
        const std::filesystem::path &root, VolumeInformation &information)
        = 0;

    // Any thread. Writes what the system still holds of a file just written onto a drive, and
    // its folder entry, out to the drive, so that the device behind it reads the whole file.
    virtual bool syncFile(const std::filesystem::path &file) = 0;
};
