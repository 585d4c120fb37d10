// The emulated camera's mass-storage mode and its side of the firmware-update exchange: the
// removable drive (a fresh temporary folder) with its marker file, the update status it reports
// on each read, the checks of the copied image and of its digest, and the flashing, after which
// the camera restarts with the image's version.
#pragma once

#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedFaults.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

class EmulatedMassStorage
{
public:
    // The camera is off the bus this long after switching into mass-storage mode and after
    // flashing.
    static constexpr uint32_t ReenumerateMs = 3000;
    static constexpr uint32_t RebootMs = 8000;

    // The update status the camera reports.
    enum Status : uint8_t {
        Waiting = 0,
        WantsImage = 1,
        ImageReceived = 2,
        WantsDigest = 3,
        Verifying = 4, // 4, 5 and 6, one read each
        WaitingForGo = 7,
        Flashing = 8,
        ImageMissing = 9,
        WrongSize = 10,
        DigestMismatch = 11,
        ImageUnusable = 12,
    };

    // What a drive can lack as the camera makes it: the marker file, or a free place for the
    // image (a folder of the image's name is in the way).
    enum class Step { Marker, ImageSlot };

    static constexpr const char *MarkerFileName = "fw_up_disk";
    static constexpr const char *ImageFileName = "FW31742C.bin";

    EmulatedMassStorage() = default;
    // Removes the drive's folder.
    ~EmulatedMassStorage();
    EmulatedMassStorage(const EmulatedMassStorage &) = delete;
    EmulatedMassStorage &operator=(const EmulatedMassStorage &) = delete;

    // Any thread. The drive's root, ending in a separator, while mass-storage mode is on; empty
    // otherwise.
    std::filesystem::path driveRoot() const;

    // Any thread, for tests: every status read answers status until released; requests still
    // take effect behind it.
    void holdStatus(uint8_t status);
    void releaseStatus();

    // Any thread, for tests: drives made from now on lack the marker file, whatever the version.
    void setSkipMarker(bool skip);
    // Any thread, for tests: a failing step spoils the next drives made. Checked under the
    // unit's lock: no action may be set on these steps.
    EmulatedFaults<Step> &faults() { return m_faults; }

    // The extension unit's side, called with the unit's lock held; state is the unit's. A
    // non-zero result is how long the camera leaves the bus once the request has been answered.
    uint32_t setStorageMode(const uint8_t *payload, EmulatedExtensionUnit::State &state);
    void setTransferResult(uint8_t result, EmulatedExtensionUnit::State &state);
    void setFwHash(const uint8_t *digest, EmulatedExtensionUnit::State &state);
    void setFwUpdateStart(uint8_t start, EmulatedExtensionUnit::State &state);
    uint32_t readStatus(uint8_t &answer, EmulatedExtensionUnit::State &state);

private:
    // Called with m_mutex held.
    void removeDrive();
    std::filesystem::path imagePath() const;

    mutable std::mutex m_mutex;
    std::filesystem::path m_drive; // the folder; empty while mass-storage mode is off
    uint32_t m_announcedSize = 0;
    bool m_digestMatches = false;
    std::string m_imageVersion;
    bool m_statusHeld = false;
    uint8_t m_heldStatus = 0;
    bool m_skipMarker = false;
    EmulatedFaults<Step> m_faults;
};
