// The firmware update procedure on the emulated camera and the virtual clock: a whole update,
// every early end with its result and log line, the cancel points, the camera's failure
// statuses, the status handler's once-per-change rule, several new drives, and teardown.
#include "fwupdate/UpdateFWbyUsbFunc.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "tests/common/Gate.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedThread.h"
#include "tests/fwupdate/StatusHook.h"
#include "tests/fwupdate/UpdateBench.h"
#include "uvcxu/UVCXUCommand.h"

#include <QCryptographicHash>
#include <QtTest>

#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>

namespace fs = std::filesystem;

namespace {

using Setup = std::function<void(UpdateBench &, UpdateFWbyUsbFunc &, fs::path &image)>;

// These are the extension-unit selectors that m_bench->requests uses to pick out what the updater
// sent.
constexpr uint32_t StorageModeSelector = 4;
constexpr uint32_t TransferResultSelector = 8;
constexpr uint32_t FwHashSelector = 9;
// Passed to failStep to make a step fail; passing 0 lets the step succeed again.
constexpr int32_t Stalled = EmulatedExtensionUnit::StatusStalled;

// The user's go as soon as the camera waits for it, given on the polling thread.
void goWhenAsked(UpdateFWbyUsbFunc &updater)
{
    // DirectConnection runs the slot on the thread that emits the signal, so the go is sent before
    // that thread goes back to polling.
    QObject::connect(
        &updater, &UpdateFWbyUsbFunc::waitForUpdateStart, &updater,
        [&updater] { updater.startUpdate(); }, Qt::DirectConnection);
}

// Runs action on the scanning thread at the given drive scan (0: the one before the switch).
void atDriveScan(UpdateBench &bench, int scan, std::function<void()> action)
{
    // The hook is called with the number of each listing, and the action runs only for the listing
    // that equals scan.
    bench.volumes.setListingHook([scan, action](int listing) {
        if (listing == scan)
            action();
    });
}

QByteArray fileBytes(const fs::path &path)
{
    QFile file(QString::fromStdString(path.string()));
    // An empty array stands for a file that cannot be read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each line is searched for only after the end of the previous match, so the lines must appear in
// this order without overlapping; with "ab", the order {"a","b"} passes and {"b","a"} fails.
bool inOrder(const std::string &text, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        at = text.find(line, at);
        if (at == std::string::npos)
            return false;
        at += line.size();
    }
    return true;
}

// Lets the test's thread wait, in real time and bounded, for the camera to ask for the user's go;
// the wait also ends when the update does without asking. Once the camera has asked, the polling
// thread waits (bounded) until the test's thread has answered, so the virtual clock stands still
// while the answer comes in real time.
class GoRequest
{
public:
    explicit GoRequest(UpdateFWbyUsbFunc &updater)
    {
        QObject::connect(
            &updater, &UpdateFWbyUsbFunc::waitForUpdateStart, &updater,
            [this] {
                // Runs on the polling thread. wait_for releases the mutex while it blocks, which
                // lets the test's thread see m_asked and then set m_answered.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_asked = true;
                m_changed.notify_all();
                // m_answered is never reset, so a second request for the go returns at once
                // instead of blocking again.
                m_changed.wait_for(lock, RealTimeBound, [this] { return m_answered; });
            },
            Qt::DirectConnection);
        QObject::connect(
            &updater, &UpdateFWbyUsbFunc::updateEnd, &updater,
            [this] {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_ended = true;
                m_changed.notify_all();
            },
            Qt::DirectConnection);
    }

    // Test's thread. Whether the camera asked.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Ends when the camera asks, when the update ends, or after 30 seconds. It returns
        // m_asked, so false covers both an update that ended without asking and a timeout.
        m_changed.wait_for(lock, RealTimeBound, [this] { return m_asked || m_ended; });
        return m_asked;
    }

    // Test's thread, after its answer (the go, a cancel, or none): the camera is polled again.
    void answered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answered = true;
        m_changed.notify_all();
    }

private:
    // A bound in real time, so a run that goes wrong blocks the test for at most this long instead
    // of hanging it.
    static constexpr auto RealTimeBound = std::chrono::seconds(30);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_ended = false;
    bool m_answered = false;
};

} // namespace

// Lets a Setup be stored in a test-data column and read back with QFETCH.
Q_DECLARE_METATYPE(Setup)

class tst_UpdateFWbyUsbFunc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void wholeUpdate();
    void anotherAttemptAfterAFailure();
    void outcomes_data();
    void outcomes();
    void cancelPoints_data();
    void cancelPoints();
    void repeatedStatusIsHandledOnce();
    void newDrivesInOneScan_data();
    void newDrivesInOneScan();
    void destructionEndsARunningUpdate();
    void closingOnceTheCameraFlashesSendsNothing_data();
    void closingOnceTheCameraFlashesSendsNothing();
    void cancelBeforeRun_data();
    void cancelBeforeRun();
    void aRunThatNeverEndsIsCut();

private:
    // Runs the update on this thread; checks that it ended with one updateEnd.
    int runUpdate(UpdateFWbyUsbFunc &updater, const fs::path &image);
    // As the Info tab: records the camera's version; then the scenario's setup, then the run.
    int runScenario(UpdateFWbyUsbFunc &updater, const Setup &setup, fs::path &image);
    // Storage-mode requests after the switch into mass storage, sent or refused; -1 when one
    // of them is not a leave.
    int storageModeLeaves();

    // init() runs before each test and before each data row, so every run gets a fresh emulated
    // camera, drive set and clock.
    std::unique_ptr<UpdateBench> m_bench;
    // A version 1.0.5 image, one build above the 1.00.4 camera version that the tests record.
    fs::path m_image;
};

void tst_UpdateFWbyUsbFunc::init()
{
    m_bench = std::make_unique<UpdateBench>();
    m_image = m_bench->writeImage("image.bin", 1, 0, 5);
}

void tst_UpdateFWbyUsbFunc::cleanup()
{
    // The bound check is read before the reset, and QVERIFY2 comes after it, so a failing check
    // still destroys the bench.
    const bool ranPastBound = m_bench && m_bench->ranPastItsBound();
    m_bench.reset();
    QVERIFY2(!ranPastBound, "the update was still running after the bench's bound");
}

int tst_UpdateFWbyUsbFunc::runUpdate(UpdateFWbyUsbFunc &updater, const fs::path &image)
{
    QSignalSpy ends(&updater, &UpdateFWbyUsbFunc::updateEnd);
    const int result = updater.run(image);
    // QCOMPARE returns from its enclosing function on failure, which is only possible in a void
    // function; the lambda provides one inside this int-returning method.
    [&] {
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.first().first().toInt(), result);
    }();
    return result;
}

int tst_UpdateFWbyUsbFunc::runScenario(
    UpdateFWbyUsbFunc &updater, const Setup &setup, fs::path &image)
{
    // Always records the camera's version against m_image, before setup may point image elsewhere;
    // the result of the check is ignored here.
    updater.checkNeedFwUpdate(m_image, "1.00.4", false);
    setup(*m_bench, updater, image);
    return runUpdate(updater, image);
}

int tst_UpdateFWbyUsbFunc::storageModeLeaves()
{
    // The first request is the switch into mass storage. Every later request must be a leave,
    // which here means empty or with a first byte of 0.
    const auto requests = m_bench->requests(StorageModeSelector);
    for (size_t i = 1; i < requests.size(); ++i) {
        if (!requests[i].bytes.empty() && requests[i].bytes[0] != 0)
            return -1;
    }
    // For example, a switch followed by one leave gives 1, and no requests at all gives 0.
    return requests.empty() ? 0 : static_cast<int>(requests.size()) - 1;
}

void tst_UpdateFWbyUsbFunc::wholeUpdate()
{
    UpdateFWbyUsbFunc updater;
    QVERIFY(updater.checkNeedFwUpdate(m_image, "1.00.4", false));
    QSignalSpy statuses(&updater, &UpdateFWbyUsbFunc::updateStatus);
    QSignalSpy ends(&updater, &UpdateFWbyUsbFunc::updateEnd);
    GoRequest go(updater);

    LogCapture log;
    int result = 1;
    // The update runs on its own thread, so this thread stays free to answer the camera's request
    // for the go.
    ScopedThread worker([&] { result = updater.run(m_image); });
    // The user's go comes from another thread than the update's own two.
    const bool wasAsked = go.wait();
    // The go is sent only after the camera has asked for it.
    const bool sent = wasAsked && updater.startUpdate();
    // Releases the polling thread whatever the answer was.
    go.answered();
    if (!wasAsked)
        updater.cancelUpdate();
    worker.join();
    QVERIFY2(wasAsked, "the camera never waited for the go");
    QVERIFY(sent);

    QCOMPARE(result, 0);
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.first().first().toInt(), 0);
    QList<int> reported;
    for (const auto &arguments : statuses)
        reported << arguments.first().toInt();
    // Each status from 0 to 8 is reported exactly once, in order.
    QCOMPARE(reported, (QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8}));

    const std::string text = log.text();
    const auto requests = m_bench->requests(StorageModeSelector);
    QVERIFY(!requests.empty());
    const uint32_t size = uint32_t(fs::file_size(m_image));
    // The first storage-mode request is the switch in: a 1, then the image size as four
    // little-endian bytes.
    QCOMPARE(requests.front().bytes,
        (std::vector<uint8_t> {
            1, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)}));
    const auto hashes = m_bench->requests(FwHashSelector);
    // Exactly one digest is sent, and its first 64 bytes are the image's SHA-256 in hex.
    QCOMPARE(hashes.size(), size_t(1));
    const QByteArray digest
        = QCryptographicHash::hash(fileBytes(m_image), QCryptographicHash::Sha256).toHex();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(hashes[0].bytes.data()), 64), digest);
    QCOMPARE(storageModeLeaves(), 0);

    // The drive the camera showed, as the log names it.
    const std::string marker = "DRIVE_REMOVABLE get ";
    const size_t at = text.find(marker);
    QVERIFY(at != std::string::npos);
    // The drive path is the text between the marker and the next "\r\n".
    const fs::path drive
        = text.substr(at + marker.size(), text.find("\r\n", at) - at - marker.size());
    // The only file synced to the drive is the image's copy at the drive's root.
    QCOMPARE(m_bench->volumes.syncedFiles(), std::vector<fs::path> {drive / "FW31742C.bin"});
    QVERIFY(inOrder(text,
        {"UpdateFWbyUsbFunc start, FilePath: " + m_image.string() + ", debug: 0\n",
            "usbBefore size: 0\n", "Start file open \n",
            "FileSize: " + std::to_string(size) + " \n", "Start setStorageMode \n",
            "======= setStorageMode end ======= : 1\n", "Start get device path \n",
            "FileSystemNameBuffer FAT32\r\n", "usbAfter size: 1\n", "UsbList size: 1\n",
            "UsbList i:0, " + drive.string() + "\n", "Start pulling CameraSatatus \n",
            "======= startStatusTimer ======= : 0\n", "magicFlow: 1 \n", "magicNum: 1 \n",
            "copyFileInto UsbList i:0, " + drive.string() + " Done\n", "setTransferResult 1\n",
            "SHA256:" + digest.toStdString() + " \n", "fw upgrade started:\n",
            " ======= stopStatusTimer ======= : \n", "UpdateFWbyUsbFunc done: 0\n"}));
    // This line is logged only when a retry was needed to reach the camera again.
    QVERIFY2(text.find("No device, check again") == std::string::npos,
        "the camera was back within the first wait");

    // The camera restarts with the image's version and without its drive.
    m_bench->clock.advance(EmulatedMassStorage::RebootMs);
    QCOMPARE(m_bench->cameraVersion(), std::string("1.00.5"));
    QVERIFY(m_bench->volumes.logicalDrives().roots.empty());
    QVERIFY(!fs::exists(drive));
}

void tst_UpdateFWbyUsbFunc::anotherAttemptAfterAFailure()
{
    UpdateFWbyUsbFunc updater;
    updater.checkNeedFwUpdate(m_image, "1.00.4", false);
    goWhenAsked(updater);
    LogCapture log;
    m_bench->unit().failStep(EmulatedExtensionUnit::Step::Request, Stalled);
    // The first run ends at the refused switch with -4. The same updater then succeeds once the
    // step works again, so nothing left over from the failed attempt blocks the next one.
    QCOMPARE(runUpdate(updater, m_image), -4);
    m_bench->unit().failStep(EmulatedExtensionUnit::Step::Request, 0);
    QCOMPARE(runUpdate(updater, m_image), 0);
}

void tst_UpdateFWbyUsbFunc::outcomes_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("line");
    // Storage-mode requests that leave mass-storage mode: a cancel, a failure status, and any
    // other end after the switch while the camera's channel can still be reached and it has not
    // begun flashing.
    QTest::addColumn<int>("leaves");
    QTest::addColumn<bool>("polled");

    using Step = EmulatedExtensionUnit::Step;
    // From the moment the camera reports the given status, every later request is refused, so the
    // first request sent after that status fails.
    auto refuseRequestsAtStatus = [](int status) {
        return Setup([status](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
            onStatus(updater, status, [&bench] { bench.unit().failStep(Step::Request, Stalled); });
            goWhenAsked(updater);
        });
    };
    // Sleep 1 is the wait for the re-enumeration, sleep 1 + n the n-th retry's. The camera comes
    // back without its extension unit, which returns after the given sleep (0: never).
    auto unitBackAfterSleep = [](int sleep) {
        return Setup([sleep](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
            // The first sleep hides the extension unit; the second afterSleep brings it back,
            // unless the sleep given is 0.
            bench.clock.afterSleep(1, [&bench] { bench.unit().setNodePresent(false); });
            if (sleep)
                bench.clock.afterSleep(sleep, [&bench] { bench.unit().setNodePresent(true); });
            goWhenAsked(updater);
        });
    };

    QTest::addRow("image missing")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &image) {
               image = fs::path(bench.folder.path().toStdString()) / "ファームウェア.bin";
           })
        << -2 << "Read File Fail!!!!(1)\n"
        << 0 << false;
    QTest::addRow("image empty") << Setup(
        [](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &image) {
            // An image of zero bytes: its size fails with 0.
            image = bench.writeImage("empty.bin", 1, 0, 5, 0);
        }) << -3 << "FileSize Fail!!!!(0)\n"
                                 << 0 << false;
    QTest::addRow("image size unknown")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &image) {
               // The folder itself stands in as the image, so no size can be read and -1 is
               // logged.
               image = bench.folder.path().toStdString();
           })
        << -3 << "FileSize Fail!!!!(-1)\n"
        << 0 << false;
    QTest::addRow("storage mode refused")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &) {
               bench.unit().failStep(Step::Request, Stalled);
           })
        << -4 << "setStorageMode Fail!!!!(0)\n"
        << 0 << false;
    QTest::addRow("channel never back")
        << unitBackAfterSleep(0) << -5 << "\n*******out of 90 times, end flow*******\n"
        << 0 << false;
    // Together with the next row this pins the edge: a unit back after sleep 90 is found, but
    // after sleep 91 it is not.
    QTest::addRow("channel back at the 90th retry")
        << unitBackAfterSleep(91) << -5 << "\n*******out of 90 times, end flow*******\n"
        << 0 << false;
    QTest::addRow("channel back at the 89th retry")
        << unitBackAfterSleep(90) << 0 << "\n*******No device, check again*******\n"
        << 0 << true;
    QTest::addRow("camera gone while the channel is awaited")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &) {
               // The camera is unplugged at the first sleep, before the channel ever returns.
               bench.clock.afterSleep(1, [&bench] { bench.camera->unplug(); });
           })
        << -99 << "\n*******divice missed with count 0, end flow and set count max*******\n"
        << 0 << false;
    QTest::addRow("drive not mounted")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &) {
               // The camera is in mass storage but its drive never shows up, so one leave is sent.
               bench.volumes.setCameraDrivesMounted(false);
           })
        << -6 << "no such device with size 0 \n"
        << 1 << false;
    QTest::addRow("go refused") << refuseRequestsAtStatus(7) << -8
                                << "setFwUpdateStart Fail!!!!(0)\n"
                                << 1 << true;
    QTest::addRow("channel left open through the re-enumeration") << Setup(
        [](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &) {
            // The channel stays open through the re-enumeration, so the updater finds it already
            // there and ends with 1.
            bench.closeChannelOnDeviceLoss = false;
        }) << 1 << "UVCXU exist\n" << 1 << true;
    QTest::addRow("camera unplugged while polled")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
               // Unplugged at status 2, so the next poll reads 65535 and the run ends with 1 and
               // no leave.
               onStatus(updater, 2, [&bench] { bench.camera->unplug(); });
           })
        << 1 << "getCameraSatatus res: 0, 65535 \n"
        << 0 << true;
    QTest::addRow("transfer report refused")
        << refuseRequestsAtStatus(1) << 1 << "setTransferResult Fail!!!!(0)\n"
        << 1 << true;
    QTest::addRow("digest refused") << refuseRequestsAtStatus(3) << 1 << "setFwHash Fail!!!!(0)\n"
                                    << 1 << true;
    QTest::addRow("image gone before its digest") << Setup(
        [](UpdateBench &, UpdateFWbyUsbFunc &updater, fs::path &image) {
            // The image is removed after the copy, so opening it for the digest fails.
            onStatus(updater, 2, [image] { fs::remove(image); });
        }) << 1 << "SHA256: cannot open " << 1 << true;
    QTest::addRow("camera never leaves after the go")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &) {
               // Holding status 8 keeps the camera on the bus, so the wait for it to leave runs
               // for the full 120000 ms and the result is still 0.
               bench.storage().holdStatus(8);
           })
        << 0 << "device still exist after 120000 ms, stop waiting \n"
        << 0 << true;
    QTest::addRow("image grew after its size was sent")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &image) {
               // Appending after the size was sent makes the camera report status 10, and the run
               // ends with -9.
               atDriveScan(bench, 1, [image] { std::ofstream(image, std::ios::app) << "more"; });
           })
        << -9 << "********update failure with status: 10\n"
        << 1 << true;
    QTest::addRow("image gone before the copy")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &, fs::path &image) {
               atDriveScan(bench, 1, [image] { fs::remove(image); });
           })
        << -9 << "********update failure with status: 9\n"
        << 1 << true;
    QTest::addRow("copy damaged on the drive")
        << Setup([](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
               // Overwrites one byte at offset 100 of the copy on the drive, so the camera reports
               // status 11.
               onStatus(updater, 2, [&bench] {
                   std::fstream copy(bench.storage().driveRoot() / "FW31742C.bin",
                       std::ios::in | std::ios::out | std::ios::binary);
                   copy.seekp(100);
                   copy.put('\x7F');
               });
           })
        << -9 << "********update failure with status: 11\n"
        << 1 << true;
    QTest::addRow("failure, and leaving mass storage fails too") << Setup(
        [](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
            // Status 12 is held and the leave that follows it is refused, which turns -9 into -10.
            bench.storage().holdStatus(12);
            onStatus(updater, 12, [&bench] { bench.unit().failStep(Step::Request, Stalled); });
        }) << -10 << "setStorageMode Fail!!!!(0)\n" << 1 << true;
}

void tst_UpdateFWbyUsbFunc::outcomes()
{
    QFETCH(Setup, setup);
    QFETCH(int, result);
    QFETCH(QString, line);
    QFETCH(int, leaves);
    QFETCH(bool, polled);

    UpdateFWbyUsbFunc updater;
    fs::path image = m_image;
    LogCapture log;
    QCOMPARE(runScenario(updater, setup, image), result);
    // The expected line doubles as the failure message, so a failing row names the line it was
    // looking for.
    QVERIFY2(log.contains(line.toStdString()), line.toUtf8().constData());
    QVERIFY(log.contains("UpdateFWbyUsbFunc start, FilePath: " + image.string() + ", debug: 0\n"));
    QCOMPARE(storageModeLeaves(), leaves);
    // The final done line is logged only by runs that reached the status poll.
    QCOMPARE(log.contains("UpdateFWbyUsbFunc done: " + std::to_string(result) + "\n"), polled);
    // None of these outcomes goes through the cancel path.
    QVERIFY(!log.contains("bCancel"));
}

void tst_UpdateFWbyUsbFunc::cancelPoints_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("switches"); // storage-mode requests, entering and leaving
    QTest::addColumn<bool>("left"); // the camera took the leave
    QTest::addColumn<bool>("polled");

    auto cancelAtDriveScan = [](int scan) {
        return Setup([scan](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
            atDriveScan(bench, scan, [&updater] { updater.cancelUpdate(); });
        });
    };
    // Scan 0 comes before the switch, so no storage-mode request is sent and no leave is needed.
    QTest::addRow("before the image is opened") << cancelAtDriveScan(0) << 0 << false << false;
    // The leave goes out while the camera re-enumerates, and is lost.
    QTest::addRow("as the camera switches to mass storage") << Setup(
        [](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
            // The cancel lands as the camera leaves the bus; the leave is sent but lost, so the
            // camera's drive remains.
            bench.camera->addLeaveObserver([&updater] { updater.cancelUpdate(); });
        }) << 2 << false << false;
    QTest::addRow("while the channel is awaited") << Setup(
        [](UpdateBench &bench, UpdateFWbyUsbFunc &updater, fs::path &) {
            bench.clock.afterSleep(1, [&updater] { updater.cancelUpdate(); });
        }) << 2 << true << false;
    QTest::addRow("while the drive is searched") << cancelAtDriveScan(1) << 2 << true << false;
    QTest::addRow("while polling") << Setup(
        [](UpdateBench &, UpdateFWbyUsbFunc &updater, fs::path &) {
            onStatus(updater, 3, [&updater] { updater.cancelUpdate(); });
        }) << 2 << true << true;
}

void tst_UpdateFWbyUsbFunc::cancelPoints()
{
    QFETCH(Setup, setup);
    QFETCH(int, switches);
    QFETCH(bool, left);
    QFETCH(bool, polled);

    UpdateFWbyUsbFunc updater;
    fs::path image = m_image;
    LogCapture log;
    // Every cancel point ends the run with -1.
    QCOMPARE(runScenario(updater, setup, image), -1);
    QVERIFY(log.contains("cancelUpdate \n"));
    QCOMPARE(int(m_bench->requests(StorageModeSelector).size()), switches);
    // 2 requests mean one entry and one leave; 0 means neither.
    QCOMPARE(storageModeLeaves(), switches / 2);
    if (switches)
        QVERIFY(log.contains(std::string("bCancel  setStorageMode :") + (left ? "1" : "0") + "\n"));
    else
        QVERIFY(!log.contains("bCancel"));
    QCOMPARE(log.contains("UpdateFWbyUsbFunc done: -1\n"), polled);
    // The drive is gone when the camera took the leave; it was never there when the camera never
    // switched.
    QCOMPARE(m_bench->storage().driveRoot().empty(), left || !switches);
}

void tst_UpdateFWbyUsbFunc::repeatedStatusIsHandledOnce()
{
    UpdateFWbyUsbFunc updater;
    updater.checkNeedFwUpdate(m_image, "1.00.4", false);
    m_bench->storage().holdStatus(1);
    QSignalSpy statuses(&updater, &UpdateFWbyUsbFunc::updateStatus);
    // At the first status 1, a cancel is scheduled five sleeps later, so status 1 is read
    // repeatedly until then.
    onStatus(updater, 1,
        [this, &updater] { m_bench->clock.afterSleep(5, [&updater] { updater.cancelUpdate(); }); });

    LogCapture log;
    QCOMPARE(runUpdate(updater, m_image), -1);
    QCOMPARE(statuses.count(), 1);
    // Six reads of the same status produce one updateStatus, one copy and one transfer report.
    QCOMPARE(log.count("======= getCameraSatatus ======= : 1\n"), 6);
    QCOMPARE(log.count("copyFileIntoFolder:"), 1);
    QCOMPARE(m_bench->requests(TransferResultSelector).size(), size_t(1));
}

void tst_UpdateFWbyUsbFunc::newDrivesInOneScan_data()
{
    QTest::addColumn<QString>("cameraVersion");
    QTest::addColumn<QByteArray>("marker"); // on the other drive; null: none
    QTest::addColumn<bool>("copiedThere");

    QTest::addRow("marker passes") << "1.00.4" << QByteArray("7576\n") << true;
    QTest::addRow("marker fails") << "1.00.4" << QByteArray("7576 1") << false;
    QTest::addRow("no marker") << "1.00.4" << QByteArray() << false;
    QTest::addRow("camera below the marker reference") << "0.66.20" << QByteArray() << true;
}

void tst_UpdateFWbyUsbFunc::newDrivesInOneScan()
{
    QFETCH(QString, cameraVersion);
    QFETCH(QByteArray, marker);
    QFETCH(bool, copiedThere);

    EmulatedExtensionUnit::State state = m_bench->unit().state();
    state.fwVersion = {};
    // The state is zero-filled first, then the ASCII version is copied, whose UTF-8 length equals
    // cameraVersion.size() for these rows.
    std::memcpy(state.fwVersion.data(), cameraVersion.toUtf8().constData(), cameraVersion.size());
    m_bench->unit().setState(state);
    UpdateFWbyUsbFunc updater;
    updater.checkNeedFwUpdate(m_image, cameraVersion.toStdString(), false);
    goWhenAsked(updater);

    // A stick plugged in while the camera re-enumerates is seen in the same scan.
    const fs::path stick = fs::path(m_bench->folder.path().toStdString()) / "stick";
    fs::create_directory(stick);
    if (!marker.isNull())
        std::ofstream(stick / "fw_up_disk") << marker.toStdString();
    m_bench->volumes.setListingHook([this, stick](int listing) {
        // The stick is added during listing 1, so the same scan finds both the camera's drive and
        // the stick.
        if (listing == 1)
            m_bench->volumes.addVolume(stick / "", true);
    });

    LogCapture log;
    QCOMPARE(runUpdate(updater, m_image), 0);
    QVERIFY(log.contains("UsbList size: 2\n"));
    // The image is copied to the stick only when the marker passes, or when the camera is below
    // 0.67.0 and no marker check is made.
    QCOMPARE(fs::exists(stick / "FW31742C.bin"), copiedThere);
    if (copiedThere)
        QCOMPARE(fileBytes(stick / "FW31742C.bin"), fileBytes(m_image));
    // One transfer report is sent per copy: one for the camera's drive, and one more for the
    // stick.
    QCOMPARE(int(m_bench->requests(TransferResultSelector).size()), copiedThere ? 2 : 1);
}

void tst_UpdateFWbyUsbFunc::destructionEndsARunningUpdate()
{
    auto updater = std::make_unique<UpdateFWbyUsbFunc>();
    updater->checkNeedFwUpdate(m_image, "1.00.4", false);
    std::atomic<int> ended {0};
    std::atomic<int> outcome {1};
    connect(
        updater.get(), &UpdateFWbyUsbFunc::updateEnd, this,
        [&](int result) {
            ++ended;
            outcome = result;
        },
        Qt::DirectConnection);
    // The camera waits for a go that never comes.
    GoRequest go(*updater);

    LogCapture log;
    // The worker uses a raw pointer so that it never touches the unique_ptr this thread resets.
    UpdateFWbyUsbFunc *raw = updater.get();
    ScopedThread worker([raw, this] { raw->run(m_image); });
    const bool wasAsked = go.wait();
    // Until the destructor stops it the status poll runs on in virtual time, as long as this
    // thread takes to get there in real time.
    m_bench->setRunBound(24 * 3600 * 1000);
    go.answered();
    // Whatever the camera did, the destructor ends the update and returns after it.
    updater.reset();
    // The destructor has already delivered exactly one updateEnd before the worker is joined.
    QCOMPARE(ended.load(), 1);
    worker.join();
    QVERIFY(wasAsked);
    QCOMPARE(outcome.load(), -1);
    // The destructor's cancel sent the leave, and the camera took it.
    QVERIFY(log.contains("bCancel  setStorageMode :1\n"));
}

void tst_UpdateFWbyUsbFunc::closingOnceTheCameraFlashesSendsNothing_data()
{
    QTest::addColumn<bool>("flashingReported");
    QTest::addColumn<int>("result");

    QTest::addRow("go sent, flashing not yet read") << false << 1;
    QTest::addRow("camera flashing, not yet gone") << true << 0;
}

void tst_UpdateFWbyUsbFunc::closingOnceTheCameraFlashesSendsNothing()
{
    QFETCH(bool, flashingReported);
    QFETCH(int, result);

    auto updater = std::make_unique<UpdateFWbyUsbFunc>();
    updater->checkNeedFwUpdate(m_image, "1.00.4", false);
    Gate waitingForGo;
    Gate waitingForTheCameraToLeave;
    connect(
        updater.get(), &UpdateFWbyUsbFunc::waitForUpdateStart, this,
        [&waitingForGo] { waitingForGo.pass(); }, Qt::DirectConnection);
    // The camera flashes and stays on the bus; the wait for it to leave stops at its first sleep.
    onStatus(*updater, 8, [this, &waitingForTheCameraToLeave] {
        m_bench->clock.afterSleep(
            1, [&waitingForTheCameraToLeave] { waitingForTheCameraToLeave.pass(); });
    });

    LogCapture log;
    int outcome = -100;
    UpdateFWbyUsbFunc *raw = updater.get();
    ScopedThread worker([raw, &outcome, this] { outcome = raw->run(m_image); });
    const bool asked = waitingForGo.waitUntilReached();
    const bool sent = asked && updater->startUpdate();
    bool flashing = true;
    if (flashingReported) {
        // Status 8 is held before the go gate opens, so the camera is still flashing when the
        // close comes.
        m_bench->storage().holdStatus(8);
        waitingForGo.open();
        flashing = waitingForTheCameraToLeave.waitUntilReached();
    }
    updater->closeUpdate();
    // Both gates are opened after the close so that no thread is left waiting and the join can
    // end.
    waitingForGo.open();
    waitingForTheCameraToLeave.open();
    worker.join();
    updater.reset();

    QVERIFY(sent);
    QVERIFY(flashing);
    // 1 when the go was sent but flashing had not yet been read, and 0 once the camera was seen
    // flashing.
    QCOMPARE(outcome, result);
    // Closing during flashing sends no leave in either row.
    QCOMPARE(storageModeLeaves(), 0);
    QVERIFY(log.contains("bCancel while flashing, camera left alone\n"));
    // The wait for the camera to leave ends at its first look after the close.
    if (flashingReported)
        QVERIFY(log.contains("device still exist after 500 ms, stop waiting \n"));
}

void tst_UpdateFWbyUsbFunc::cancelBeforeRun_data()
{
    QTest::addColumn<bool>("attemptOpened");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("switches");

    QTest::addRow("attempt opened: the cancel holds") << true << -1 << 0;
    // A cancel from an earlier attempt is no cancel of a new run.
    QTest::addRow("no attempt opened: run starts afresh") << false << 0 << 1;
}

void tst_UpdateFWbyUsbFunc::cancelBeforeRun()
{
    QFETCH(bool, attemptOpened);
    QFETCH(int, result);
    QFETCH(int, switches);

    UpdateFWbyUsbFunc updater;
    updater.checkNeedFwUpdate(m_image, "1.00.4", false);
    goWhenAsked(updater);
    LogCapture log;
    if (attemptOpened)
        updater.openAttempt();
    updater.cancelUpdate();
    QCOMPARE(runUpdate(updater, m_image), result);
    // The run that holds the cancel sends nothing; the fresh run sends only the switch in.
    QCOMPARE(int(m_bench->requests(StorageModeSelector).size()), switches);
}

void tst_UpdateFWbyUsbFunc::aRunThatNeverEndsIsCut()
{
    UpdateFWbyUsbFunc updater;
    updater.checkNeedFwUpdate(m_image, "1.00.4", false);
    // The camera never moves on from the copy: the status poll would go on for ever.
    m_bench->storage().holdStatus(2);
    LogCapture log;
    QCOMPARE(runUpdate(updater, m_image), 1);
    QVERIFY(m_bench->ranPastItsBound());
    QVERIFY(log.contains("getCameraSatatus res: 0, 65535 \n"));
    // The reset happens here because the bound was passed on purpose, and cleanup would otherwise
    // report it as a failure.
    m_bench.reset();
}

// Runs the tests with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(tst_UpdateFWbyUsbFunc)
#include "tst_updatefwbyusbfunc.moc"
