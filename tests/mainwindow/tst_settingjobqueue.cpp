// The settings job queue on the emulated camera: which camera call each job becomes, order and
// force marks, the pan/tilt rule, pausing, and teardown that never lets a job reach a released
// camera.
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/SettingJobQueue.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedThread.h"
#include "uvcxu/UVCXUCommand.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int mjpg640x360at30 = 9;
// Generous: sanitizer builds on a loaded machine. Reached only when something is broken.
constexpr auto Bound = 20s;

using CacheField = std::atomic<int32_t> CameraSettingCache::*;

// The emulated machine with an open camera, its vendor channel enabled, and the queue's worker
// started on it by start().
struct Rig
{
    // Declared before camera, and members are built in declaration order, so the emulated machine
    // exists before the camera opens on it and is torn down only after the camera is destroyed.
    CaptureFixture capture;
    UvcCamera camera;

    Rig()
    {
        // This capture lasts only for the constructor, so set-up logging stays out of any
        // LogCapture a test opens after building the Rig.
        LogCapture quiet;
        // The formats are listed before open() is called on entry mjpg640x360at30 of pin 0.
        // FakeLinuxMachine::openEntry uses the same order.
        UvcCamera::listFormats(-1, "KORA-ZT51MV");
        camera.open(0, mjpg640x360at30, nullptr, 1);
        UVCXUCommand::instance().setEnableCommand(true);
    }
    ~Rig()
    {
        LogCapture quiet;
        // deleteCamera runs before camera.release() so the worker lets go of the camera before it
        // is closed; teardownStress checks that no write follows deleteCamera. The queue is a
        // process-wide instance, so every Rig must leave it with no camera.
        SettingJobQueue::instance().deleteCamera();
        // A test may leave job adding paused, as pauseDropsJobs does; resuming here keeps the next
        // test's jobs from being dropped by the shared queue.
        SettingJobQueue::instance().resumeJobAdding();
        UVCXUCommand::instance().setEnableCommand(false);
        camera.release();
    }

    // Starts the worker on camera; true once a job added from now on is sure to be applied.
    bool start(UvcCamera &on)
    {
        // The worker starts here. Jobs added before this call are discarded, as
        // jobsBeforeSetCameraAreDiscarded checks.
        SettingJobQueue::instance().setCamera(&on);
        // The baseline is taken after setCamera, so controlWrites() leaves out writes logged
        // earlier, such as any made while the Rig opened the camera.
        m_writesAtStart = capture.video().controlWrites().size();
        // This returns false if the worker never becomes ready within Bound. With no camera it
        // never does, as readyAndIdleWithoutAWorker shows.
        return SettingJobQueue::instance().waitUntilReady(Bound);
    }

    // True once every job added so far has been handled.
    static bool settle() { return SettingJobQueue::instance().waitUntilIdle(Bound); }

    // Camera writes since the worker was started.
    size_t controlWrites() { return capture.video().controlWrites().size() - m_writesAtStart; }

    // requests() on this unit records each vendor request with its selector, direction and bytes;
    // the extension tests read its last entry.
    EmulatedExtensionUnit &unit() { return capture.camera->extensionUnit(); }

private:
    // This is the size of the emulated device's write list when start() last ran.
    size_t m_writesAtStart = 0;
};

// Whether first occurs in text, and second after it.
bool inOrder(const std::string &text, const std::string &first, const std::string &second)
{
    // Only the first occurrence of first counts, and second is searched from its end, so the two
    // can't overlap. For example, inOrder("ab", "ab", "b") is false because the search for "b"
    // starts at offset 2.
    const size_t at = text.find(first);
    return at != std::string::npos && text.find(second, at + first.size()) != std::string::npos;
}

} // namespace

// ControlId and the CacheField member pointer must be registered as metatypes before they can
// serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(ControlId)
Q_DECLARE_METATYPE(CacheField)

class tst_SettingJobQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardJobs_data();
    void standardJobs();
    void antiFlicker();
    void extensionJobs_data();
    void extensionJobs();
    void cacheTakesFailedValue();
    void burstThenForcedInOrder();
    void forceMarkHonouredWhereTheTableSays_data();
    void forceMarkHonouredWhereTheTableSays();
    void panTiltUnchangedSendNothing_data();
    void panTiltUnchangedSendNothing();
    void unknownCodesAreDropped_data();
    void unknownCodesAreDropped();
    void pauseDropsJobs();
    void jobsBeforeSetCameraAreDiscarded();
    void deleteCameraDiscardsQueuedJobs();
    void closedCameraLosesStandardJobs();
    void readyAndIdleWithoutAWorker();
    void teardownStress();
};

void tst_SettingJobQueue::standardJobs_data()
{
    // Each row gives the job to add, the property and flags the emulated video device must
    // receive, the cache field that must take the value, and two log lines that must appear in
    // this order.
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
    // Across these rows only switch value 1 yields the automatic flag 1. Exposure value 2 and
    // white balance value 0 both give the manual flag 2.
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
    // The field is seeded with a value no row uses. The cache check then proves the job wrote it,
    // and pan and tilt differ from the cache, so they are sent rather than skipped as unchanged.
    CameraSettingCache &cache = CameraSettingCache::instance();
    (cache.*field) = 12345;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    queue.addJob(id, value);
    QVERIFY(rig.settle());

    const auto writes = rig.capture.video().controlWrites();
    // Exactly one write since start means the job became a single control write, with nothing else
    // sent alongside it.
    QCOMPARE(rig.controlWrites(), size_t(1));
    const auto &write = writes.back();
    QCOMPARE(write.property, property);
    QCOMPARE(write.flags, flags);
    // For a switch the write carries the control's existing value and only the flags change, so
    // only non-switch rows compare write.value.
    const bool isSwitch = id == ControlId::EXP_SWITCH || id == ControlId::WB_SWITCH;
    if (!isSwitch)
        QCOMPARE(write.value, value);
    // The cache holds the job's value in every row. For a switch that is the switch code, not the
    // value written to the device.
    QCOMPARE((cache.*field).load(), value);
    QVERIFY2(
        inOrder(log.text(), setLine.toStdString(), resultLine.toStdString()), log.text().c_str());
}

void tst_SettingJobQueue::antiFlicker()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    // The third argument is the force mark. The control table does not honour it for anti-flicker,
    // so no Force line may appear.
    queue.addJob(ControlId::ADJ_ANTIFLICKER, 1, 1);
    QVERIFY(rig.settle());

    // Anti-flicker reaches the emulated device through its power-line setting. This test counts no
    // control write for it.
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
    // selector is the extension-unit control selector the request must target, and sent is the
    // single byte it must carry.
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("sent");
    QTest::addColumn<CacheField>("field");
    QTest::addColumn<QString>("name");

    using C = CameraSettingCache;
    // AUTO_FRAME value 5 goes out as byte 1 while the cache keeps 5. In every other row the byte
    // sent equals the job's value.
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
    // The field is seeded away from every row's value, so the final check shows the job itself
    // stored the value in the cache.
    CameraSettingCache &cache = CameraSettingCache::instance();
    (cache.*field) = 12345;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    const std::string n = name.toStdString();
    queue.addJob(id, value);
    QVERIFY(rig.settle());

    // The last request is taken because the unit's list can already hold requests made before this
    // job.
    const auto requests = rig.unit().requests();
    QVERIFY(!requests.empty());
    const auto &request = requests.back();
    QCOMPARE(int(request.selector), selector);
    QVERIFY(request.write);
    QCOMPARE(request.bytes, std::vector<uint8_t> {uint8_t(sent)});
    QCOMPARE((cache.*field).load(), value);
    // On the vendor path success is logged as "res:1", not the "result: 0" of the standard path,
    // and it must come after the set line.
    QVERIFY2(inOrder(log.text(), n + " set " + std::to_string(value) + " \n", n + " res:1\n"),
        log.text().c_str());
}

void tst_SettingJobQueue::cacheTakesFailedValue()
{
    Rig rig;
    // The unit is made to stall at the request step, so the HDR request fails and its job logs
    // "res:0".
    rig.unit().failStep(EmulatedExtensionUnit::Step::Request, EmulatedExtensionUnit::StatusStalled);
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    queue.addJob(ControlId::HDR, 1);
    queue.addJob(ControlId::ADJ_GAMMA, 999); // outside the range the camera accepts
    QVERIFY(rig.settle());

    // The cache takes the requested value even though the request failed. The gamma job below
    // shows the same thing on the standard path.
    QCOMPARE(CameraSettingCache::instance().hdr.load(), 1);
    QVERIFY(log.contains("HDR res:0\n"));
    QCOMPARE(CameraSettingCache::instance().gamma.load(), 999);
    // No success line for gamma 999, yet the cache above holds 999.
    QVERIFY(!log.contains("setValue ADJ_GAMMA result: 0 \n"));
}

void tst_SettingJobQueue::burstThenForcedInOrder()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    // 40 unforced brightness jobs, 101 to 140, are queued back to back while the worker runs.
    for (int value = 101; value <= 140; ++value)
        queue.addJob(ControlId::ADJ_BRIGHTNESS, value);
    // A forced repeat of the last value, 140, which is already what the previous job set.
    queue.addJob(ControlId::ADJ_BRIGHTNESS, 140, 1);
    QVERIFY(rig.settle());

    std::vector<int> brightness;
    for (const auto &write : rig.capture.video().controlWrites()) {
        if (write.property == DSV_BRIGHTNESS)
            brightness.push_back(write.value);
    }
    std::vector<int> expected;
    for (int value = 101; value <= 140; ++value)
        expected.push_back(value);
    expected.push_back(140);
    // All 41 jobs reach the device in order: none of the burst is merged or skipped, and the
    // forced 140 is written again after the unforced 140.
    QCOMPARE(brightness, expected);
    QCOMPARE(log.count("ADJ_BRIGHTNESS Force \n"), 1);
    // The Force line directly precedes the forced job's set line, so only the last job was marked.
    QVERIFY(log.contains("ADJ_BRIGHTNESS Force \nADJ_BRIGHTNESS set 140 \n"));
}

void tst_SettingJobQueue::forceMarkHonouredWhereTheTableSays_data()
{
    QTest::addColumn<ControlId>("id");
    // honoured says whether a forced job of this control logs a "<name> Force" line.
    QTest::addColumn<bool>("honoured");
    QTest::addColumn<QString>("name");

    // Every control of the control table.
    const struct
    {
        ControlId id;
        bool honoured;
        const char *name;
    } controls[] = {{ControlId::EPTZ_ZOOM, true, "EPTZ_ZOOM"},
        {ControlId::DSV_PAN, true, "DSV_PAN"}, {ControlId::DSV_TILT, true, "DSV_TILT"},
        {ControlId::EXP_SWITCH, false, "EXP_SWITCH"}, {ControlId::EXP_GAIN, true, "EXP_GAIN"},
        {ControlId::EXP_TIME, true, "EXP_TIME"}, {ControlId::WB_SWITCH, false, "WB_SWITCH"},
        {ControlId::WB_VALUE, true, "WB_VALUE"},
        {ControlId::ADJ_BRIGHTNESS, true, "ADJ_BRIGHTNESS"},
        {ControlId::ADJ_CONTRAST, true, "ADJ_CONTRAST"}, {ControlId::ADJ_HUE, true, "ADJ_HUE"},
        {ControlId::ADJ_SATURATION, true, "ADJ_SATURATION"},
        {ControlId::ADJ_SHAPNESS, true, "ADJ_SHAPNESS"}, {ControlId::ADJ_GAMMA, true, "ADJ_GAMMA"},
        {ControlId::ADJ_BACKLIGHT, true, "ADJ_BACKLIGHT"},
        {ControlId::ADJ_ANTIFLICKER, false, "ADJ_ANTIFLICKER"},
        {ControlId::AUTO_FRAME, false, "AUTO_FRAME"},
        {ControlId::AUTO_FRAME_SENSITIVE, true, "AUTO_FRAME_SENSITIVE"},
        {ControlId::AUTO_FRAME_ZOOM_LEVEL, true, "AUTO_FRAME_ZOOM_LEVEL"},
        {ControlId::HDR, false, "HDR"}, {ControlId::TRACKING_ACTIVE, false, "TRACKING_ACTIVE"},
        {ControlId::LCD, false, "LCD"}};
    // The row is named after the control, and the same name is passed as data to build the
    // expected log lines.
    for (const auto &control : controls)
        QTest::addRow("%s", control.name) << control.id << control.honoured << control.name;
}

void tst_SettingJobQueue::forceMarkHonouredWhereTheTableSays()
{
    QFETCH(ControlId, id);
    QFETCH(bool, honoured);
    QFETCH(QString, name);

    Rig rig;
    // Away from the value sent, so that pan and tilt are sent too.
    CameraSettingCache::instance().pan = 12345;
    CameraSettingCache::instance().tilt = 12345;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    // Each control gets value 1 with the force mark 1.
    queue.addJob(id, 1, 1);
    QVERIFY(rig.settle());
    const std::string n = name.toStdString();
    QCOMPARE(log.contains(n + " Force \n"), honoured);
    // Counting every "Force" in the log also rules out a Force line from any other job, so an
    // honoured mark gives exactly one and any other gives none.
    QCOMPARE(log.count("Force"), honoured ? 1 : 0);
    // The job is applied whether or not the mark is honoured.
    QVERIFY(log.contains(n + " set 1 \n"));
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
    // The cache already holds 3 for pan and tilt, and the job asks for 3, so the value is
    // unchanged.
    CameraSettingCache::instance().pan = 3;
    CameraSettingCache::instance().tilt = 3;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    queue.addJob(id, 3, force);
    QVERIFY(rig.settle());

    // Nothing reaches the device, even in the forced rows.
    QCOMPARE(rig.controlWrites(), size_t(0));
    const std::string n = name.toStdString();
    QVERIFY(log.contains(n + " value not changed \n"));
    // In forced rows the Force line is logged and immediately followed by the not-changed line, so
    // the force mark does not override the unchanged check for pan and tilt.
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
    // This baseline, taken before start, lets the check below show the unknown job added no vendor
    // request.
    const size_t xuRequests = rig.unit().requests().size();
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    // A code that names no control is cast to ControlId and marked forced, so neither the force
    // path nor either send path may react to it.
    queue.addJob(ControlId(code), 1, 1);
    QVERIFY(rig.settle());

    // Neither a control write nor a vendor request, and no Force or set line: the job is dropped.
    QCOMPARE(rig.controlWrites(), size_t(0));
    QCOMPARE(rig.unit().requests().size(), xuRequests);
    QVERIFY(!log.contains("Force"));
    QVERIFY(!log.contains(" set "));
}

void tst_SettingJobQueue::pauseDropsJobs()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(rig.camera));
    const size_t xuRequests = rig.unit().requests().size();
    // While adding is paused, addJob drops each job instead of queueing it. The forced contrast
    // job and the vendor HDR job are dropped too.
    queue.pauseJobAdding();
    queue.addJob(ControlId::ADJ_CONTRAST, 10);
    queue.addJob(ControlId::ADJ_CONTRAST, 11, 1);
    queue.addJob(ControlId::HDR, 1);
    // Resuming before settling shows dropped jobs are not replayed once adding resumes.
    queue.resumeJobAdding();
    QVERIFY(rig.settle());

    QCOMPARE(rig.controlWrites(), size_t(0));
    QCOMPARE(rig.unit().requests().size(), xuRequests);
    // Each dropped job logs its numeric code. The two contrast jobs share one code, so that line
    // appears twice, and the HDR job logs its own.
    QCOMPARE(log.count("pauseJobAdding, drop job: 4105 \n"), 2);
    QVERIFY(log.contains("pauseJobAdding, drop job: 8196 \n"));
}

void tst_SettingJobQueue::jobsBeforeSetCameraAreDiscarded()
{
    Rig rig;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    // Both jobs are added while no worker has been started.
    queue.addJob(ControlId::ADJ_CONTRAST, 10);
    queue.addJob(ControlId::ADJ_SATURATION, 20, 1);
    QVERIFY(rig.start(rig.camera));
    QVERIFY(rig.settle());
    // Neither early job was written once the worker started.
    QCOMPARE(rig.controlWrites(), size_t(0));
    // The start line reports 2 after setCamera, matching the two jobs added earlier, and still
    // nothing is written.
    QVERIFY(inOrder(log.text(), "\n setCamera \n", "\n startSettingTask: 2 \n"));
}

void tst_SettingJobQueue::deleteCameraDiscardsQueuedJobs()
{
    Rig rig;
    SettingJobQueue &queue = SettingJobQueue::instance();
    {
        // The start's own logging is kept out of the exact comparison below.
        LogCapture quiet;
        QVERIFY(rig.start(rig.camera));
    }

    LogCapture log;
    // Without a camera reference the worker is gone; these wait in the queue.
    queue.deleteCamera();
    // Twenty contrast jobs are added while no worker runs.
    for (int i = 0; i < 20; ++i)
        queue.addJob(ControlId::ADJ_CONTRAST, i);
    // A second deleteCamera with no camera set.
    queue.deleteCamera();
    // An exact match: only the first deleteCamera logs CloseHandle; the second passes the same
    // stages without a handle to close. The 20 addJob calls in between log nothing.
    QCOMPARE(log.text(),
        "\n deleteCamera S\nCloseHandle \n\n deleteCamera A\n\n deleteCamera B\n"
        "\n deleteCamera E\n"
        "\n deleteCamera S\n\n deleteCamera A\n\n deleteCamera B\n\n deleteCamera E\n");

    // A new worker finds nothing left to apply.
    log.clear();
    QVERIFY(rig.start(rig.camera));
    QVERIFY(rig.settle());
    // The new worker reports 0 at start, so the second deleteCamera emptied the queue of the 20
    // jobs added before it.
    QVERIFY(log.contains("\n startSettingTask: 0 \n"));
    QCOMPARE(rig.controlWrites(), size_t(0));
}

void tst_SettingJobQueue::closedCameraLosesStandardJobs()
{
    Rig rig;
    // A default-constructed camera that is never opened.
    UvcCamera closed;
    LogCapture log;
    SettingJobQueue &queue = SettingJobQueue::instance();
    QVERIFY(rig.start(closed));
    queue.addJob(ControlId::ADJ_CONTRAST, 50);
    queue.addJob(ControlId::HDR, 1); // the vendor path makes no camera check
    QVERIFY(rig.settle());
    // The standard job stops at the closed-camera check, while the vendor job still reports
    // success.
    QVERIFY(log.contains("ERROR, camera closed \n"));
    QVERIFY(log.contains("HDR res:1\n"));
    QCOMPARE(rig.controlWrites(), size_t(0));
}

void tst_SettingJobQueue::readyAndIdleWithoutAWorker()
{
    Rig rig;
    LogCapture quiet;
    SettingJobQueue &queue = SettingJobQueue::instance();
    queue.deleteCamera();
    queue.addJob(ControlId::ADJ_CONTRAST, 50);
    // With no worker, readiness fails at once, and idleness holds even though a job was just
    // added.
    QVERIFY(!queue.waitUntilReady(0ms));
    QVERIFY(queue.waitUntilIdle(0ms));
    // A worker started without a camera ends at once.
    queue.setCamera(nullptr);
    // The worker ends at once, so readiness never arrives; this waits the full Bound before
    // returning false.
    QVERIFY(!queue.waitUntilReady(Bound));
    QVERIFY(queue.waitUntilIdle(Bound));
    QCOMPARE(rig.controlWrites(), size_t(0));
}

void tst_SettingJobQueue::teardownStress()
{
    Rig rig;
    SettingJobQueue &queue = SettingJobQueue::instance();
    LogCapture quiet;

    // The sender keeps adding jobs through every cycle, so each setCamera and deleteCamera runs
    // while jobs arrive.
    std::atomic<bool> adding {true};
    // The second lambda clears the flag that ends the sender's loop.
    ScopedThread sender(
        [&] {
            // The value runs through 0 to 199 so the stream never holds the same value twice in a
            // row.
            int value = 0;
            while (adding)
                queue.addJob(ControlId::ADJ_BRIGHTNESS, value++ % 200);
        },
        [&] { adding = false; });

    for (int cycle = 0; cycle < 50; ++cycle) {
        // Each cycle a fresh camera object: one that outlived its release would be caught by
        // the address sanitizer, and a write after deleteCamera by the count below.
        auto camera = std::make_unique<UvcCamera>();
        // The formats are listed again before each open, as in Rig's constructor.
        UvcCamera::listFormats(-1, "KORA-ZT51MV");
        QVERIFY(camera->open(0, mjpg640x360at30, nullptr, 1) >= 0);
        queue.setCamera(camera.get());
        // Yielding 0 to 4 times, following cycle % 5, lets deleteCamera land at different points
        // of the worker's start-up.
        for (int spin = 0; spin < cycle % 5; ++spin)
            std::this_thread::yield();
        queue.deleteCamera();
        // The count is taken after deleteCamera and before release. Any later write would come
        // from a worker still using this camera.
        const size_t writesAtTeardown = rig.controlWrites();
        camera->release();
        camera.reset();
        // No write may follow teardown, even with the sender still adding jobs.
        QCOMPARE(rig.controlWrites(), writesAtTeardown);
    }
}

QTEST_GUILESS_MAIN(tst_SettingJobQueue)
#include "tst_settingjobqueue.moc"
