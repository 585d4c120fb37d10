// Firmware update through the camera's mass-storage mode: judging an image against the camera's
// firmware, the marker-file handshake, the image digest, and the procedure that switches the
// camera to mass storage, copies the image onto its drive, hands over the digest as the camera's
// status advances and passes on the user's go.
#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class UpdateFWbyUsbFunc : public QObject
{
    Q_OBJECT

public:
    // Size of the digest text buffer that setFwHash sends: 64 hex characters, then zeros.
    static constexpr size_t DigestBufferSize = 112;

    // What run ends with, as updateEnd reports it.
    enum Result : int {
        UpdateStarted = 0, // the camera began flashing
        NoDecision = 1, // polling ended without a decisive status
        Cancelled = -1,
        ImageUnreadable = -2,
        ImageSizeUnknown = -3,
        StorageModeFailed = -4,
        ChannelNotBack = -5,
        NoNewDrive = -6,
        GoFailed = -8,
        CameraFailed = -9,
        CameraFailedInStorageMode = -10, // and leaving mass-storage mode failed too
        DeviceMissed = -99,
    };

    // The camera's update status that asks for an action.
    enum CameraStatus : int {
        StatusWantsImage = 1,
        StatusWantsDigest = 3,
        StatusWaitingForGo = 7,
        StatusFlashing = 8,
        StatusFirstFailure = 9,
        StatusLastFailure = 12,
        StatusUnreadable = 0xFFFF,
    };

    explicit UpdateFWbyUsbFunc(QObject *parent = nullptr);
    // Any thread but run's and the polling thread (so never from a direct handler of its
    // signals). Closes the update (closeUpdate) and returns once run has ended, so that neither
    // the worker inside run nor the polling thread outlives this object.
    ~UpdateFWbyUsbFunc() override;

    // GUI thread. True when the image at imagePath should be installed on a camera running
    // currentVersion: always with force, otherwise only when the image is strictly newer. An
    // image without its version fields, or (without force) a version text that does not parse,
    // answers false. Records currentVersion for the update that may follow.
    bool checkNeedFwUpdate(
        const std::filesystem::path &imagePath, const std::string &currentVersion, bool force);

    // Any thread. True when the camera's version is at or above the reference version, field by
    // field, so that its drive is expected to carry the marker file.
    bool checkFwVerWithMagicFlow(const std::string &currentVersion);

    // Any thread. True when the last integer in the marker file is the magic value.
    bool checkMagicNumber(const std::filesystem::path &markerPath);

    // Any thread. The image's SHA-256 digest as lowercase hex text in a zero-filled buffer.
    // False, with the buffer all zeros, when the image cannot be read.
    static bool imageDigest(
        const std::filesystem::path &imagePath, char (&digestText)[DigestBufferSize]);

    // Any thread. The version checkNeedFwUpdate recorded last.
    std::string recordedVersion() const;

    // Worker thread, one run at a time. The whole update of the camera with the image at
    // filePath; blocks until it ends, emits updateEnd(result) exactly once and returns result.
    // The destructor waits for a run under way and cuts it short; the owner of the worker
    // thread still joins that thread before the updater goes, since a run not yet begun cannot
    // be waited for.
    int run(const std::filesystem::path &filePath);

    // GUI thread (safe from any). The user's go once the camera waits for it; true when sent.
    bool startUpdate();

    // GUI thread, before the thread that will call run is started. Opens an attempt: that run
    // keeps a cancel instead of clearing it, so a cancelUpdate between now and the start of run
    // still ends it.
    void openAttempt();

    // GUI thread (safe from any). The update ends with Cancelled at its next check; once the
    // camera has been told to flash, polling only stops and nothing more is sent.
    void cancelUpdate();

    // Any thread. The program is closing: returns at once, and a run under way ends at its next
    // check, without waiting for the camera to leave and without sending anything to a camera
    // told to flash. The owner then joins the thread running run.
    void closeUpdate();

    // Any thread. Polling ends at its next one-second check.
    void stopStatusTimer();

Q_SIGNALS:
    // Polling thread: the camera waits for the user's go (startUpdate).
    void waitForUpdateStart();
    // Worker thread: the update has ended with result (Result).
    void updateEnd(int result);
    // Polling thread: the camera reported a new update status.
    void updateStatus(int status);

private:
    int runSteps(const std::filesystem::path &path);
    // Step ends that record their result; each returns it.
    int endWith(int code);
    int cancelExit();
    // An update that failed before the camera began flashing takes it out of mass-storage
    // mode, as a cancel does: otherwise a camera that can still be reached stays a drive.
    void leaveStorageMode();
    // The waits for the camera after the switch to mass storage: false when the update ends.
    bool waitForChannel();
    void findNewDrives(const std::vector<std::filesystem::path> &usbBefore);
    // The removable drives present now, logged.
    std::vector<std::filesystem::path> driveScan();

    // Polling thread.
    void pollStatus();
    void checkCameraStatus();
    void copyImageToDrives();
    void sendDigest();
    void waitForCameraToLeave();
    void cameraFailed();
    // Any thread. A cancel by the user, or the updater closing: run clears bCancel when it
    // starts, which must not undo a close.
    bool cancelled() const;

    // Set by run on the worker before the polling thread starts, read by it afterwards.
    std::filesystem::path filePath;
    std::thread pollThread;
    // Reset by the worker before polling starts, then the polling thread's alone.
    int lastStatus = -1;
    std::atomic<bool> timerRunning {false};
    std::atomic<bool> bCancel {false};
    // Filled by the worker before polling starts, then read by the polling thread.
    std::vector<std::filesystem::path> UsbList;
    // Written by the worker, the polling thread and startUpdate.
    std::atomic<int> result {NoDecision};
    // Recorded on the GUI thread, read by the polling thread.
    mutable std::mutex m_versionMutex;
    std::string currentVersion;

    // Set by openAttempt, taken by the run it opened.
    std::atomic<bool> m_attemptOpen {false};
    // The go was sent or the camera reported flashing: from then on the camera is not in
    // mass-storage mode, and leaving it would disturb the flashing.
    std::atomic<bool> m_flashingBegun {false};

    // Whether run is under way, for the destructor to wait on.
    std::mutex m_runMutex;
    std::condition_variable m_runEnded;
    bool m_running = false;
    std::atomic<bool> m_closing {false};
};
