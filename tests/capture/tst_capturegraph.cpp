// Opening a slot's graph and stream with every code and the retries, the frame path (skip rule,
// row reversal, store bounds, counters), device events, stop and close.
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "capture/dsv_SampleGrabberCB.h"
#include "platform/CaptureStatus.h"
#include "platform/MediaEvent.h"
#include "platform/MediaSubtype.h"
#include "platform/emulated/EmulatedCaptureDevice.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"

#include <QtTest>

#include <cstring>

using Step = EmulatedCaptureFaults::Step;

namespace {

// Positions in the camera's catalogue.
constexpr int mjpg640x360at30 = 9;
// Positions the catalogue tests below rely on: entry 9 is MJPG 640x360 at 30 frames per second,
// entry 24 is the first YUY2 entry at 640x480.
constexpr int yuy2At640x480at30 = 24;
// Output-mode argument of open: with outputNative an MJPG slot stores the JPEG bytes as they come,
// and with outputRgb32 a YUY2 slot stores four-byte pixels with the rows in reverse order.
constexpr int outputRgb32 = 0;
constexpr int outputNative = 1;

// Returns a reference into the library's global slot table, so changes made through it, such as
// setting lastError by hand, reach the library; callers pass only slots below DSV_MAX_DEVICES.
dsv_Device &slotOf(int slot)
{
    return dsv_State().devices[slot];
}

// Reads the counter while holding the slot's own mutex, the one the tests also hold while they
// read frameStore and frameSize, so the read cannot overlap a frame being stored.
int framesReceived(int slot)
{
    std::lock_guard<std::mutex> lock(slotOf(slot).mutex);
    return slotOf(slot).framesReceived;
}

} // namespace

// Each private slot is one Qt Test case, and each _data slot supplies the rows for the case of the
// same name; every case builds its own CaptureFixture, so the global table starts fresh each time.
class tst_CaptureGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openSucceeds();
    void openFailures_data();
    void openFailures();
    void unmatchedDevice_data();
    void unmatchedDevice();
    void reopenAfterAnOpenFoundNoCamera_data();
    void reopenAfterAnOpenFoundNoCamera();
    void retryThenSuccess();
    void openOnAnOpenCameraClosesTheFirst();
    void closeAfterFinalFailure();
    void h264SkipRule_data();
    void h264SkipRule();
    void mjpgIsNeverSkipped();
    void rgb32RowsAreReversed();
    void oversizeFrameIsDropped();
    void newFrameCount();
    void events();
    void unplugStopsFrames();
    void stopAndCloseCodes();
    void lastCloseResetsTheTable();
    void getPin();
};

// A full open through the fixture, which lists the formats and opens the entry, returning the slot
// number; the checks cover the slot's fields, the global table and the log lines of both open
// stages.
void tst_CaptureGraph::openSucceeds()
{
    CaptureFixture fixture;
    LogCapture log;
    const int slot = fixture.openEntry(mjpg640x360at30, outputNative);
    QCOMPARE(slot, 0);
    const dsv_Device &device = slotOf(slot);
    QCOMPARE(device.lastError, 0);
    QVERIFY(device.active);
    QCOMPARE(QByteArray(device.friendlyName), QByteArray("KORA-ZT51MV"));
    QCOMPARE(QByteArray(device.nativeSubtypeName), QByteArray("MJPG"));
    QCOMPARE(QByteArray(device.outputSubtypeName), QByteArray("0"));
    // The store is sized for four bytes a pixel, 640 * 360 * 4 = 921600, even though this slot
    // keeps native MJPG, whose frames are smaller.
    QCOMPARE(device.frameStore.size(), size_t(640 * 360 * 4));
    QCOMPARE(dsv_State().deviceCount.load(), 1);
    QVERIFY(dsv_State().deviceInUse[0]);
    // One frame has already arrived by the time open returns: open waits for a first frame, and
    // the "no frame" row of openFailures shows it failing without one.
    QCOMPARE(framesReceived(slot), 1);
    QVERIFY(log.contains("uvc control open success! \n"));
    QVERIFY(log.contains("dsv_OpenStream dsv_hr:0, evCode: 1\n"));
    // The device open logs a fin line with retry(3); the first stream attempt logs another with
    // the same count, since the count shows attempts left.
    QVERIFY(log.contains("fin error(0) retry(3)\n"));
    QVERIFY(log.contains("uvc stream open success! \n"));
    // The rate printed is 10000000 / 333333 = 30.000030, from the entry's frame interval in 100 ns
    // units.
    QVERIFY(log.contains("uvcCamera open with fps : 30.000030 \n"));

    // The library default follows the last open.
    QCOMPARE(dsv_State().defaultWidth, 640);
    // Both defaults come from the entry just opened, 640x360, and not from an earlier open.
    QCOMPARE(dsv_State().defaultHeight, 360);

    // A second open takes the next free slot.
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 1);
}

// Each row makes one step of the open fail. Steps up to ConnectGrabber belong to the device open,
// which is not retried, so attempts is 0. Later steps belong to the stream open. Most of them end
// it on the first attempt. A failing Run, a completion wait that aborts, and a missing frame use
// all three attempts.
void tst_CaptureGraph::openFailures_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("attempts"); // stream-open attempts; 0 when the device open failed
    QTest::addColumn<int>("elapsedMs"); // at least this much of the clock

    // The enum values are stored as int because the columns are declared as int.
    const auto row = [](const char *name, Step step, int status, dsv_OpenResult code, int attempts,
                         int elapsedMs) {
        QTest::addRow("%s", name) << int(step) << status << int(code) << attempts << elapsedMs;
    };
    const int fail = CaptureStatus::Fail;
    row("graph", Step::CreateGraph, fail, DSV_OPEN_NO_GRAPH, 0, 0);
    row("device list", Step::CreateDeviceList, fail, DSV_OPEN_NO_DEVICE_LIST, 0, 0);
    row("category", Step::OpenVideoInputCategory, fail, DSV_OPEN_NO_VIDEO_INPUTS, 0, 0);
    row("display name", Step::DisplayName, fail, DSV_OPEN_NO_DISPLAY_NAME, 0, 0);
    row("add capture filter", Step::AddCaptureFilter, fail, DSV_OPEN_ADD_CAPTURE_FILTER, 0, 0);
    row("builder", Step::AttachCaptureBuilder, fail, DSV_OPEN_CAPTURE_BUILDER, 0, 0);
    row("add grabber", Step::AddGrabber, fail, DSV_OPEN_ADD_GRABBER, 0, 0);
    row("connect", Step::ConnectGrabber, fail, DSV_OPEN_CONNECT_GRABBER, 0, 0);
    row("stream configuration", Step::StreamConfig, fail, DSV_OPEN_NO_STREAM_CONFIG, 1, 0);
    row("set format", Step::SetFormat, fail, DSV_OPEN_SET_FORMAT, 1, 0);
    row("sample grabber", Step::SampleGrabber, fail, DSV_OPEN_NO_SAMPLE_GRABBER, 1, 0);
    row("media type", Step::SetMediaType, fail, DSV_OPEN_SET_MEDIA_TYPE, 1, 0);
    row("buffer samples", Step::SetBufferSamples, fail, DSV_OPEN_SET_BUFFER_SAMPLES, 1, 0);
    row("one shot", Step::SetOneShot, fail, DSV_OPEN_SET_ONE_SHOT, 1, 0);
    row("callback", Step::SetCallback, fail, DSV_OPEN_SET_CALLBACK, 1, 0);
    row("media event", Step::MediaEvent, fail, DSV_OPEN_NO_MEDIA_EVENT, 1, 0);
    row("media control", Step::MediaControl, fail, DSV_OPEN_NO_MEDIA_CONTROL, 1, 0);
    // A failing Run is retried and does not wait, so the elapsed time can be near zero even after
    // three attempts.
    row("run", Step::Run, fail, DSV_OPEN_RUN, 3, 0);
    // An Abort status from the completion wait counts as a timeout. The three attempts together
    // take at least 45000 ms of the fixture's clock.
    row("completion times out", Step::WaitForCompletion, CaptureStatus::Abort,
        DSV_OPEN_START_TIMED_OUT, 3, 45000);
    // Any other failing status from the completion wait does not count as an error. The open ends
    // with DSV_OPEN_OK, and the test returns before the attempts column is read.
    row("completion fails otherwise", Step::WaitForCompletion, fail, DSV_OPEN_OK, 1, 0);
    // Step -1 injects no failure. The video is told not to deliver frames, so each attempt waits
    // in vain and the open ends with DSV_OPEN_NO_FRAME; the status column is not used.
    QTest::addRow("no frame") << -1 << 0 << int(DSV_OPEN_NO_FRAME) << 3 << 45000;
}

void tst_CaptureGraph::openFailures()
{
    QFETCH(int, step);
    QFETCH(int, status);
    QFETCH(int, code);
    QFETCH(int, attempts);
    QFETCH(int, elapsedMs);

    CaptureFixture fixture;
    // Listing first fills the catalogue that open(0, 9, ...) takes its entry from.
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    if (step < 0)
        fixture.video().setDeliversFrames(false);
    else
        fixture.faults().fail(Step(step), status);
    LogCapture log;
    // Elapsed time is measured on the fixture's clock. The difference of two unsigned 32-bit ticks
    // stays right even if the count wraps between them.
    const uint32_t start = fixture.clock.tickCount();
    UvcCamera camera;
    const int result = camera.open(0, mjpg640x360at30, nullptr, outputNative);
    const uint32_t elapsed = fixture.clock.tickCount() - start;

    QCOMPARE(slotOf(0).lastError, code);
    if (code == DSV_OPEN_OK) {
        QCOMPARE(result, 0);
        return;
    }
    // The return value tells the two stages apart: DeviceOpenFailed when attempts is 0, OpenFailed
    // when the stream open gave up.
    QCOMPARE(result, attempts == 0 ? UvcCamera::DeviceOpenFailed : UvcCamera::OpenFailed);
    const std::string codeText = std::to_string(code);
    // After a device-open failure the slot is not active, has no graph, and the camera object
    // holds no slot number, so release has nothing to close.
    if (attempts == 0) {
        QVERIFY(log.contains("fin error(" + codeText + ") retry(3)\n"));
        QVERIFY(log.contains("uvc control open fail! error(" + codeText + ") \n"));
        QVERIFY(!slotOf(0).active);
        QVERIFY(!slotOf(0).graph);
        QCOMPARE(camera.slot(), -1);
        return;
    }
    QVERIFY(log.contains("uvc control open success! \n"));
    // The device open's line plus one per stream attempt, counting the attempts left down.
    QCOMPARE(log.count("fin error("), 1 + attempts);
    // Attempts are logged counting down: with 3 attempts the lines say retry(3), retry(2) and
    // retry(1); with 1 attempt only retry(3).
    for (int left = 3; left > 3 - attempts; --left)
        QVERIFY(log.contains("fin error(" + codeText + ") retry(" + std::to_string(left) + ")\n"));
    QVERIFY(log.contains("uvc stream open fail! error(" + codeText + ") \n"));
    // The upper bound allows at most one second more than the expected waits, so an extra hidden
    // wait would fail the test.
    QVERIFY(elapsed >= static_cast<uint32_t>(elapsedMs));
    QVERIFY(elapsed < static_cast<uint32_t>(elapsedMs) + 1000);
    // The slot stays open with its graph; the camera keeps its number so release closes it,
    // also when the open failed before the graph's event service was there to wait on.
    QVERIFY(slotOf(0).active);
    QCOMPARE(camera.slot(), 0);
    // The injected failure is cleared before release; otherwise a MediaControl failure would make
    // the close fail as well, as stopAndCloseCodes shows.
    fixture.faults().clear();
    log.clear();
    camera.release();
    QVERIFY(log.contains("DSV_Close: 0 \n"));
    QVERIFY(!slotOf(0).active);
}

void tst_CaptureGraph::unmatchedDevice_data()
{
    QTest::addColumn<QString>("otherDevice"); // display name of a device beside the camera
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("deviceCount");

    // Counted as none, the count is left unknown for the next open to count afresh.
    QTest::addRow("no qualifying device at all")
        << "@device:cm:{1}" << int(DSV_OPEN_NO_CAPTURE_DEVICE) << -1;
    // A software device ("sw" marker) is counted, so the count stays 1 and the code says that
    // devices were found but none matched.
    QTest::addRow("qualifying devices, none matched")
        << "@device:sw:{1}" << int(DSV_OPEN_NO_MATCH) << 1;
}

void tst_CaptureGraph::unmatchedDevice()
{
    QFETCH(QString, otherDevice);
    QFETCH(int, code);
    QFETCH(int, deviceCount);
    CaptureFixture fixture;
    // The extra device is placed ahead of the camera, so it is what the open finds once the camera
    // has been unplugged.
    fixture.backend.addOtherDevice(otherDevice.toStdString(), fixture.makeCamera("Other camera"),
        EmulatedCaptureBackend::Placement::BeforeCameras);
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    // The camera goes away between the listing and the open.
    fixture.camera->unplug();
    UvcCamera camera;
    // The slot was listed while the camera was present; unplugging it makes the open fail at the
    // device stage.
    QCOMPARE(camera.open(0, 3, nullptr, outputNative), UvcCamera::DeviceOpenFailed);
    QCOMPARE(slotOf(0).lastError, code);
    // -1 marks the count as unknown; the next open counts the devices again.
    QCOMPARE(dsv_State().deviceCount.load(), deviceCount);
}

void tst_CaptureGraph::reopenAfterAnOpenFoundNoCamera_data()
{
    QTest::addColumn<bool>("streamedBefore");
    QTest::addRow("the program's first open") << false;
    QTest::addRow("after a stream lost its camera") << true;
}

// Both rows show that an open finding no camera leaves the count unknown. The next open, after the
// camera is back, recounts and succeeds, whether or not a stream had run before.
void tst_CaptureGraph::reopenAfterAnOpenFoundNoCamera()
{
    QFETCH(bool, streamedBefore);
    CaptureFixture fixture;
    // A capture device that does not qualify, so that without the camera the count is 0.
    fixture.backend.addOtherDevice("@device:cm:{1}", fixture.makeCamera("Other camera"),
        EmulatedCaptureBackend::Placement::BeforeCameras);
    if (streamedBefore) {
        UvcCamera::listFormats(-1, "KORA-ZT51MV");
        UvcCamera lost;
        QCOMPARE(lost.open(0, mjpg640x360at30, nullptr, outputNative), 0);
        fixture.camera->unplug();
        // After the unplug, getEvent reports 1 for the lost device.
        QCOMPARE(lost.getEvent(), 1);
        lost.release();
        fixture.camera->plugIn();
    }
    // The camera is listed, then gone when its slot is opened.
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    fixture.camera->unplug();
    UvcCamera camera;
    QCOMPARE(camera.open(0, mjpg640x360at30, nullptr, outputNative), UvcCamera::DeviceOpenFailed);
    QCOMPARE(slotOf(0).lastError, int(DSV_OPEN_NO_CAPTURE_DEVICE));
    // Back on the next connection tick: the devices are counted afresh.
    fixture.camera->plugIn();
    // The failed open left the count at -1, so this open counts afresh and finds the camera again.
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    QCOMPARE(dsv_State().deviceCount.load(), 1);
}

// One aborted completion wait makes the first stream attempt fail. The log shows the Abort status
// as 80004004 and event code 0, and the second attempt succeeds.
void tst_CaptureGraph::retryThenSuccess()
{
    CaptureFixture fixture;
    fixture.faults().fail(Step::WaitForCompletion, CaptureStatus::Abort, 1);
    LogCapture log;
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    QVERIFY(log.contains("dsv_OpenStream dsv_hr:80004004, evCode: 0\n"));
    QVERIFY(log.contains("fin error(23) retry(3)\n"));
    QVERIFY(log.contains("fin error(0) retry(2)\n"));
    // SetFormat is called once per stream attempt, so two calls mean the retry set the format
    // again.
    QCOMPARE(fixture.faults().calls(Step::SetFormat), 2);
    QCOMPARE(framesReceived(0), 1);
}

// A second open on the same camera object closes the first stream and reuses slot 0 with the new
// entry, YUY2 with RGB32 output; no other slot is taken.
void tst_CaptureGraph::openOnAnOpenCameraClosesTheFirst()
{
    CaptureFixture fixture;
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    UvcCamera camera;
    QCOMPARE(camera.open(0, mjpg640x360at30, nullptr, outputNative), 0);
    LogCapture log;
    QCOMPARE(camera.open(0, yuy2At640x480at30, nullptr, outputRgb32), 0);
    QVERIFY(log.contains("DSV_Close: 0 \n"));
    QCOMPARE(QByteArray(slotOf(0).nativeSubtypeName), QByteArray("YUY2"));
    for (int slot = 1; slot < DSV_MAX_DEVICES; ++slot)
        QVERIFY2(!slotOf(slot).active, qPrintable(QStringLiteral("slot %1").arg(slot)));

    camera.release();
    QVERIFY(!slotOf(0).active);
    // Releasing the only open slot sets the device count back to -1.
    QCOMPARE(dsv_State().deviceCount.load(), -1);
}

void tst_CaptureGraph::closeAfterFinalFailure()
{
    CaptureFixture fixture;
    // Three aborts use up all three stream attempts, so open returns OpenFailed and leaves the
    // slot active.
    fixture.faults().fail(Step::WaitForCompletion, CaptureStatus::Abort, 3);
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    UvcCamera camera;
    QCOMPARE(camera.open(0, mjpg640x360at30, nullptr, outputNative), UvcCamera::OpenFailed);
    // The graph was left running: its frames still land in the store safely.
    const int before = framesReceived(0);
    fixture.video().stepFrames(3);
    // Frames from the graph still running are counted, and each one is taken under the slot's
    // mutex.
    QCOMPARE(framesReceived(0), before + 3);

    LogCapture log;
    camera.release();
    // Release closes slot 0 although the open failed, since the camera kept its slot number.
    QVERIFY(log.contains("DSV_Close num: 0\n"));
    QVERIFY(log.contains("DSV_Close: 0 \n"));
    QVERIFY(!slotOf(0).active);
    QCOMPARE(dsv_State().deviceCount.load(), -1);

    // The slot opens again and its mutex guards the new stream.
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    fixture.video().stepFrames(2);
    // The count restarts on reopen: 1 from the open plus the 2 stepped frames.
    QCOMPARE(framesReceived(0), 3);
}

// Rows encode the H264 skip rule as tested. A sample more than 500 ms later than the last stored
// sample starts a run of skips. The run goes on whatever the lateness, for 21 samples. The next
// sample is then stored, and its lateness becomes the new reference. One "Skip Frame!!" line is
// logged per run.
void tst_CaptureGraph::h264SkipRule_data()
{
    QTest::addColumn<QVector<int>>("lateness"); // per sample after the first, ms
    QTest::addColumn<QVector<int>>("delivered"); // positions in lateness that are stored
    QTest::addColumn<int>("skipLines");

    // Each step from the last stored sample is at most 500 ms (200 to 700 is exactly 500), so all
    // five are stored.
    QVector<int> inTime {0, 10, 200, 700, 480};
    QTest::addRow("in time, creeping later") << inTime << QVector<int> {0, 1, 2, 3, 4} << 0;

    // Sample 0 is 600 ms late against the open's 0, so samples 0 to 20 are skipped even though 1
    // to 20 are back at 100; sample 21 is stored.
    QVector<int> jump {600};
    jump.append(QVector<int>(21, 100));
    QTest::addRow("one jump, then back") << jump << QVector<int> {21} << 1;

    // A lasting step (a suspend and resume): after the 20 the next sample is taken as it is and
    // its lateness is the new reference.
    QVector<int> delivered {21, 22, 23, 24, 25, 26, 27, 28, 29};
    QTest::addRow("lasting step") << QVector<int>(30, 600) << delivered << 1;

    // Samples 0 to 20 are skipped and 21 is stored with reference 600. Sample 22 at 1300 is 700
    // later, which starts a second run over 22 to 42, and sample 43 is stored.
    QVector<int> twoSteps = QVector<int>(22, 600) + QVector<int>(22, 1300);
    QTest::addRow("two lasting steps") << twoSteps << QVector<int> {21, 43} << 2;

    // 500 against 0 is stored with reference 500. 1001 is 501 later and starts a run, so samples 1
    // to 21 are skipped, even those at 999, and sample 22 is stored.
    QVector<int> edge {500, 1001};
    edge.append(QVector<int>(21, 999));
    QTest::addRow("500 later is still in time") << edge << QVector<int> {0, 22} << 1;
}

void tst_CaptureGraph::h264SkipRule()
{
    QFETCH(QVector<int>, lateness);
    QFETCH(QVector<int>, delivered);
    QFETCH(int, skipLines);

    CaptureFixture fixture;
    // Small frames: the rule does not depend on the size.
    fixture.video().setPins({{PinDirection::Output, {{MEDIASUBTYPE_H264, 160, 90, 16, {333333}}}}});
    QCOMPARE(fixture.openEntry(0, outputRgb32), 0);
    QCOMPARE(framesReceived(0), 1);
    LogCapture log;
    for (int i = 0; i < lateness.size(); ++i) {
        // The clock moves 33 ms per sample, about one frame at 30 frames per second, before each
        // sample arrives with its lateness.
        fixture.clock.advance(33);
        const int before = framesReceived(0);
        fixture.video().stepFrames(1, lateness[i]);
        QVERIFY2((framesReceived(0) > before) == delivered.contains(i),
            qPrintable(QStringLiteral("sample %1").arg(i)));
    }
    QCOMPARE(log.count("Skip Frame!!"), skipLines);
    // The exact text is only checked for rows whose first sample is 600 ms late against the
    // reference 0 set by the open's frame.
    if (skipLines > 0 && lateness[0] == 600)
        QVERIFY(log.contains("Skip Frame!! currentDiffer(0) differ(600) \n"));
}

void tst_CaptureGraph::mjpgIsNeverSkipped()
{
    CaptureFixture fixture;
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    LogCapture log;
    // Even 20000 ms of lateness is stored for MJPG; with the open's first frame that makes 5
    // frames.
    for (const int lateness : {600, 5000, 20000, 0}) {
        fixture.clock.advance(33);
        fixture.video().stepFrames(1, lateness);
    }
    QCOMPARE(framesReceived(0), 5);
    QVERIFY(!log.contains("Skip Frame!!"));
    std::lock_guard<std::mutex> lock(slotOf(0).mutex);
    // Native MJPG frames are stored as compressed bytes, smaller than the four-byte-a-pixel store.
    QVERIFY(slotOf(0).frameSize < 640 * 360 * 4);
    // 0xFF 0xD8 is the JPEG start-of-image marker, so the store holds the JPEG bytes as sent.
    QCOMPARE(slotOf(0).frameStore[0], uint8_t(0xFF));
    QCOMPARE(slotOf(0).frameStore[1], uint8_t(0xD8));
}

void tst_CaptureGraph::rgb32RowsAreReversed()
{
    CaptureFixture fixture;
    QCOMPARE(fixture.openEntry(yuy2At640x480at30, outputRgb32), 0);
    constexpr int width = 640, height = 480, rowBytes = width * 4;
    std::vector<uint8_t> frame(static_cast<size_t>(rowBytes) * height);
    for (int row = 0; row < height; ++row)
        std::memset(frame.data() + static_cast<size_t>(row) * rowBytes, row % 251, rowBytes);
    // BufferCB is called directly with one whole frame, without the emulated video.
    slotOf(0).callback->BufferCB(1.0, frame.data(), static_cast<long>(frame.size()));

    std::lock_guard<std::mutex> lock(slotOf(0).mutex);
    const std::vector<uint8_t> &store = slotOf(0).frameStore;
    QCOMPARE(slotOf(0).frameSize, rowBytes * height);
    for (int row = 0; row < height; ++row) {
        // Input row r is found at store row height - 1 - r; for example row 0 lands at row 479.
        const uint8_t *stored = store.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
        QVERIFY2(stored[0] == row % 251 && stored[rowBytes - 1] == row % 251,
            qPrintable(QStringLiteral("row %1").arg(row)));
    }
}

void tst_CaptureGraph::oversizeFrameIsDropped()
{
    CaptureFixture fixture;
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    // One byte longer than the store.
    std::vector<uint8_t> frame(640 * 360 * 4 + 1, 0xAB);
    LogCapture log;
    // Three calls in order: too long, zero length, negative length.
    for (const long length : {static_cast<long>(frame.size()), 0L, -5L})
        slotOf(0).callback->BufferCB(2.0, frame.data(), length);
    QVERIFY(log.contains("BufferCB lBufferSize(0)\n"));
    QVERIFY(log.contains("BufferCB lBufferSize(-5)\n"));
    std::lock_guard<std::mutex> lock(slotOf(0).mutex);
    // The long frame is not stored; the empty ones are, as empty frames.
    QCOMPARE(slotOf(0).framesReceived, 3);
    // frameSize 0 comes from the last, negative-length call, and the store keeps its size.
    QCOMPARE(slotOf(0).frameSize, 0);
    QCOMPARE(slotOf(0).frameStore.size(), size_t(640 * 360 * 4));
}

// newFrameCount counts frames since the last getFrame. getFrame resets it and hands out a pointer
// to the frame; after release both give 0 and the pointer is null.
void tst_CaptureGraph::newFrameCount()
{
    CaptureFixture fixture;
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    UvcCamera camera;
    QCOMPARE(camera.newFrameCount(), 0);
    QCOMPARE(camera.open(0, mjpg640x360at30, nullptr, outputNative), 0);
    QCOMPARE(camera.newFrameCount(), 1);
    unsigned char *frame = nullptr;
    const int size = camera.getFrame(&frame);
    QVERIFY(size > 0);
    QVERIFY(frame);
    QCOMPARE(frame[0], uint8_t(0xFF));
    QCOMPARE(camera.newFrameCount(), 0);
    fixture.video().stepFrames(3);
    QCOMPARE(camera.newFrameCount(), 3);

    camera.release();
    QCOMPARE(camera.newFrameCount(), 0);
    QCOMPARE(camera.getFrame(&frame), 0);
    QVERIFY(!frame);
}

// DSV_GetEvent reads queued events and returns 1 only when it reaches EC_DEVICE_LOST. A code 0
// stops the read, leaving later events for the next call, and slots that are not open, such as 5
// or -1, give 0.
void tst_CaptureGraph::events()
{
    CaptureFixture fixture;
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    QCOMPARE(DSV_GetEvent(0), 0);
    fixture.video().postEvent(EC_COMPLETE);
    QCOMPARE(DSV_GetEvent(0), 0);
    fixture.video().postEvent(14);
    fixture.video().postEvent(EC_COMPLETE);
    fixture.video().postEvent(EC_DEVICE_LOST);
    // 14 and EC_COMPLETE are passed over on the way to EC_DEVICE_LOST, and the queue is then
    // empty, so the next call gives 0.
    QCOMPARE(DSV_GetEvent(0), 1);
    QCOMPARE(DSV_GetEvent(0), 0);
    fixture.video().postEvent(0);
    fixture.video().postEvent(EC_DEVICE_LOST);
    QCOMPARE(DSV_GetEvent(0), 0); // event code 0 ends the look
    QCOMPARE(DSV_GetEvent(0), 1);
    QCOMPARE(DSV_GetEvent(5), 0);
    QCOMPARE(DSV_GetEvent(-1), 0);
}

// After an unplug no further frames are counted, the camera is no longer found, and getValue
// returns -1. Once it is plugged in again, it is found and opens again.
void tst_CaptureGraph::unplugStopsFrames()
{
    CaptureFixture fixture;
    UvcCamera::listFormats(-1, "KORA-ZT51MV");
    UvcCamera camera;
    QCOMPARE(camera.open(0, mjpg640x360at30, nullptr, outputNative), 0);
    fixture.camera->unplug();
    QCOMPARE(camera.getEvent(), 1);
    fixture.video().stepFrames(3);
    QCOMPARE(framesReceived(0), 1);
    QVERIFY(!findUvcCamera(-1, "KORA-ZT51MV"));
    QCOMPARE(camera.getValue(DSV_BRIGHTNESS), -1);
    camera.release();

    fixture.camera->plugIn();
    QVERIFY(findUvcCamera(-1, "KORA-ZT51MV"));
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
}

void tst_CaptureGraph::stopAndCloseCodes()
{
    CaptureFixture fixture;
    // Slot 10 is out of range and slot 0 is not open yet; both give the bad-slot code.
    QCOMPARE(DSV_Stop(10), int(DSV_STOP_BAD_SLOT));
    QCOMPARE(DSV_Stop(0), int(DSV_STOP_BAD_SLOT));
    QCOMPARE(DSV_Close(0), int(DSV_CLOSE_BAD_SLOT));
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);

    // MediaControl fails twice: once for the Stop, and once for the stop that Close runs first.
    // The failed close leaves the slot active with its graph.
    fixture.faults().fail(Step::MediaControl, CaptureStatus::NoInterface, 2);
    QCOMPARE(DSV_Stop(0), int(DSV_STOP_NO_MEDIA_CONTROL));
    QCOMPARE(DSV_Close(0), int(DSV_CLOSE_STOP_FAILED));
    QVERIFY(slotOf(0).active);
    QVERIFY(slotOf(0).graph);

    LogCapture log;
    fixture.faults().fail(Step::WaitForCompletion, CaptureStatus::Abort, 1);
    // One aborted completion wait makes Stop time out; the next Stop succeeds and logs status 0
    // with event code 1.
    QCOMPARE(DSV_Stop(0), int(DSV_STOP_TIMED_OUT));
    QVERIFY(log.contains("DSV_Stop dsv_hr:80004004, evCode: 0\n"));
    QCOMPARE(DSV_Stop(0), int(DSV_STOP_OK));
    QVERIFY(log.contains("DSV_Stop dsv_hr:0, evCode: 1\n"));
    QCOMPARE(DSV_Close(0), int(DSV_CLOSE_OK));
}

void tst_CaptureGraph::lastCloseResetsTheTable()
{
    CaptureFixture fixture;
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 1);
    QCOMPARE(dsv_State().deviceCount.load(), 1);
    // The thread stays prepared while any slot is open. Only the close of the last slot resets the
    // count to -1, undoes the preparation and frees the in-use flags.
    QVERIFY(dsv_ThreadPrepared());
    QCOMPARE(DSV_Close(0), int(DSV_CLOSE_OK));
    QCOMPARE(dsv_State().deviceCount.load(), 1);
    QCOMPARE(DSV_Close(1), int(DSV_CLOSE_OK));
    QCOMPARE(dsv_State().deviceCount.load(), -1);
    QVERIFY(!dsv_ThreadPrepared());
    QVERIFY(!dsv_State().deviceInUse[0]);

    // The next open clears the table and counts the devices again.
    slotOf(5).lastError = 77;
    fixture.backend.addOtherDevice("@device:sw:{2}", fixture.makeCamera("Soft camera"),
        EmulatedCaptureBackend::Placement::AfterCameras);
    QCOMPARE(fixture.openEntry(mjpg640x360at30, outputNative), 0);
    QCOMPARE(slotOf(5).lastError, 0);
    // The count now includes the software device added after the camera, so it is 2.
    QCOMPARE(dsv_State().deviceCount.load(), 2);
}

void tst_CaptureGraph::getPin()
{
    CaptureFixture fixture;
    // Output, input, output pins. dsv_GetPin gives 1 when asked with 0, the position of the input
    // pin. Asked with 1, it gives the output pin chosen by pinId: 0 for pinId 0, 2 for pinId 1,
    // and -1 for pinId 2, since there is no third output pin.
    EmulatedVideo::Pin output {PinDirection::Output, EmulatedVideo::cameraPins()[0].formats};
    fixture.video().setPins({output, {PinDirection::Input, {}}, output});
    std::shared_ptr<CaptureDevice> device;
    // The loop leaves device set to the last listed entry.
    for (const auto &listed : fixture.backend.listedDevices())
        device = std::make_shared<EmulatedCaptureDevice>(
            fixture.backend, listed.camera, listed.displayName);
    QCOMPARE(dsv_GetPin(*device, 0), 1);
    dsv_State().pinId = 0;
    QCOMPARE(dsv_GetPin(*device, 1), 0);
    dsv_State().pinId = 1;
    QCOMPARE(dsv_GetPin(*device, 1), 2);
    dsv_State().pinId = 2;
    QCOMPARE(dsv_GetPin(*device, 1), -1);
}

QTEST_GUILESS_MAIN(tst_CaptureGraph)
#include "tst_capturegraph.moc"
