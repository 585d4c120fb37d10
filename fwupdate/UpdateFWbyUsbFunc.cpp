// Firmware image checks (version comparison, marker handshake, digest) and the update
// procedure with its polling thread.
#include "fwupdate/UpdateFWbyUsbFunc.h"

#include "app/Log.h"
#include "fwupdate/copyFileIntoFolder.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/VolumeBackend.h"
#include "uvcxu/UVCXUCommand.h"

#include <QString>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// checkMagicNumber passes a marker file only when the last integer it reads from the file equals
// this value.
constexpr int MagicNumber = 7576;
// The image's three version fields are little-endian 32-bit integers from this byte on, so an
// image needs at least 40 + 3 * 4 = 52 bytes to carry a version.
constexpr std::streamoff VersionFieldsOffset = 40;

// Looked for on each new drive, but only when the marker handshake applies to the camera's
// version.
constexpr const char *MarkerFileName = "fw_up_disk";
// The name the image is copied under on each new drive.
constexpr const char *ImageFileName = "FW31742C.bin";

// The camera re-enumerates after the switch to mass storage; then the channel is searched for
// again every half second.
constexpr uint32_t ReenumerationWaitMs = 5000;
// Shared by the channel retries, the drive rescans and the wait for the camera to leave.
constexpr uint32_t RetryWaitMs = 500;
// With the 5000 ms wait first, the channel is searched for over at most about 5 + 90 * 0.5 = 50
// seconds.
constexpr int MaxChannelRetries = 90;
// At most 20 rescans of 500 ms each, about 10 seconds, for the new drive to appear.
constexpr int MaxDriveScans = 20;
// The camera's status is read once per period, and acted on only when it changes.
constexpr uint32_t PollPeriodMs = 1000;
// A camera that never leaves after it began flashing is not waited for forever.
constexpr uint32_t LeaveWaitLimitMs = 120000;

// Drive lists are compared as the paths' UTF-16 code units; the bytes break ties between paths
// that are not valid UTF-8 and would otherwise compare equal.
bool utf16Less(const fs::path &a, const fs::path &b)
{
    // fromStdString decodes the bytes as UTF-8, so invalid sequences can turn distinct paths into
    // equal strings.
    const QString left = QString::fromStdString(a.string());
    const QString right = QString::fromStdString(b.string());
    if (left != right)
        return left < right;
    // The byte tie-break keeps the order strict, so std::sort and std::set_symmetric_difference
    // see the same order.
    return a.native() < b.native();
}

// Takes the next field off the front of a version text: the text up to the first "." (or all
// of it) read like std::stoi. Throws std::invalid_argument or std::out_of_range as stoi does.
int takeVersionField(std::string &text)
{
    // Example: "1.05.3" finds the dot at 1, gives the field "1" and leaves "05.3"; the next call
    // reads "05" as 5.
    const size_t dot = text.find('.');
    const std::string field = text.substr(0, dot);
    // With no dot the whole rest is the field and the text is left empty, so a later call reads ""
    // and stoi throws.
    text.erase(0, dot == std::string::npos ? std::string::npos : dot + 1);
    // stoi skips leading white space and stops at the first non-digit, so "3abc" reads as 3 and
    // "abc" throws.
    return std::stoi(field);
}

// Fields default to 0, which a failed parse leaves in place for every field after the one that
// failed.
struct Version
{
    int major = 0;
    int minor = 0;
    int build = 0;
};

// Parses text and logs each field with its label as it is read. False, logged, when a field does
// not parse.
bool parseVersion(const std::string &text, const char *const (&labels)[3], Version &version)
{
    // A copy, because takeVersionField consumes the text it is given.
    std::string rest = text;
    int *fields[3] = {&version.major, &version.minor, &version.build};
    try {
        for (int i = 0; i < 3; ++i) {
            *fields[i] = takeVersionField(rest);
            Log::stream() << labels[i] << *fields[i] << "\n";
        }
    } catch (const std::exception &error) {
        Log::printf("version text \"%s\" does not parse: %s\n", text.c_str(), error.what());
        return false;
    }
    return true;
}

// False when fewer than four bytes remain, which leaves value untouched.
bool readInt32(std::ifstream &file, int32_t &value)
{
    unsigned char bytes[4];
    if (!file.read(reinterpret_cast<char *>(bytes), sizeof bytes))
        return false;
    Log::printf("0x%02x 0x%02x 0x%02x 0x%02x \n", bytes[0], bytes[1], bytes[2], bytes[3]);
    // Assembled byte by byte, so the result is the same on any host byte order: 01 00 02 00 gives
    // 0x00020001, that is 131073.
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8
        | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

} // namespace

UpdateFWbyUsbFunc::UpdateFWbyUsbFunc(QObject *parent)
    : QObject(parent)
{
}

UpdateFWbyUsbFunc::~UpdateFWbyUsbFunc()
{
    // Sets the cancel and closing flags so a running run stops at its next check of cancelled().
    closeUpdate();
    std::unique_lock<std::mutex> lock(m_runMutex);
    // Returns at once when no run is under way; otherwise blocks until run has emitted updateEnd
    // and cleared m_running.
    m_runEnded.wait(lock, [this] { return !m_running; });
}

bool UpdateFWbyUsbFunc::checkNeedFwUpdate(
    const std::filesystem::path &imagePath, const std::string &currentVersion, bool force)
{
    Log::printf("checkNeedFwUpdate: %s, current:%s \n", imagePath.c_str(), currentVersion.c_str());
    {
        std::lock_guard<std::mutex> lock(m_versionMutex);
        // Recorded before the image is read, so recordedVersion gives this text even when the
        // image holds no version.
        this->currentVersion = currentVersion;
    }

    // A file that cannot be opened leaves the stream failed, so the first readInt32 fails and the
    // answer is false.
    std::ifstream image(imagePath, std::ios::binary);
    image.seekg(VersionFieldsOffset);
    int32_t fields[3];
    for (int32_t &field : fields) {
        // An image under 52 bytes is never installed, even with force.
        if (!readInt32(image, field)) {
            Log::printf("checkNeedFwUpdate: no version in the image, no update\n");
            return false;
        }
    }
    const Version imageVersion {fields[0], fields[1], fields[2]};
    Log::stream() << "major " << imageVersion.major << "\n";
    Log::stream() << "minor " << imageVersion.minor << "\n";
    Log::stream() << "build " << imageVersion.build << "\n";

    Version camera;
    // The fields are compared as signed numbers, so an image field with its high bit set counts as
    // negative.
    if (!parseVersion(currentVersion, {"cMajor ", "cMinor ", "cBuild "}, camera)) {
        // Without a camera version only force can decide.
        return force;
    }
    if (force)
        return true;
    // Compared like a tuple: image 2.0.0 beats camera "1.9.9" on major alone; image 1.2.5 against
    // "1.2.4" wins on build; equal versions give false.
    if (imageVersion.major != camera.major)
        return imageVersion.major > camera.major;
    if (imageVersion.minor != camera.minor)
        return imageVersion.minor > camera.minor;
    return imageVersion.build > camera.build;
}

bool UpdateFWbyUsbFunc::checkFwVerWithMagicFlow(const std::string &currentVersion)
{
    Log::stream() << "checkFwVerWithMagicFlow currentVer " << currentVersion << "\n";
    Version camera;
    Version reference;
    bool result = false;
    // An unparsable camera version means no handshake.
    if (parseVersion(currentVersion, {"major ", "minor  ", "build  "}, camera)) {
        // The reference is 0.67.0 for a camera major of 0 or below, otherwise 1.00.0.
        parseVersion(camera.major <= 0 ? "0.67.0" : "1.00.0",
            {"checkVer Major ", "checkVer Minor ", "checkVer Build "}, reference);
        // Each field must reach its reference separately: "0.68.0" passes against 0.67.0, and
        // "0.66.9" fails on minor.
        result = camera.major >= reference.major && camera.minor >= reference.minor
            && camera.build >= reference.build;
    }
    Log::stream() << "checkFwVerWithMagicFlow :" << (result ? 1 : 0) << "\n";
    return result;
}

bool UpdateFWbyUsbFunc::checkMagicNumber(const std::filesystem::path &markerPath)
{
    Log::printf("checkMagicNumber:%s \n", markerPath.c_str());
    // A missing or unreadable file reads nothing, so the result is false.
    std::ifstream marker(markerPath);
    bool anyRead = false;
    int last = 0;
    int value = 0;
    // Reads white-space-separated decimal integers until one fails to parse; only the last one
    // read counts, so "12 7576" and "7576x" pass but "7576 12" fails.
    while (marker >> value) {
        Log::stream() << "magicNum " << value << "\n";
        last = value;
        anyRead = true;
    }
    // anyRead keeps an empty file from passing on the initial value of last.
    const bool result = anyRead && last == MagicNumber;
    Log::printf("checkMagicNumber result:%d \n", result ? 1 : 0);
    return result;
}

bool UpdateFWbyUsbFunc::imageDigest(
    const std::filesystem::path &imagePath, char (&digestText)[DigestBufferSize])
{
    // Cleared first, so on every failure path the buffer holds only zeros.
    std::fill(std::begin(digestText), std::end(digestText), '\0');
    std::ifstream image(imagePath, std::ios::binary);
    if (!image) {
        Log::printf("SHA256: cannot open %s\n", imagePath.c_str());
        return false;
    }

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr))
        return false;
    std::vector<char> chunk(32768);
    for (;;) {
        // A short last read sets the end and fail bits but still reports its count, so those bytes
        // are hashed before the zero count ends the loop.
        image.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = image.gcount();
        if (got <= 0)
            break;
        // An empty file hashes no bytes and still gives the digest of empty input.
        EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(got));
    }
    // bad() separates a read error from the normal end of file that ends the loop.
    if (image.bad()) {
        Log::printf("SHA256: cannot read %s\n", imagePath.c_str());
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Anything but a 32-byte SHA-256 digest is a failure.
    if (!EVP_DigestFinal_ex(context.get(), digest, &length) || length != 32)
        return false;
    for (unsigned int i = 0; i < length; ++i)
        std::snprintf(digestText + 2 * i, 3, "%02x", digest[i]);
    Log::printf("SHA256:%s \n", digestText);
    return true;
}

std::string UpdateFWbyUsbFunc::recordedVersion() const
{
    // Locked because the polling thread reads this copy while checkNeedFwUpdate may write it.
    std::lock_guard<std::mutex> lock(m_versionMutex);
    return currentVersion;
}

bool UpdateFWbyUsbFunc::cancelled() const
{
    // A close counts as a cancel for every check in the procedure.
    return bCancel || m_closing;
}

int UpdateFWbyUsbFunc::run(const std::filesystem::path &filePath)
{
    {
        std::lock_guard<std::mutex> lock(m_runMutex);
        // Set under the lock before any step runs, so a destructor that starts now waits for this
        // run.
        m_running = true;
    }
    const int outcome = runSteps(filePath);
    Q_EMIT updateEnd(outcome);
    // Notified under the lock: once the destructor sees the end, run touches nothing more.
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_running = false;
    m_runEnded.notify_all();
    return outcome;
}

int UpdateFWbyUsbFunc::runSteps(const std::filesystem::path &path)
{
    UVCXUCommand &command = UVCXUCommand::instance();

    Log::printf("UpdateFWbyUsbFunc start, FilePath: %s, debug: %d\n", path.c_str(), 0);
    // Kept for the polling handlers, which copy and hash this path later.
    filePath = path;
    // A cancel pressed for an opened attempt before this run began still holds.
    if (!m_attemptOpen.exchange(false))
        bCancel = false;
    // Per-run state starts fresh; UsbList must start empty because findNewDrives only scans while
    // it is empty.
    m_flashingBegun = false;
    UsbList.clear();
    lastStatus = -1;
    result = NoDecision;

    // Taken before the camera switches modes, so the camera's drive shows up as a difference
    // later.
    const std::vector<fs::path> usbBefore = driveScan();
    Log::printf("usbBefore size: %d\n", static_cast<int>(usbBefore.size()));

    Log::printf("Start file open \n");
    // Before the mode switch a cancel ends the run without sending anything to the camera.
    if (cancelled())
        return endWith(Cancelled);
    // Opened at the end so tellg gives the size; tellg gives -1 on failure.
    std::ifstream image(filePath, std::ios::binary | std::ios::ate);
    if (!image.is_open()) {
        Log::printf("Read File Fail!!!!(%d)\n", 1);
        return endWith(ImageUnreadable);
    }
    const std::streamoff imageEnd = image.tellg();
    image.close();
    // An end that does not fit the 32-bit size the camera takes (a folder's end is one) is as
    // unknown as a failed tell.
    const int size = imageEnd >= 0 && imageEnd <= INT32_MAX ? static_cast<int>(imageEnd) : -1;
    Log::printf("FileSize: %d \n", size);
    if (size == 0 || size == -1) {
        Log::printf("FileSize Fail!!!!(%d)\n", size);
        return endWith(ImageSizeUnknown);
    }

    Log::printf("Start setStorageMode \n");
    if (cancelled())
        return endWith(Cancelled);
    Log::write("======= setStorageMode start ======= : \n");
    // From here on the camera is in storage mode, so every cancel below goes through cancelExit to
    // switch it back.
    if (!command.setStorageMode(1, static_cast<uint32_t>(size))) {
        Log::printf("setStorageMode Fail!!!!(%d)\n", 0);
        return endWith(StorageModeFailed);
    }
    Log::stream() << "======= setStorageMode end ======= : " << 1 << "\n";
    if (cancelled())
        return cancelExit();

    // waitForChannel has already recorded ChannelNotBack or DeviceMissed in result.
    if (!waitForChannel())
        return result;

    Log::printf("Start get device path \n");
    if (cancelled())
        return cancelExit();
    findNewDrives(usbBefore);
    if (cancelled())
        return cancelExit();
    // Nothing was found to copy to, so the camera is sent back out of storage mode before the run
    // ends with NoNewDrive.
    if (UsbList.empty()) {
        Log::printf("no such device with size 0 \n");
        endWith(NoNewDrive);
        leaveStorageMode();
        return result;
    }
    for (size_t i = 0; i < UsbList.size(); ++i)
        Log::stream() << "UsbList i:" << i << ", " << UsbList[i].string() << "\n";

    Log::printf("Start pulling CameraSatatus \n");
    if (cancelled())
        return cancelExit();
    Log::write("======= pulling CameraSatatus start ======= : \n");
    // Joined at once: runSteps blocks until polling ends, while the status handlers run on the
    // polling thread.
    pollThread = std::thread(&UpdateFWbyUsbFunc::pollStatus, this);
    pollThread.join();

    // Once flashing has begun nothing is sent to the camera, even on cancel.
    if (cancelled() && m_flashingBegun) {
        Log::printf("bCancel while flashing, camera left alone\n");
    } else if (cancelled()) {
        result = Cancelled;
        const bool left = command.setStorageMode(0, 0);
        Log::printf("bCancel  setStorageMode :%d\n", left ? 1 : 0);
    } else if (!m_flashingBegun && (result == NoDecision || result == GoFailed)) {
        leaveStorageMode();
    }
    // result is read with load(), as it is an atomic that the polling thread also writes.
    Log::printf("UpdateFWbyUsbFunc done: %d\n", result.load());
    return result;
}

// Records the code and returns it, so a step can end the run in one statement.
int UpdateFWbyUsbFunc::endWith(int code)
{
    result = code;
    return code;
}

void UpdateFWbyUsbFunc::leaveStorageMode()
{
    const bool left = UVCXUCommand::instance().setStorageMode(0, 0);
    Log::printf("leaveStorageMode setStorageMode :%d\n", left ? 1 : 0);
}

// For cancels after the camera entered storage mode: switches it back, then ends with Cancelled.
int UpdateFWbyUsbFunc::cancelExit()
{
    const bool left = UVCXUCommand::instance().setStorageMode(0, 0);
    Log::printf("bCancel  setStorageMode :%d\n", left ? 1 : 0);
    return endWith(Cancelled);
}

bool UpdateFWbyUsbFunc::waitForChannel()
{
    Clock &clock = Platform::clock();
    UVCXUCommand &command = UVCXUCommand::instance();
    // The wait comes first because the channel does not answer while the camera re-enumerates.
    clock.sleep(ReenumerationWaitMs);

    int count = 0;
    bool missed = false;
    command.setEnableCommand(true);
    if (!command.haveDevice()) {
        // Each pass first checks that a UVC camera still exists; losing it ends the wait as
        // DeviceMissed rather than spending the remaining retries.
        for (;;) {
            if (count >= MaxChannelRetries)
                break;
            if (!UVCXUCommand::checkUVCDeviceExist()) {
                Log::printf("\n*******divice missed with count %d, end flow and set count "
                            "max*******\n",
                    count);
                missed = true;
                break;
            }
            // A fresh search: a channel opened before the re-enumeration never finds the camera.
            command.setEnableCommand(false);
            clock.sleep(RetryWaitMs);
            Log::printf("\n*******No device, check again*******\n");
            command.setEnableCommand(true);
            ++count;
            // A cancel leaves the loop with count below the limit and missed false, so the result
            // is true and runSteps then sees the cancel.
            if (cancelled() || command.haveDevice())
                break;
        }
    }
    // The retry limit is checked before missed; count stops at 90 only when every retry ran.
    if (count >= MaxChannelRetries) {
        Log::printf("\n*******out of %d times, end flow*******\n", MaxChannelRetries);
        endWith(ChannelNotBack);
        return false;
    }
    if (missed) {
        endWith(DeviceMissed);
        return false;
    }
    return true;
}

void UpdateFWbyUsbFunc::findNewDrives(const std::vector<std::filesystem::path> &usbBefore)
{
    // A sorted copy, as set_symmetric_difference needs both ranges sorted by the same order.
    std::vector<fs::path> before = usbBefore;
    std::sort(before.begin(), before.end(), utf16Less);
    for (int tries = 0; UsbList.empty() && tries < MaxDriveScans; ++tries) {
        Platform::clock().sleep(RetryWaitMs);
        std::vector<fs::path> after = driveScan();
        Log::printf("usbAfter size: %d\n", static_cast<int>(after.size()));
        // A drive that came or went since the start counts as new.
        std::sort(after.begin(), after.end(), utf16Less);
        // Example: before {/media/a} and after {/media/a, /media/b} give UsbList {/media/b}; a
        // drive present only before is listed too.
        std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
            std::back_inserter(UsbList), utf16Less);
        Log::printf("UsbList size: %d\n", static_cast<int>(UsbList.size()));
        // Checked after the scan, so a cancel still lets the current scan fill UsbList.
        if (cancelled())
            break;
    }
}

std::vector<std::filesystem::path> UpdateFWbyUsbFunc::driveScan()
{
    std::vector<fs::path> removable;
    VolumeBackend *volumes = Platform::volumeBackend();
    // Without a volume backend no drive is ever listed, and findNewDrives finds nothing.
    if (!volumes)
        return removable;
    const DriveList drives = volumes->logicalDrives();
    for (const std::string &device : drives.notMounted)
        Log::printf("removable drive %s is not mounted, skipped\r\n", device.c_str());
    for (const fs::path &root : drives.roots) {
        Log::printf("tmp %s\r\n", root.c_str());
        if (!volumes->isRemovable(root))
            continue;
        Log::printf("DRIVE_REMOVABLE get %s\r\n", root.c_str());
        VolumeInformation information;
        // The drive is listed whatever volumeInformation reports; the information is only logged.
        volumes->volumeInformation(root, information);
        removable.push_back(root);
        Log::printf("VolumeNameBuffer %s\r\n", information.volumeName.c_str());
        Log::printf("FileSystemNameBuffer %s\r\n", information.fileSystemName.c_str());
        Log::printf("VolumeSerialNumber 0x%x\r\n", information.serialNumber);
        Log::printf("MaximumComponentLength 0x%x\r\n", information.maximumComponentLength);
        Log::printf("FileSystemFlags 0x%x\r\n", information.fileSystemFlags);
    }
    return removable;
}

void UpdateFWbyUsbFunc::pollStatus()
{
    Log::stream() << "======= startStatusTimer ======= : " << (timerRunning ? 1 : 0) << "\n";
    // Set here, after any stopStatusTimer that came earlier, which is why the loop also tests
    // cancelled().
    timerRunning = true;
    Clock &clock = Platform::clock();
    // A cancel that came before the timer was set still ends polling.
    do {
        // The sleep comes before the read, so the first status is read one period after polling
        // starts.
        clock.sleep(PollPeriodMs);
        const int status = UVCXUCommand::instance().getCameraSatatus();
        // lastStatus starts at -1, so the first status read is acted on unless the camera reports
        // -1.
        if (status != lastStatus) {
            lastStatus = status;
            // Handlers run inline on this thread, so polling pauses while a copy, a hash or the
            // leave wait runs.
            checkCameraStatus();
        }
        Log::stream() << "======= getCameraSatatus ======= : " << lastStatus << "\n";
    } while (timerRunning && !cancelled());
}

void UpdateFWbyUsbFunc::checkCameraStatus()
{
    Log::stream() << " ======= checkCameraStatus ======= : " << lastStatus << "\n";
    // Every changed status is reported, including ones no branch below handles.
    Q_EMIT updateStatus(lastStatus);
    // A wants-image status with an empty drive list falls through to the later tests.
    if (lastStatus == StatusWantsImage && !UsbList.empty())
        copyImageToDrives();
    else if (lastStatus == StatusWantsDigest)
        sendDigest();
    else if (lastStatus == StatusWaitingForGo)
        Q_EMIT waitForUpdateStart();
    else if (lastStatus == StatusFlashing)
        waitForCameraToLeave();
    else if (lastStatus >= StatusFirstFailure && lastStatus <= StatusLastFailure)
        cameraFailed();
    else if (lastStatus == StatusUnreadable)
        stopStatusTimer();
}

void UpdateFWbyUsbFunc::copyImageToDrives()
{
    // The handshake decision comes from the version recorded by the last checkNeedFwUpdate.
    const bool magicFlow = checkFwVerWithMagicFlow(recordedVersion());
    Log::printf("magicFlow: %d \n", magicFlow ? 1 : 0);
    VolumeBackend *volumes = Platform::volumeBackend();
    for (size_t i = 0; i < UsbList.size(); ++i) {
        const fs::path &drive = UsbList[i];
        if (magicFlow) {
            const bool ok = checkMagicNumber(drive / MarkerFileName);
            Log::printf("magicNum: %d \n", ok ? 1 : 0);
            // A drive without the marker value gets no copy and no transfer report.
            if (!ok)
                continue;
        }
        Log::stream() << "copyFileInto UsbList i:" << i << ", " << drive.string() << "\n";
        const fs::path destination = drive / ImageFileName;
        // A copy that throws is only logged; the transfer report below is still sent for that
        // drive.
        try {
            copyFileIntoFolder(filePath, destination);
            // A failed sync is only logged.
            if (volumes && !volumes->syncFile(destination))
                Log::printf("sync of %s failed\n", destination.c_str());
        } catch (const std::exception &error) {
            const char *message = error.what();
            std::cerr << (message && *message ? message : "Unknown exception") << std::endl;
        } catch (...) {
            std::cerr << "Unknown exception" << std::endl;
        }
        Log::stream() << "copyFileInto UsbList i:" << i << ", " << drive.string() << " Done"
                      << "\n";
        // A failed report ends polling, but the loop goes on to the remaining drives.
        if (!UVCXUCommand::instance().setTransferResult(1)) {
            Log::printf("setTransferResult Fail!!!!(%d)\n", 0);
            stopStatusTimer();
        }
    }
}

void UpdateFWbyUsbFunc::sendDigest()
{
    char digest[DigestBufferSize];
    // An image gone since the copy: no digest to hand over, polling ends undecided.
    if (!imageDigest(filePath, digest)) {
        stopStatusTimer();
        return;
    }
    // A failed hand-over also ends polling undecided, so runSteps leaves storage mode.
    if (!UVCXUCommand::instance().setFwHash(digest)) {
        Log::printf("setFwHash Fail!!!!(%d)\n", 0);
        stopStatusTimer();
    }
}

void UpdateFWbyUsbFunc::waitForCameraToLeave()
{
    Log::printf("fw upgrade started:\n");
    // Set before waiting, so a cancel from now on leaves the camera alone.
    m_flashingBegun = true;
    result = UpdateStarted;
    uint32_t waited = 0;
    while (UVCXUCommand::checkUVCDeviceExist()) {
        // Only a close cuts the wait short; a plain cancel does not. At most 120000 / 500 = 240
        // sleeps.
        if (waited >= LeaveWaitLimitMs || m_closing) {
            Log::printf("device still exist after %u ms, stop waiting \n", waited);
            break;
        }
        Log::printf("device still exist, sleep 500 \n");
        Platform::clock().sleep(RetryWaitMs);
        waited += RetryWaitMs;
    }
    stopStatusTimer();
}

void UpdateFWbyUsbFunc::cameraFailed()
{
    Log::printf("********update failure with status: %d\n", lastStatus);
    result = CameraFailed;
    // If the camera cannot be switched back either, the result records that it is still in storage
    // mode.
    if (!UVCXUCommand::instance().setStorageMode(0, 0)) {
        Log::printf("setStorageMode Fail!!!!(%d)\n", 0);
        result = CameraFailedInStorageMode;
    }
    stopStatusTimer();
}

bool UpdateFWbyUsbFunc::startUpdate()
{
    if (UVCXUCommand::instance().setFwUpdateStart(1)) {
        // From here a cancel leaves the camera alone and runSteps sends no leave request.
        m_flashingBegun = true;
        return true;
    }
    Log::printf("setFwUpdateStart Fail!!!!(%d)\n", 0);
    // GoFailed with flashing not begun makes runSteps take the camera out of storage mode after
    // polling ends.
    result = GoFailed;
    stopStatusTimer();
    return false;
}

void UpdateFWbyUsbFunc::openAttempt()
{
    bCancel = false;
    // runSteps consumes this flag, so a cancel pressed after this call and before the run starts
    // is kept.
    m_attemptOpen = true;
}

void UpdateFWbyUsbFunc::cancelUpdate()
{
    Log::printf("cancelUpdate \n");
    bCancel = true;
    // Polling ends at its next loop test; a run before polling sees bCancel at its next check.
    stopStatusTimer();
}

void UpdateFWbyUsbFunc::closeUpdate()
{
    // m_closing also ends waitForCameraToLeave, which a plain cancel does not.
    m_closing = true;
    bCancel = true;
    timerRunning = false;
    Log::printf("closeUpdate \n");
}

void UpdateFWbyUsbFunc::stopStatusTimer()
{
    Log::write(" ======= stopStatusTimer ======= : \n");
    // Only clears the flag: the polling loop ends once its current pass finishes.
    timerRunning = false;
}
