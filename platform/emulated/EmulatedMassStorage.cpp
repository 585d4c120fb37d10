// The emulated camera's mass-storage mode and the firmware-update exchange.
#include "platform/emulated/EmulatedMassStorage.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Written into the marker file after the number 20.
constexpr int MagicNumber = 7576;
// Byte offset in an image of its three 32-bit little-endian version fields.
constexpr std::streamoff VersionFieldsOffset = 40;

// The unit's text fields are fixed-size. The string stops at the first zero byte, or at the
// field's end if there is none.
std::string fieldText(const std::array<uint8_t, EmulatedExtensionUnit::TextSize> &field)
{
    const auto *text = reinterpret_cast<const char *>(field.data());
    return std::string(text, strnlen(text, field.size()));
}

// The camera's own rule for the marker handshake: at or above the reference version, field by
// field; the reference is 0.67.0 for major versions up to 0, else 1.00.0.
bool usesMarker(const std::string &version)
{
    int major = 0;
    int minor = 0;
    int build = 0;
    // A version that is not three numbers gets no marker.
    if (std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &build) != 3)
        return false;
    // Example: "0.70.1" against 0.67.0 gives 0>=0, 70>=67 and 1>=0, so true. "0.66.9" fails on the
    // minor field. "1.00.0" against 1.00.0 is true.
    const int reference[3] = {major <= 0 ? 0 : 1, major <= 0 ? 67 : 0, 0};
    return major >= reference[0] && minor >= reference[1] && build >= reference[2];
}

// Tries random names in the temporary directory until create_directory makes a new folder. It
// returns false for a name that already exists, so that name is skipped. All callers share one
// generator, guarded by its mutex.
fs::path freshFolder()
{
    static std::mt19937 generator {std::random_device {}()};
    static std::mutex generatorMutex;
    for (;;) {
        unsigned number;
        {
            std::lock_guard<std::mutex> lock(generatorMutex);
            number = generator();
        }
        char name[48];
        std::snprintf(name, sizeof name, "emulated-camera-drive-%08x", number);
        const fs::path folder = fs::temp_directory_path() / name;
        if (fs::create_directory(folder))
            return folder;
    }
}

// Lowercase hexadecimal SHA-256 of a file; empty when it cannot be read.
std::string sha256Hex(const fs::path &file)
{
    // The whole file is read into memory and hashed in one call.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    const std::vector<char> bytes(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr))
        return {};
    std::string hex;
    char pair[3];
    // Two hex digits per digest byte, so SHA-256's 32 bytes give the 64 characters that setFwHash
    // expects.
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// The version the image carries at bytes 40 to 51, as the camera reports it ("1.00.5").
bool imageVersion(const fs::path &image, std::string &version)
{
    // A seek or read past the end makes the read fail, so an image too short for the three fields
    // gives false.
    std::ifstream in(image, std::ios::binary);
    in.seekg(VersionFieldsOffset);
    int32_t fields[3];
    for (int32_t &field : fields) {
        unsigned char bytes[4];
        if (!in.read(reinterpret_cast<char *>(bytes), sizeof bytes))
            return false;
        field = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8
            | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    }
    char text[48];
    // The minor field is printed with two digits: fields 1, 0 and 5 give "1.00.5".
    std::snprintf(text, sizeof text, "%d.%02d.%d", fields[0], fields[1], fields[2]);
    version = text;
    return true;
}

} // namespace

EmulatedMassStorage::~EmulatedMassStorage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Deletes the drive's folder if mass-storage mode is still on.
    removeDrive();
}

fs::path EmulatedMassStorage::driveRoot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Appending an empty path adds the trailing separator.
    return m_drive.empty() ? fs::path() : m_drive / "";
}

void EmulatedMassStorage::holdStatus(uint8_t status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statusHeld = true;
    m_heldStatus = status;
}

void EmulatedMassStorage::releaseStatus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statusHeld = false;
}

void EmulatedMassStorage::setSkipMarker(bool skip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_skipMarker = skip;
}

uint32_t EmulatedMassStorage::setStorageMode(
    const uint8_t *payload, EmulatedExtensionUnit::State &state)
{
    // The payload is a mode byte followed by the announced image size, a 32-bit little-endian
    // value in bytes 1 to 4. Mode 0 leaves mass-storage mode. Any mode other than 0 or 1 changes
    // nothing and keeps the camera on the bus.
    const uint8_t mode = payload[0];
    const uint32_t size = uint32_t(payload[1]) | uint32_t(payload[2]) << 8
        | uint32_t(payload[3]) << 16 | uint32_t(payload[4]) << 24;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (mode == 0) {
        removeDrive();
        state.updateStatus = Waiting;
        return 0;
    }
    if (mode != 1)
        return 0;
    // A new drive each time, as the camera formats its storage for every update.
    removeDrive();
    m_drive = freshFolder();
    // A failing ImageSlot step puts a folder where the image file belongs, so copying the image
    // there cannot succeed.
    if (m_faults.check(Step::ImageSlot))
        fs::create_directories(m_drive / ImageFileName / "in-the-way");
    // Marker is checked first, so each mode-1 request counts a Marker call even when skipping is
    // on. The file is written only if that step passes, skipping is off and the current firmware
    // version qualifies.
    if (m_faults.check(Step::Marker) == 0 && !m_skipMarker
        && usesMarker(fieldText(state.fwVersion)))
        std::ofstream(m_drive / MarkerFileName) << 20 << ' ' << MagicNumber << '\n';
    // A new drive also clears the previous digest verdict.
    m_announcedSize = size;
    m_digestMatches = false;
    state.updateStatus = Waiting;
    return ReenumerateMs;
}

void EmulatedMassStorage::setTransferResult(uint8_t result, EmulatedExtensionUnit::State &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a result of 1 received while the status is WantsImage counts. The file on the drive is
    // then compared with the size announced in setStorageMode.
    if (m_drive.empty() || state.updateStatus != WantsImage || result != 1)
        return;
    std::error_code error;
    const uintmax_t size = fs::file_size(imagePath(), error);
    if (error)
        state.updateStatus = ImageMissing;
    else if (size != m_announcedSize)
        state.updateStatus = WrongSize;
    else
        state.updateStatus = ImageReceived;
}

void EmulatedMassStorage::setFwHash(const uint8_t *digest, EmulatedExtensionUnit::State &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_drive.empty() || state.updateStatus != WantsDigest)
        return;
    // digest must be 64 characters and a zero byte, compared with the lowercase hex of the image,
    // so uppercase hex does not match. An unreadable image gives an empty expected value, which
    // matches nothing. The verdict is reported only after the Verifying reads.
    const std::string expected = sha256Hex(imagePath());
    m_digestMatches
        = expected.size() == 64 && std::memcmp(digest, expected.data(), 64) == 0 && digest[64] == 0;
    state.updateStatus = Verifying;
}

void EmulatedMassStorage::setFwUpdateStart(uint8_t start, EmulatedExtensionUnit::State &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_drive.empty() || state.updateStatus != WaitingForGo || start != 1)
        return;
    // An image too short to hold the version fields cannot be flashed and gets ImageUnusable.
    state.updateStatus = imageVersion(imagePath(), m_imageVersion) ? Flashing : ImageUnusable;
}

uint32_t EmulatedMassStorage::readStatus(uint8_t &answer, EmulatedExtensionUnit::State &state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A held status hides the real one and also stops passing states from advancing, since this
    // returns before the switch.
    if (m_statusHeld) {
        answer = m_heldStatus;
        return 0;
    }
    answer = state.updateStatus;
    // Without a drive the status is answered but never advances.
    if (m_drive.empty())
        return 0;
    // Passing states last one read each.
    switch (state.updateStatus) {
    case Waiting:
        // Trace after mode 1: reads answer 0, then 1 until the transfer result gives 2 (or an
        // error), then 3 until the digest arrives.
        state.updateStatus = WantsImage;
        break;
    case ImageReceived:
        state.updateStatus = WantsDigest;
        break;
    // After setFwHash the status is 4. The next reads answer 4, 5 and 6, and the read after 6 sets
    // the verdict, 7 or 11.
    case Verifying:
    case Verifying + 1:
        ++state.updateStatus;
        break;
    case Verifying + 2:
        state.updateStatus = m_digestMatches ? WaitingForGo : DigestMismatch;
        break;
    // The read that answers Flashing also completes the flash. The version text is copied up to
    // the field's size into a field cleared first, so the rest of the field is zeros.
    case Flashing:
        // Flashed: the camera restarts with the new version and without its drive.
        state.fwVersion = {};
        std::memcpy(state.fwVersion.data(), m_imageVersion.data(),
            std::min(m_imageVersion.size(), state.fwVersion.size()));
        removeDrive();
        state.updateStatus = Waiting;
        return RebootMs;
    default:
        break;
    }
    return 0;
}

void EmulatedMassStorage::removeDrive()
{
    // Errors from remove_all are ignored; the path is cleared anyway, so mode counts as off.
    if (m_drive.empty())
        return;
    std::error_code error;
    fs::remove_all(m_drive, error);
    m_drive.clear();
}

fs::path EmulatedMassStorage::imagePath() const
{
    return m_drive / ImageFileName;
}
