// The emulated volume backend: the drive of every camera on an emulated bus that is present and
// in mass-storage mode, as a removable volume, beside volumes a test adds and removes. Roots come
// in path order, as drive letters do. A test can make the listing (it then finds no drive) and
// the sync fail.
#pragma once

#include "platform/VolumeBackend.h"
#include "platform/emulated/EmulatedFaults.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class EmulatedBus;

class EmulatedVolumeBackend : public VolumeBackend
{
public:
    enum class Step { LogicalDrives, SyncFile };

    // The bus outlives the backend.
    explicit EmulatedVolumeBackend(EmulatedBus &bus);

    DriveList logicalDrives() override;
    bool isRemovable(const std::filesystem::path &root) override;
    bool volumeInformation(
        const std::filesystem::path &root, VolumeInformation &information) override;
    bool syncFile(const std::filesystem::path &file) override;

    // Any thread, for tests: another volume of the machine, listed until removed.
    void addVolume(
        const std::filesystem::path &root, bool removable, VolumeInformation information = {});
    void removeVolume(const std::filesystem::path &root);

    // Any thread, for tests: the cameras' drives are there but not mounted, so not listed.
    void setCameraDrivesMounted(bool mounted);

    // Any thread, for tests: every file synced so far, in order, failed syncs too.
    std::vector<std::filesystem::path> syncedFiles();

    // Any thread, for tests.
    EmulatedFaults<Step> &faults() { return m_faults; }

    // Test set-up: runs on the listing thread at the start of every listing, with the number of
    // listings before it, so a test can change the volumes at a chosen scan.
    void setListingHook(std::function<void(int listing)> hook);

private:
    struct Volume
    {
        std::filesystem::path root;
        bool removable = false;
        VolumeInformation information;
    };

    // Every volume in root order; unmounted camera drives go to notMounted when it is given.
    std::vector<Volume> volumes(std::vector<std::string> *notMounted);

    EmulatedBus &m_bus;
    std::mutex m_mutex;
    std::vector<Volume> m_added;
    bool m_cameraDrivesMounted = true;
    std::vector<std::filesystem::path> m_synced;
    std::function<void(int)> m_listingHook;
    int m_listings = 0;
    EmulatedFaults<Step> m_faults;
};
