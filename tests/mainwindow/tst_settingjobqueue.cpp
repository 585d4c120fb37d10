// The settings job queue on the emulated camera: which camera call each job becomes, order and
// force marks, the pan/tilt rule, pausing, and teardown that never lets a job reach a released
// camera.
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/SettingJobQueue.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"
#include "uvcxu/UVCXUCommand.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr int mjpg640x360at30 = 9;
constexpr int waitMs = 20000; // generous: sanitizer builds on a loaded machine

using CacheField = std::atomic<int32_t> CameraSettingCache::*;

// The emulated machine with an open camera, both backends on one bus, the vendor channel on.
// Waits (bounded, in real time) until done() holds.
template<typename Done> bool waitUntil(Done done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct Rig
{
    CaptureFixture capture;
    EmulatedExtensionUnitBackend xu {capture.bus};
    UvcCamera camera;

    Rig()
    {
        Platform::setExtensionUnitBackend(&xu);
        LogCapture quiet;
        UvcCamera::listFormats(-1, "KORA-ZT51MV");
        camera.open(0, mjpg640x360at30, nullptr, 1);
        UVCXUCommand::instance().setEnableCommand(true);
    }
    ~Rig()
    {
        LogCapture quiet;
        SettingJobQueue::instance().deleteCamera();
        SettingJobQueue::instance().resumeJobAdding();
        UVCXUCommand::instance().setEnableCommand(false);
        camera.release();
        Platform::setExtensionUnitBackend(nullptr);
    }

private:
    size_t m_writesAtStart = 0;

public:
    // Camera writes since the worker was started.
    size_t controlWrites() { return capture.video().controlWrites().size() - m_writesAtStart; }

    // Starts the worker on camera and returns (true) once a job added now is sure to be applied.
    // The worker logs its start before it drops what was queued, so that takes one job applied
    // after the start line: a probe (sharpness 7) is sent until one is, then a fence (sharpness
    // 8) that can no longer be dropped is waited for, and the log is cleared. What the log held
    // by then is in startLog.
    bool start(UvcCamera &camera, LogCapture &log)
    {
        const int started = log.count(" startSettingTask: ");
        SettingJobQueue &queue = SettingJobQueue::instance();
        queue.setCamera(&camera);
        if (!waitUntil([&] { return log.count(" startSettingTask: ") > started; }, waitMs))
            return false;

        const std::string probeLine
            = camera.isOpen() ? "ADJ_SHAPNESS set 7 \n" : "ERROR, camera closed \n";
        bool applied = false;
        for (int attempt = 0; attempt < 100 && !applied; ++attempt) {
            const int before = log.count(probeLine);
            queue.addJob(ControlId::ADJ_SHAPNESS, 7);
            applied = waitUntil([&] { return log.count(probeLine) > before; }, 100);
        }
        // The fence: once its result line is written, it and every probe before it are done.
        const int closedLines = log.count(probeLine);
        queue.addJob(ControlId::ADJ_SHAPNESS, 8);
        const auto fenceDone = [&] {
            if (!camera.isOpen())
                return log.count(probeLine) > closedLines;
            const std::string text = log.text();
            const size_t fence = text.find("ADJ_SHAPNESS set 8 \n");
            return fence != std::string::npos
                && text.find("setValue ADJ_SHAPNESS result:", fence) != std::string::npos;
        };
        if (!applied || !waitUntil(fenceDone, waitMs))
            return false;

        m_writesAtStart = capture.video().controlWrites().size();
        startLog = log.text();
        log.clear();
        return true;
    }

    std::string startLog;

    // Waits (bounded) until the worker has written value to property: every job queued before
    // that one has then been handled.
    bool waitForWrite(int property, int value)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto &write : capture.video().controlWrites()) {
                if (write.property == property && write.value == value)
                    return true;
            }
            std::this_thread::yield();
        }
        return false;
    }
};

// Waits (bounded) until the log holds piece.
bool waitForLog(const LogCapture &log, const std::string &piece)
{
    return waitUntil([&] { return log.contains(piece); }, waitMs);
}

// Whether first occurs in text, and second after it.
bool inOrder(const std::string &text, const std::string &first, const std::string &second)
{
    const size_t at = text.find(first);
    return at != std::string::npos && text.find(second, at + first.size()) != std::string::npos;
}

// A job that marks the end of what a test queued: hue 177 is used by no other row.
void queueMarker()
{
    SettingJobQueue::instance().addJob(ControlId::ADJ_HUE, 177);
}

} // namespace

Q_DECLARE_METATYPE(ControlId)
Q_DECLARE_METATYPE(CacheField)

class tst_SettingJobQueue : public QObject
{
    Q_OBJECT

private slots:
    void standardJobs_data();
    void standardJobs();
    void antiFlicker();
    void extensionJobs_data();
    void extensionJobs();
    void cacheTakesFailedValue();
    void burstThenForcedInOrder();
    void forceMarkIgnoredWhereNotHonoured_data();
    void forceMarkIgnoredWhereNotHonoured();
    void panTiltUnchangedSendNothing_data();
    void panTiltUnchangedSendNothing();
    void unknownCodesAreDropped_data();
    void unknownCodesAreDropped();
    void pauseDropsJobs();
    void jobsBeforeSetCameraAreDiscarded();
    void deleteCameraDiscardsQueuedJobs();
    void closedCameraLosesStandardJobs();
    void teardownStress();
};

void tst_SettingJobQueue::standardJobs_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("flags"); // 2 manual, 1 automatic
    QTest::addColumn<CacheField>("field");
    QTest::addColumn<QString>("setLine");
    QTest::addColumn<QString>("resultLine");

    using C = CameraSettingCache;
    QTest::addRow("zoom") << ControlId::EPTZ_ZOOM << 250 << int(DSV_ZOOM) << 2 << &C::zoom
                          << "EPTZ_ZOOM set 250 \n"
                          << "setValue DSV_ZOOM result: 0 \n";
    QTest::addRow("pan") << ControlId::DSV_PAN << -4 << int(DSV_PAN) << 2 << &C::pan
                         << "DSV_PAN set -4 \n"
                         << "setValue DSV_PAN result: 0 \n";
    QTest::addRow("tilt") << ControlId::DSV_TILT << 6 << int(DSV_TILT) << 2 << &C::tilt
                          << "DSV_TILT set 6 \n"
                          << "setValue DSV_TILT result: 0 \n";
    QTest::addRow("gain") << ControlId::EXP_GAIN << 3 << int(DSV_GAIN) << 2 << &C::gain
                          << "EXP_GAIN set 3 \n"
                          << "setValue EXP_GAIN result: 0 \n";
    QTest::addRow("exposure time") << ControlId::EXP_TIME << -7 << int(DSV_EXPOSURE) << 2
                                   << &C::expTime << "EXP_TIME set -7 \n"
                                   << "setValue EXP_TIME result: 0 \n";
    QTest::addRow("white balance") << ControlId::WB_VALUE << 5100 << int(DSV_WHITEBALANCE) << 2
                                   << &C::wbValue << "WB_VALUE set 5100 \n"
                                   << "setValue WB_VALUE result: 0 \n";
    QTest::addRow("brightness") << ControlId::ADJ_BRIGHTNESS << 120 << int(DSV_BRIGHTNESS) << 2
                                << &C::brightness << "ADJ_BRIGHTNESS set 120 \n"
                                << "setValue ADJ_BRIGHTNESS result: 0 \n";
    QTest::addRow("contrast") << ControlId::ADJ_CONTRAST << 80 << int(DSV_CONTRAST) << 2
                              << &C::contrast << "ADJ_CONTRAST set 80 \n"
                              << "setValue ADJ_CONTRAST result: 0 \n";
    QTest::addRow("hue") << ControlId::ADJ_HUE << 45 << int(DSV_HUE) << 2 << &C::hue
                         << "ADJ_HUE set 45 \n"
                         << "setValue ADJ_HUE result: 0 \n";
    QTest::addRow("saturation") << ControlId::ADJ_SATURATION << 150 << int(DSV_SATURATION) << 2
                                << &C::saturation << "ADJ_SATURATION set 150 \n"
                                << "setValue ADJ_SATURATION result: 0 \n";
    QTest::addRow("sharpness") << ControlId::ADJ_SHAPNESS << 20 << int(DSV_SHARPNESS) << 2
                               << &C::sharpness << "ADJ_SHAPNESS set 20 \n"
                               << "setValue ADJ_SHAPNESS result: 0 \n";
    QTest::addRow("gamma") << ControlId::ADJ_GAMMA << 180 << int(DSV_GAMMA) << 2 << &C::gamma
                           << "ADJ_GAMMA set 180 \n"
                           << "setValue ADJ_GAMMA result: 0 \n";
    QTest::addRow("backlight") << ControlId::ADJ_BACKLIGHT << 1 << int(DSV_BACKLIGHTCOMPENSATION)
                               << 2 << &C::backlight << "ADJ_BACKLIGHT set 1 \n"
                               << "setValue ADJ_BACKLIGHT result: 0 \n";
    // The switches keep the control's value and change only the flags; -5 is the exposure's
    // default, 4600 the white balance's.
    QTest::addRow("exposure automatic") << ControlId::EXP_SWITCH << 1 << int(DSV_EXPOSURE) << 1
                                        << &C::expMode << "EXP_SWITCH set 1 \n"
                                        << "setValue EXP_SWITCH result: 0 \n";
    QTest::addRow("exposure 2 is manual") << ControlId::EXP_SWITCH << 2 << int(DSV_EXPOSURE) << 2
                                          << &C::expMode << "EXP_SWITCH set 2 \n"
                                          << "setValue EXP_SWITCH result: 0 \n";
    QTest::addRow("white balance manual") << ControlId::WB_SWITCH << 0 << int(DSV_WHITEBALANCE) << 2
                                          << &C::wbMode << "WB_SWITCH set 0 \n"
                                          << "setValue WB_SWITCH result: 0 \n";
}

void tst_SettingJobQueue::standardJobs()
{
    QFETCH(ControlId, id);
    QFETCH(int, value);
    QFETCH(int, property);
    QFETCH(int, flags);
    QFETCH(CacheField, field);
    QFETCH(QString, setLine);
    QFETCH(QString, resultLine);

    Rig rig;
    CameraSettingCache &cache = CameraSettingCache::instance();
    (cache.*field) = 12345;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.addJob(id, value);
    QVERIFY(waitForLog(log, resultLine.toStdString()));

    const auto writes = rig.capture.video().controlWrites();
    QCOMPARE(rig.controlWrites(), size_t(1));
    const auto &write = writes.back();
    QCOMPARE(write.property, property);
    QCOMPARE(write.flags, flags);
    const bool isSwitch = id == ControlId::EXP_SWITCH || id == ControlId::WB_SWITCH;
    if (!isSwitch)
        QCOMPARE(write.value, value);
    QCOMPARE((cache.*field).load(), value);
    QVERIFY2(
        inOrder(log.text(), setLine.toStdString(), resultLine.toStdString()), log.text().c_str());
}

void tst_SettingJobQueue::antiFlicker()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.addJob(ControlId::ADJ_ANTIFLICKER, 1, 1);
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));

    QCOMPARE(rig.capture.video().powerLine(), 1);
    QCOMPARE(CameraSettingCache::instance().frequency.load(), 1);
    QVERIFY(log.contains("ADJ_ANTIFLICKER set 1 \n"));
    QVERIFY(log.contains("setValue ADJ_ANTIFLICKER result: 0 \n"));
    QVERIFY(!log.contains("Force"));
}

void tst_SettingJobQueue::extensionJobs_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("sent");
    QTest::addColumn<CacheField>("field");
    QTest::addColumn<QString>("name");

    using C = CameraSettingCache;
    QTest::addRow("auto frame") << ControlId::AUTO_FRAME << 5 << 2 << 1 << &C::autoFrame
                                << "AUTO_FRAME";
    QTest::addRow("sensitivity") << ControlId::AUTO_FRAME_SENSITIVE << 7 << 14 << 7
                                 << &C::autoFrameSensitive << "AUTO_FRAME_SENSITIVE";
    QTest::addRow("zoom level") << ControlId::AUTO_FRAME_ZOOM_LEVEL << 3 << 13 << 3
                                << &C::autoFrameZoomLevel << "AUTO_FRAME_ZOOM_LEVEL";
    QTest::addRow("hdr on") << ControlId::HDR << 1 << 1 << 1 << &C::hdr << "HDR";
    QTest::addRow("tracking off") << ControlId::TRACKING_ACTIVE << 0 << 3 << 0 << &C::trackingActive
                                  << "TRACKING_ACTIVE";
    QTest::addRow("distortion correction") << ControlId::LCD << 1 << 12 << 1 << &C::lcd << "LCD";
}

void tst_SettingJobQueue::extensionJobs()
{
    QFETCH(ControlId, id);
    QFETCH(int, value);
    QFETCH(int, selector);
    QFETCH(int, sent);
    QFETCH(CacheField, field);
    QFETCH(QString, name);

    Rig rig;
    CameraSettingCache &cache = CameraSettingCache::instance();
    (cache.*field) = 12345;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    const std::string n = name.toStdString();
    queue.addJob(id, value);
    QVERIFY(waitForLog(log, n + " res:"));

    const auto requests = rig.capture.camera->extensionUnit().requests();
    QVERIFY(!requests.empty());
    const auto &request = requests.back();
    QCOMPARE(int(request.selector), selector);
    QVERIFY(request.write);
    QCOMPARE(request.bytes, std::vector<uint8_t> {uint8_t(sent)});
    QCOMPARE((cache.*field).load(), value);
    QVERIFY2(inOrder(log.text(), n + " set " + std::to_string(value) + " \n", n + " res:1\n"),
        log.text().c_str());
}

void tst_SettingJobQueue::cacheTakesFailedValue()
{
    Rig rig;
    rig.capture.camera->extensionUnit().failStep(
        EmulatedExtensionUnit::Step::Request, EmulatedExtensionUnit::StatusStalled);
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.addJob(ControlId::HDR, 1);
    queue.addJob(ControlId::ADJ_GAMMA, 999); // outside the range the camera accepts
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));

    QCOMPARE(CameraSettingCache::instance().hdr.load(), 1);
    QVERIFY(log.contains("HDR res:0\n"));
    QCOMPARE(CameraSettingCache::instance().gamma.load(), 999);
    QVERIFY(!log.contains("setValue ADJ_GAMMA result: 0 \n"));
}

void tst_SettingJobQueue::burstThenForcedInOrder()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    for (int value = 101; value <= 140; ++value)
        queue.addJob(ControlId::ADJ_BRIGHTNESS, value);
    queue.addJob(ControlId::ADJ_BRIGHTNESS, 140, 1);
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));

    std::vector<int> brightness;
    for (const auto &write : rig.capture.video().controlWrites()) {
        if (write.property == DSV_BRIGHTNESS)
            brightness.push_back(write.value);
    }
    std::vector<int> expected;
    for (int value = 101; value <= 140; ++value)
        expected.push_back(value);
    expected.push_back(140);
    QCOMPARE(brightness, expected);
    QCOMPARE(log.count("ADJ_BRIGHTNESS Force \n"), 1);
    QVERIFY(log.contains("ADJ_BRIGHTNESS Force \nADJ_BRIGHTNESS set 140 \n"));
}

void tst_SettingJobQueue::forceMarkIgnoredWhereNotHonoured_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("honoured");
    QTest::addColumn<QString>("name");

    QTest::addRow("exposure switch") << ControlId::EXP_SWITCH << 1 << false << "EXP_SWITCH";
    QTest::addRow("white balance switch") << ControlId::WB_SWITCH << 1 << false << "WB_SWITCH";
    QTest::addRow("anti-flicker") << ControlId::ADJ_ANTIFLICKER << 2 << false << "ADJ_ANTIFLICKER";
    QTest::addRow("auto frame") << ControlId::AUTO_FRAME << 1 << false << "AUTO_FRAME";
    QTest::addRow("hdr") << ControlId::HDR << 1 << false << "HDR";
    QTest::addRow("tracking") << ControlId::TRACKING_ACTIVE << 1 << false << "TRACKING_ACTIVE";
    QTest::addRow("lcd") << ControlId::LCD << 1 << false << "LCD";
    QTest::addRow("zoom level") << ControlId::AUTO_FRAME_ZOOM_LEVEL << 2 << true
                                << "AUTO_FRAME_ZOOM_LEVEL";
    QTest::addRow("sensitivity") << ControlId::AUTO_FRAME_SENSITIVE << 2 << true
                                 << "AUTO_FRAME_SENSITIVE";
    QTest::addRow("gain") << ControlId::EXP_GAIN << 2 << true << "EXP_GAIN";
}

void tst_SettingJobQueue::forceMarkIgnoredWhereNotHonoured()
{
    QFETCH(ControlId, id);
    QFETCH(int, value);
    QFETCH(bool, honoured);
    QFETCH(QString, name);

    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.addJob(id, value, 1);
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));
    QCOMPARE(log.contains(name.toStdString() + " Force \n"), honoured);
    QVERIFY(log.contains(name.toStdString() + " set "));
}

void tst_SettingJobQueue::panTiltUnchangedSendNothing_data()
{
    QTest::addColumn<ControlId>("id");
    QTest::addColumn<uint8_t>("force");
    QTest::addColumn<QString>("name");

    QTest::addRow("pan") << ControlId::DSV_PAN << uint8_t(0) << "DSV_PAN";
    QTest::addRow("pan forced") << ControlId::DSV_PAN << uint8_t(1) << "DSV_PAN";
    QTest::addRow("tilt") << ControlId::DSV_TILT << uint8_t(0) << "DSV_TILT";
    QTest::addRow("tilt forced") << ControlId::DSV_TILT << uint8_t(1) << "DSV_TILT";
}

void tst_SettingJobQueue::panTiltUnchangedSendNothing()
{
    QFETCH(ControlId, id);
    QFETCH(uint8_t, force);
    QFETCH(QString, name);

    Rig rig;
    CameraSettingCache::instance().pan = 3;
    CameraSettingCache::instance().tilt = 3;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.addJob(id, 3, force);
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));

    QCOMPARE(rig.controlWrites(), size_t(1)); // the marker only
    const std::string n = name.toStdString();
    QVERIFY(log.contains(n + " value not changed \n"));
    QCOMPARE(log.contains(n + " Force \n" + n + " value not changed \n"), force == 1);
    QVERIFY(!log.contains(n + " set "));
}

void tst_SettingJobQueue::unknownCodesAreDropped_data()
{
    QTest::addColumn<int>("code");
    QTest::addRow("extension gap") << 0x2003;
    QTest::addRow("past the extension codes") << 0x2007;
    QTest::addRow("past the standard codes") << 0x1010;
    QTest::addRow("high byte 0x30") << 0x3000;
    QTest::addRow("zero") << 0;
}

void tst_SettingJobQueue::unknownCodesAreDropped()
{
    QFETCH(int, code);

    Rig rig;
    const size_t xuRequests = rig.capture.camera->extensionUnit().requests().size();
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.addJob(ControlId(code), 1, 1);
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));

    QCOMPARE(rig.controlWrites(), size_t(1));
    QCOMPARE(rig.capture.camera->extensionUnit().requests().size(), xuRequests);
    QVERIFY(!log.contains("Force"));
}

void tst_SettingJobQueue::pauseDropsJobs()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera, log));
    queue.pauseJobAdding();
    queue.addJob(ControlId::ADJ_CONTRAST, 10);
    queue.addJob(ControlId::ADJ_CONTRAST, 11, 1);
    queue.addJob(ControlId::HDR, 1);
    queue.resumeJobAdding();
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));

    QCOMPARE(rig.controlWrites(), size_t(1));
    QCOMPARE(log.count("pauseJobAdding, drop job: 4105 \n"), 2);
    QVERIFY(log.contains("pauseJobAdding, drop job: 8196 \n"));
}

void tst_SettingJobQueue::jobsBeforeSetCameraAreDiscarded()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    queue.addJob(ControlId::ADJ_CONTRAST, 10);
    queue.addJob(ControlId::ADJ_SATURATION, 20, 1);
    QVERIFY(rig.start(rig.camera, log));
    QVERIFY(rig.startLog.find("\n startSettingTask: 2 \n") != std::string::npos);
    queueMarker();
    QVERIFY(rig.waitForWrite(DSV_HUE, 177));
    QCOMPARE(rig.controlWrites(), size_t(1));
    QVERIFY(rig.startLog.find("\n setCamera \n") < rig.startLog.find("startSettingTask"));
}

void tst_SettingJobQueue::deleteCameraDiscardsQueuedJobs()
{
    Rig rig;
    SettingJobQueue &queue = SettingJobQueue::instance();
    {
        LogCapture log;
        QVERIFY(rig.start(rig.camera, log));
        queueMarker();
        QVERIFY(rig.waitForWrite(DSV_HUE, 177));
    }

    LogCapture log;
    // Without a camera reference the worker is gone; these wait in the queue.
    queue.deleteCamera();
    for (int i = 0; i < 20; ++i)
        queue.addJob(ControlId::ADJ_CONTRAST, i);
    queue.deleteCamera();
    QCOMPARE(log.text(),
        "\n deleteCamera S\nCloseHandle \n\n deleteCamera A\n\n deleteCamera B\n"
        "\n deleteCamera E\n"
        "\n deleteCamera S\n\n deleteCamera A\n\n deleteCamera B\n\n deleteCamera E\n");

    // A new worker finds nothing left to apply.
    log.clear();
    QVERIFY(rig.start(rig.camera, log));
    QVERIFY(rig.startLog.find("\n startSettingTask: 0 \n") != std::string::npos);
    for (const auto &write : rig.capture.video().controlWrites())
        QVERIFY(write.property != DSV_CONTRAST);
}

void tst_SettingJobQueue::closedCameraLosesStandardJobs()
{
    Rig rig;
    UvcCamera closed;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(closed, log));
    queue.addJob(ControlId::ADJ_CONTRAST, 50);
    queue.addJob(ControlId::HDR, 1); // the vendor path makes no camera check
    QVERIFY(waitForLog(log, "HDR res:1\n"));
    QVERIFY(log.contains("ERROR, camera closed \n"));
    QCOMPARE(rig.controlWrites(), size_t(0));
}

void tst_SettingJobQueue::teardownStress()
{
    Rig rig;
    SettingJobQueue &queue = SettingJobQueue::instance();
    LogCapture quiet;

    std::atomic<bool> adding {true};
    std::thread sender([&] {
        int value = 0;
        while (adding)
            queue.addJob(ControlId::ADJ_BRIGHTNESS, value++ % 200);
    });

    for (int cycle = 0; cycle < 50; ++cycle) {
        // Each cycle a fresh camera object: one that outlived its release would be caught by
        // the address sanitizer, and a write after deleteCamera by the count below.
        auto camera = std::make_unique<UvcCamera>();
        UvcCamera::listFormats(-1, "KORA-ZT51MV");
        QVERIFY(camera->open(0, mjpg640x360at30, nullptr, 1) >= 0);
        queue.setCamera(camera.get());
        for (int spin = 0; spin < cycle % 5; ++spin)
            std::this_thread::yield();
        queue.deleteCamera();
        const size_t writesAtTeardown = rig.controlWrites();
        camera->release();
        camera.reset();
        QCOMPARE(rig.controlWrites(), writesAtTeardown);
    }
    adding = false;
    sender.join();
}

QTEST_GUILESS_MAIN(tst_SettingJobQueue)
#include "tst_settingjobqueue.moc"
