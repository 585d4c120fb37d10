// Removable drives from sysfs and the mount table.
#include "platform/linux/LinuxVolumeBackend.h"

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/MountTable.h"
#include "platform/linux/VolumeMounter.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Label links escape unsafe bytes as "\x20".
std::string unescapeHex(const std::string &text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs "\x" followed by two hex digits, and i + 3 < size makes sure both digits exist.
        // "My\x20Disk" gives "My Disk"; a backslash without two hex digits after it is copied as
        // it is.
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            plain += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            // Skips the "x" and both digits; the loop's ++i then moves past the last of them.
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

bool attachedThroughUsb(const fs::path &disk)
{
    std::error_code error;
    const fs::path device = fs::canonical(disk, error);
    // The sysfs entry is a link, so it is resolved to the device's real path, and any "/usb" in
    // that path counts. When the path cannot be resolved, the disk counts as not on USB.
    return !error && device.string().find("/usb") != std::string::npos;
}

std::vector<fs::path> sortedEntries(const fs::path &folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // A missing or unreadable folder gives an empty list; an error part way through keeps the
    // entries read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Name order keeps listings stable from call to call, for example "sda" before "sdb".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A disk's partitions in partition-number order.
std::vector<fs::path> partitionsOf(const fs::path &disk)
{
    std::vector<std::pair<int, fs::path>> numbered;
    for (const fs::path &entry : sortedEntries(disk)) {
        // Only entries with a non-empty "partition" file are partitions; the disk's other entries
        // are skipped.
        const std::string number = LinuxSystem::firstLine(entry / "partition");
        if (!number.empty())
            numbered.emplace_back(std::atoi(number.c_str()), entry);
    }
    // Numeric order puts "sdb2" before "sdb10"; the stable sort keeps name order for equal
    // numbers.
    std::stable_sort(numbered.begin(), numbered.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<fs::path> partitions;
    for (const auto &entry : numbered)
        partitions.push_back(entry.second);
    return partitions;
}

} // namespace

// The running system's paths and no mounter, so this backend never mounts anything itself.
LinuxVolumeBackend::LinuxVolumeBackend()
    : LinuxVolumeBackend("/sys/block", "/proc/self/mountinfo", "/dev/disk/by-label")
{
}

LinuxVolumeBackend::LinuxVolumeBackend(std::filesystem::path sysBlock,
    std::filesystem::path mountInfo, std::filesystem::path labels, VolumeMounter *mounter)
    : m_sysBlock(std::move(sysBlock))
    , m_mountInfo(std::move(mountInfo))
    , m_labels(std::move(labels))
    , m_mounter(mounter)
{
}

DriveList LinuxVolumeBackend::logicalDrives()
{
    std::vector<Drive> volumes = removableVolumes();
    // After a successful mount the volumes are read again so that the new mount point is listed as
    // a root.
    if (m_mounter && mountNewVolumes(volumes))
        volumes = removableVolumes();
    DriveList list;
    for (const Drive &drive : volumes) {
        // A volume that is not mounted is listed by its kernel name instead of a root.
        if (drive.root.empty())
            list.notMounted.push_back(drive.device);
        else
            list.roots.push_back(drive.root);
    }
    return list;
}

bool LinuxVolumeBackend::mountNewVolumes(const std::vector<Drive> &volumes)
{
    // The tick count is an unsigned 32-bit value, so the differences below stay correct when it
    // wraps.
    const uint32_t now = Platform::clock().tickCount();
    std::vector<std::string> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every volume found at the first listing is marked to be left alone.
        const bool first = !m_listedBefore;
        m_listedBefore = true;
        std::map<std::string, Sighting> seen;
        for (const Drive &volume : volumes) {
            // The key joins the kernel name and major:minor, so the same name with another device
            // number counts as a new volume.
            const std::string key = volume.device + " " + volume.deviceNumber;
            const auto known = m_sightings.find(key);
            Sighting sighting = known != m_sightings.end() ? known->second : Sighting {now};
            if (known == m_sightings.end())
                sighting.leaveAlone = first;
            // A volume someone unmounted stays unmounted.
            if (!volume.root.empty())
                sighting.leaveAlone = true;
            // With MountAfterMs 3000 and firstSeen 1000, the volume is not due at 3500 and is due
            // at 4000. After a failed attempt at 4000, the next try comes at 7000 or later.
            const bool waited = now - sighting.firstSeen >= MountAfterMs
                && (!sighting.attempted || now - sighting.lastAttempt >= MountAfterMs);
            if (!sighting.leaveAlone && waited) {
                sighting.attempted = true;
                sighting.lastAttempt = now;
                due.push_back(volume.device);
            }
            // Volumes that went away are forgotten: plugged in again, they are new.
            seen[key] = sighting;
        }
        // Replacing the map drops every volume missing from this listing.
        m_sightings = std::move(seen);
    }
    bool mounted = false;
    // Mounts run after the lock is released, and mount() is called before the ||, so every due
    // device is tried even after one has succeeded.
    for (const std::string &device : due)
        mounted = m_mounter->mount(device) || mounted;
    return mounted;
}

bool LinuxVolumeBackend::isRemovable(const std::filesystem::path &root)
{
    Drive drive;
    // Only a mounted removable volume whose root equals this path exactly, trailing separator
    // included, counts.
    return findDrive(root, drive);
}

bool LinuxVolumeBackend::volumeInformation(
    const std::filesystem::path &root, VolumeInformation &information)
{
    Drive drive;
    if (!findDrive(root, drive))
        return false;
    information.volumeName = labelOf(drive.device);
    information.fileSystemName = drive.fileSystem;
    struct statvfs volume
    {
    };
    // The label and file system name are already in information when this fails and false is
    // returned.
    if (statvfs(root.c_str(), &volume) != 0)
        return false;
    // f_fsid is cut to its low 32 bits.
    information.serialNumber = static_cast<uint32_t>(volume.f_fsid);
    information.maximumComponentLength = static_cast<uint32_t>(volume.f_namemax);
    information.fileSystemFlags = static_cast<uint32_t>(volume.f_flag);
    return true;
}

bool LinuxVolumeBackend::syncFile(const std::filesystem::path &file)
{
    // The page cache holds writes back for seconds; the camera reads its drive at once.
    bool synced = true;
    // The folder is synced too, so that the file's entry in it reaches the disk as well.
    for (const fs::path &path : {file, file.parent_path()}) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // A failed open returns false at once, even when the file itself was already synced.
        if (descriptor < 0)
            return false;
        // A failing fsync does not stop the folder's sync; any failure makes the result false.
        synced = fsync(descriptor) == 0 && synced;
        close(descriptor);
    }
    return synced;
}

std::vector<LinuxVolumeBackend::Drive> LinuxVolumeBackend::removableVolumes() const
{
    const MountTable mounts = MountTable::read(m_mountInfo);
    std::vector<Drive> drives;
    for (const fs::path &disk : sortedEntries(m_sysBlock)) {
        // A disk counts when it is flagged removable or when it sits under USB.
        if (LinuxSystem::firstLine(disk / "removable") != "1" && !attachedThroughUsb(disk))
            continue;
        // A card reader without a card, or a drive without its medium.
        if (LinuxSystem::firstLine(disk / "size") == "0")
            continue;
        std::vector<fs::path> volumes = partitionsOf(disk);
        // A disk without partitions is listed as a single volume.
        if (volumes.empty())
            volumes.push_back(disk);
        for (const fs::path &volume : volumes) {
            Drive drive;
            drive.device = volume.filename().string();
            drive.deviceNumber = LinuxSystem::firstLine(volume / "dev");
            if (const MountTable::Mount *mount = mounts.find(drive.deviceNumber)) {
                // Appending "" adds a trailing separator, so "/media/usb" becomes "/media/usb/";
                // roots passed to findDrive must use this form to match.
                drive.root = mount->mountPoint / "";
                drive.fileSystem = mount->fileSystem;
            }
            drives.push_back(std::move(drive));
        }
    }
    return drives;
}

bool LinuxVolumeBackend::findDrive(const std::filesystem::path &root, Drive &drive) const
{
    for (const Drive &candidate : removableVolumes()) {
        // The empty check keeps an unmounted volume from matching an empty root.
        if (!candidate.root.empty() && candidate.root == root) {
            drive = candidate;
            return true;
        }
    }
    return false;
}

std::string LinuxVolumeBackend::labelOf(const std::string &device) const
{
    for (const fs::path &link : sortedEntries(m_labels)) {
        std::error_code error;
        // The link is read, not resolved; only the last part of its target is compared, so
        // "../../sdb1" matches "sdb1". The first link in name order wins.
        const fs::path target = fs::read_symlink(link, error);
        if (!error && target.filename() == device)
            return unescapeHex(link.filename().string());
    }
    // A volume without a label link gets an empty name.
    return {};
}
