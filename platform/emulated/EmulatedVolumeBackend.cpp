// The emulated machine's volumes.
#include "platform/emulated/EmulatedVolumeBackend.h"

#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMassStorage.h"

#include <algorithm>

namespace fs = std::filesystem;

// Keeps only a reference to the bus, so every listing reads the cameras as they are at that
// moment.
EmulatedVolumeBackend::EmulatedVolumeBackend(EmulatedBus &bus)
    : m_bus(bus)
{
}

// The hook and the listing number are taken under the lock. The post-increment passes the number
// of earlier listings, so the first call gets 0. The hook runs before the fault check and before
// the volumes are read, so volumes it adds or removes show in this same listing.
DriveList EmulatedVolumeBackend::logicalDrives()
{
    std::function<void(int)> hook;
    int listing = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_listingHook;
        listing = m_listings++;
    }
    // Outside the lock: the hook adds and removes volumes.
    if (hook)
        hook(listing);

    DriveList list;
    // When the LogicalDrives fault fires, the hook has still run and the listing is still counted,
    // but the list comes back with no roots and no unmounted names.
    if (m_faults.check(Step::LogicalDrives))
        return list;
    for (const Volume &volume : volumes(&list.notMounted))
        list.roots.push_back(volume.root);
    return list;
}

// Builds a fresh volume list on each call and scans it. Camera drives are always removable. Added
// volumes use the flag they were added with. An unknown root gives false.
bool EmulatedVolumeBackend::isRemovable(const std::filesystem::path &root)
{
    for (const Volume &volume : volumes(nullptr)) {
        if (volume.root == root)
            return volume.removable;
    }
    return false;
}

// Leaves information unchanged when no volume has this root.
bool EmulatedVolumeBackend::volumeInformation(
    const std::filesystem::path &root, VolumeInformation &information)
{
    for (const Volume &volume : volumes(nullptr)) {
        if (volume.root == root) {
            information = volume.information;
            return true;
        }
    }
    return false;
}

bool EmulatedVolumeBackend::syncFile(const std::filesystem::path &file)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The path is recorded before the fault check, so failed syncs are listed too. On success
        // the answer is only whether the file exists as a regular file.
        m_synced.push_back(file);
    }
    if (m_faults.check(Step::SyncFile))
        return false;
    return fs::is_regular_file(file);
}

std::vector<std::filesystem::path> EmulatedVolumeBackend::syncedFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_synced;
}

void EmulatedVolumeBackend::addVolume(
    const std::filesystem::path &root, bool removable, VolumeInformation information)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicates are not checked. A root added twice is listed twice, and removeVolume drops every
    // entry with that root.
    m_added.push_back({root, removable, std::move(information)});
}

void EmulatedVolumeBackend::removeVolume(const std::filesystem::path &root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_added.erase(std::remove_if(m_added.begin(), m_added.end(),
                      [&](const Volume &volume) { return volume.root == root; }),
        m_added.end());
}

void EmulatedVolumeBackend::setCameraDrivesMounted(bool mounted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cameraDrivesMounted = mounted;
}

void EmulatedVolumeBackend::setListingHook(std::function<void(int listing)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listingHook = std::move(hook);
}

std::vector<EmulatedVolumeBackend::Volume> EmulatedVolumeBackend::volumes(
    std::vector<std::string> *notMounted)
{
    // The added volumes and the mount flag are copied under the lock. The bus is queried after the
    // lock is released.
    std::vector<Volume> all;
    bool cameraDrivesMounted = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        all = m_added;
        cameraDrivesMounted = m_cameraDrivesMounted;
    }
    for (const auto &camera : m_bus.cameras()) {
        const fs::path drive = camera->extensionUnit().massStorage().driveRoot();
        // Cameras with no drive root, or that are not present, give no volume and no unmounted
        // name.
        if (drive.empty() || !camera->isPresent())
            continue;
        if (!cameraDrivesMounted) {
            // The name is the drive root's parent directory: a root of /tmp/cam1/drive gives
            // "cam1".
            if (notMounted)
                notMounted->push_back(drive.parent_path().filename().string());
            continue;
        }
        VolumeInformation information;
        information.volumeName = "CAMERA";
        information.fileSystemName = "FAT32";
        // The serial comes from the path's hash cut to 32 bits, so equal roots get equal serials.
        information.serialNumber = static_cast<uint32_t>(fs::hash_value(drive));
        information.maximumComponentLength = 255;
        information.fileSystemFlags = 0x6; // case-preserved, Unicode names
        all.push_back({drive, true, information});
    }
    std::sort(
        all.begin(), all.end(), [](const Volume &a, const Volume &b) { return a.root < b.root; });
    return all;
}
