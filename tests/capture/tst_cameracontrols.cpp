// The standard controls of an open slot: result codes, what reaches the camera for each
// operation, automatic and manual flags, and the power-line property by raw record.
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "platform/CaptureStatus.h"
#include "platform/ProcAmpPropertySet.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedThread.h"

#include <QtTest>

#include <functional>
#include <memory>

using Step = EmulatedCaptureFaults::Step;

namespace {

// The catalogue entry index every test here opens.
constexpr int mjpg640x360at30 = 9;

// fixture is declared first, so it is built before camera and destroyed after it: the slot is
// closed before the capture library is reset.
struct Opened
{
    CaptureFixture fixture;
    UvcCamera camera;

    // prepare runs on the camera before the slot is opened.
    explicit Opened(const std::function<void(EmulatedVideo &)> &prepare = {})
    {
        // Runs before listing and opening, so conditions such as a failing range query take effect
        // during open.
        if (prepare)
            prepare(fixture.video());
        UvcCamera::listFormats(-1, "KORA-ZT51MV");
        // The result is not checked here; codes verifies the slot is 0.
        camera.open(0, mjpg640x360at30, nullptr, 1);
    }
};

// Compares one recorded control write field by field.
bool sameWrite(const EmulatedVideo::ControlWrite &write, int property, int value, int flags)
{
    return write.property == property && write.value == value && write.flags == flags;
}

} // namespace

class tst_CameraControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codes_data();
    void codes();
    void setValueTruncates_data();
    void setValueTruncates();
    void autoAndManual();
    void resetToDefault();
    void failedGetWritesNothing_data();
    void failedGetWritesNothing();
    void failureLines();
    void resultIsTheOperationsOwn_data();
    void resultIsTheOperationsOwn();
    void powerLine();
    void powerLineNotSettable();
    void restoreDefaults();
};

void tst_CameraControls::codes_data()
{
    QTest::addColumn<int>("device"); // -1: the opened slot
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("rangeFailsAtOpen");
    QTest::addColumn<bool>("rangeFailsLater");
    QTest::addColumn<int>("standard"); // dsv_propfunc's get
    QTest::addColumn<int>("ks"); // dsv_propKSfunc's get

    const int badDevice = DSV_PROP_BAD_DEVICE, badProperty = DSV_PROP_BAD_PROPERTY;
    const int unsupported = DSV_PROP_UNSUPPORTED, noRange = DSV_PROP_NO_RANGE, ok = DSV_PROP_OK;
    // Slot 10 is out of range and slot 3 was never opened, so both report a bad device just like a
    // negative one.
    QTest::addRow("device 10") << 10 << 0 << false << false << badDevice << badDevice;
    QTest::addRow("closed slot") << 3 << 0 << false << false << badDevice << badDevice;
    QTest::addRow("negative device") << -2 << 0 << false << false << badDevice << badDevice;
    // Valid properties run from 0 to 16; 17 and -1 fall outside that range.
    QTest::addRow("property 17") << -1 << 17 << false << false << badProperty << badProperty;
    QTest::addRow("property -1") << -1 << -1 << false << false << badProperty << badProperty;
    QTest::addRow("colour enable unsupported")
        << -1 << 6 << false << false << unsupported << unsupported;
    QTest::addRow("focus unsupported") << -1 << 16 << false << false << unsupported << unsupported;
    // A range that failed at open marks the property unsupported, while one that fails only later
    // reports no range.
    QTest::addRow("range failed at open") << -1 << 0 << true << false << unsupported << unsupported;
    QTest::addRow("range fails now") << -1 << 0 << false << true << noRange << noRange;
    // Property 13 succeeds through both calls, the raw-record call reaching the power-line
    // property.
    QTest::addRow("power line behind zoom's entry") << -1 << 13 << false << false << ok << ok;
    QTest::addRow("brightness; raw record has none") << -1 << 0 << false << false << ok << noRange;
}

void tst_CameraControls::codes()
{
    QFETCH(int, device);
    QFETCH(int, property);
    QFETCH(bool, rangeFailsAtOpen);
    QFETCH(bool, rangeFailsLater);
    QFETCH(int, standard);
    QFETCH(int, ks);

    // The prepare step sets the failure that open sees; the line after it decides what later reads
    // see, so "range fails now" opens cleanly and then fails.
    Opened opened([&](EmulatedVideo &video) { video.setRangeFails(0, rangeFailsAtOpen); });
    QCOMPARE(opened.camera.slot(), 0);
    opened.fixture.video().setRangeFails(0, rangeFailsAtOpen || rangeFailsLater);
    // Device -1 in the table stands for the slot that was opened.
    const int slot = device == -1 ? opened.camera.slot() : device;
    // A sentinel, so an unexpected write into value would be noticed.
    double value = -99;
    QCOMPARE(dsv_propfunc(DSV_PROP_GET, slot, property, &value, nullptr), standard);
    QCOMPARE(dsv_propKSfunc(DSV_KS_GET, slot, property, &value), ks);
    // For a failing get on the open slot with a valid property, getValue reports -1.
    if (standard != DSV_PROP_OK && device == -1 && property >= 0 && property < 17)
        QCOMPARE(opened.camera.getValue(property), -1);
    // None of these gets, failing or not, may write a control to the camera.
    QVERIFY(opened.fixture.video().controlWrites().empty());
}

void tst_CameraControls::setValueTruncates_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("result");

    const int ok = DSV_PROP_OK;
    // The value is truncated toward zero: 120.9 becomes 120, -3.7 becomes -3, -9.99 becomes -9.
    QTest::addRow("zoom 120.9") << int(DSV_ZOOM) << 120.9 << 120 << ok;
    // An out-of-range value is still written once, but the call reports failure.
    QTest::addRow("brightness -3.7 (out of range)")
        << int(DSV_BRIGHTNESS) << -3.7 << -3 << int(DSV_PROP_FAILED);
    QTest::addRow("pan -9.99") << int(DSV_PAN) << -9.99 << -9 << ok;
    QTest::addRow("white balance 5100") << int(DSV_WHITEBALANCE) << 5100.0 << 5100 << ok;
}

void tst_CameraControls::setValueTruncates()
{
    QFETCH(int, property);
    QFETCH(double, value);
    QFETCH(int, written);
    QFETCH(int, result);
    Opened opened;
    LogCapture log;
    QCOMPARE(opened.camera.setValue(property, value), result);
    const auto writes = opened.fixture.video().controlWrites();
    QCOMPARE(writes.size(), size_t(1));
    // Flag 2 is the manual flag, the value getAutoFlag reports after setManual.
    QVERIFY(sameWrite(writes[0], property, written, 2));
    // Properties from 10 upward are logged by their index within the camera-control family, e.g.
    // 13 is logged as prop:3, as failureLines expects for zoom.
    const int familyProperty = property >= 10 ? property - 10 : property;
    QVERIFY(log.contains("set new val prop:" + std::to_string(familyProperty)
        + ", Val: " + std::to_string(written) + "\n"));
    // The same threshold picks which interface the log line names.
    QVERIFY(log.contains(
        property >= 10 ? "IAMCameraControl func:1, prop:" : "IAMVideoProcAmp func:1, prop:"));
    // Only a successful set is expected to read back as the written value.
    if (result == DSV_PROP_OK)
        QCOMPARE(opened.camera.getValue(property), written);
}

void tst_CameraControls::autoAndManual()
{
    Opened opened;
    EmulatedVideo &video = opened.fixture.video();
    UvcCamera &camera = opened.camera;
    LogCapture log;

    // White balance starts automatic (1); setManual turns it to 2 without changing the value.
    QCOMPARE(camera.getAutoFlag(DSV_WHITEBALANCE), 1);
    QVERIFY(log.contains("get Flags:1, VideoProcAmp_Flags_Auto: 1\n"));
    QCOMPARE(camera.setManual(DSV_WHITEBALANCE), int(DSV_PROP_OK));
    QCOMPARE(camera.getAutoFlag(DSV_WHITEBALANCE), 2);

    QCOMPARE(camera.getAutoFlag(DSV_EXPOSURE), 1);
    QVERIFY(log.contains("get Flags:1, CameraControl_Flags_Auto: 1\n"));
    QCOMPARE(camera.setManual(DSV_EXPOSURE), int(DSV_PROP_OK));
    QCOMPARE(camera.setAuto(DSV_EXPOSURE), int(DSV_PROP_OK));
    // Only the three switches wrote, each writing the current value with the new flag; getAutoFlag
    // reads nothing back as a write.
    const auto writes = video.controlWrites();
    QCOMPARE(writes.size(), size_t(3));
    QVERIFY(sameWrite(writes[0], DSV_WHITEBALANCE, 4600, 2));
    QVERIFY(sameWrite(writes[1], DSV_EXPOSURE, -5, 2));
    QVERIFY(sameWrite(writes[2], DSV_EXPOSURE, -5, 1));

    // The get operation reports only the automatic bit.
    double value = 0;
    int flags = -1;
    QCOMPARE(
        dsv_propfunc(DSV_PROP_GET, camera.slot(), DSV_EXPOSURE, &value, &flags), int(DSV_PROP_OK));
    QCOMPARE(value, -5.0);
    QCOMPARE(flags, 1);
    camera.setManual(DSV_EXPOSURE);
    QCOMPARE(
        dsv_propfunc(DSV_PROP_GET, camera.slot(), DSV_EXPOSURE, &value, &flags), int(DSV_PROP_OK));
    QCOMPARE(flags, 0);
}

void tst_CameraControls::resetToDefault()
{
    Opened opened;
    // This is the first of the two expected writes; the reset is the second.
    opened.camera.setValue(DSV_BRIGHTNESS, 150);
    double value = 0;
    QCOMPARE(dsv_propfunc(
                 DSV_PROP_RESET_TO_DEFAULT, opened.camera.slot(), DSV_BRIGHTNESS, &value, nullptr),
        int(DSV_PROP_OK));
    // Reset writes the property's default of 100 with the manual flag.
    QCOMPARE(opened.camera.getValue(DSV_BRIGHTNESS), 100);
    QVERIFY(sameWrite(opened.fixture.video().controlWrites().back(), DSV_BRIGHTNESS, 100, 2));
    // An operation without a meaning only reads.
    QCOMPARE(
        dsv_propfunc(9, opened.camera.slot(), DSV_BRIGHTNESS, &value, nullptr), int(DSV_PROP_OK));
    QCOMPARE(opened.fixture.video().controlWrites().size(), size_t(2));
}

void tst_CameraControls::failedGetWritesNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("writes");

    const int failed = DSV_PROP_FAILED;
    // Every operation that must read the current value first fails and writes nothing when that
    // read fails.
    QTest::addRow("reset") << int(DSV_PROP_RESET_TO_DEFAULT) << failed << 0;
    // Setting a manual value does not read first, so it writes once and succeeds despite the
    // failing get.
    QTest::addRow("set manual value still writes")
        << int(DSV_PROP_SET_MANUAL_VALUE) << int(DSV_PROP_OK) << 1;
    QTest::addRow("get") << int(DSV_PROP_GET) << failed << 0;
    QTest::addRow("manual") << int(DSV_PROP_SWITCH_TO_MANUAL) << failed << 0;
    QTest::addRow("automatic") << int(DSV_PROP_SWITCH_TO_AUTO) << failed << 0;
}

void tst_CameraControls::failedGetWritesNothing()
{
    QFETCH(int, operation);
    QFETCH(int, result);
    QFETCH(int, writes);
    Opened opened;
    opened.fixture.faults().fail(Step::GetProperty, CaptureStatus::Fail);
    double value = 130;
    QCOMPARE(dsv_propfunc(operation, opened.camera.slot(), DSV_ZOOM, &value, nullptr), result);
    QCOMPARE(opened.fixture.video().controlWrites().size(), size_t(writes));
}

void tst_CameraControls::failureLines()
{
    Opened opened;
    opened.fixture.faults().fail(Step::SetProperty, CaptureStatus::Fail);
    LogCapture log;
    QCOMPARE(opened.camera.setValue(DSV_ZOOM, 200), int(DSV_PROP_FAILED));
    // Before the failing set, the range and current value are read and logged.
    QVERIFY(log.contains("GetRange Min:100, Max: 500\n"));
    QVERIFY(log.contains("Get val prop:3, Val: 100\n"));
    QVERIFY(log.contains(
        "info: Function: dsv_propfunc, RRRRRRRRRRR failed, Error code: 0x80004005 \n"));
    // The zoom failure's lines are dropped so the check below sees only the brightness attempt.
    log.clear();
    // The image properties fail without that line.
    QCOMPARE(opened.camera.setValue(DSV_BRIGHTNESS, 120), int(DSV_PROP_FAILED));
    QVERIFY(!log.contains("info: Function"));
}

void tst_CameraControls::resultIsTheOperationsOwn_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("lineAfterTheFailure");
    QTest::addColumn<int>("result");

    QTest::addRow("range query") << int(Step::GetRange) << int(DSV_BRIGHTNESS)
                                 << "GetRange Min:" << int(DSV_PROP_NO_RANGE);
    QTest::addRow("set") << int(Step::SetProperty) << int(DSV_ZOOM) << "RRRRRRRRRRR failed"
                         << int(DSV_PROP_FAILED);
}

void tst_CameraControls::resultIsTheOperationsOwn()
{
    QFETCH(int, failingStep);
    QFETCH(int, property);
    QFETCH(QString, lineAfterTheFailure);
    QFETCH(int, result);

    Opened opened;
    // The step fails once only, so later steps, including those of the listing below, succeed.
    opened.fixture.faults().fail(Step(failingStep), CaptureStatus::Fail, 1);
    // Right after the failing step a connection check lists the devices on another thread and
    // leaves its own success as the last status of the process. (The listing logs nothing when
    // it succeeds, so it may run inside the log's write.)
    const std::string trigger = lineAfterTheFailure.toStdString();
    // The sink hook fires when the line logged right after the failure is written, running the
    // listing at that exact point.
    const Log::Sink replaced = Log::setSink([&trigger](const std::string &text) {
        if (text.find(trigger) == std::string::npos)
            return;
        // The thread is joined at once, so the listing finishes inside the log write, before
        // setValue continues.
        ScopedThread([] {
            auto catalogue = std::make_unique<dsv_FormatCatalogue>();
            // The same device index and name filter as listFormats(-1, ...) uses.
            catalogue->deviceIndex = -1;
            catalogue->nameFilter = "KORA-ZT51MV";
            dsv_EnumFormats(catalogue.get());
        }).join();
    });
    const int code = opened.camera.setValue(property, 200);
    // The earlier sink is put back before the checks, so later tests log normally.
    Log::setSink(replaced);

    QCOMPARE(code, result);
    // Whichever step failed, no control write is recorded.
    QVERIFY(opened.fixture.video().controlWrites().empty());
    // After the call the process status still holds the failure, not the listing's success that
    // came between.
    QCOMPARE(dsv_hr.load(), CaptureStatus::Fail);
}

void tst_CameraControls::powerLine()
{
    Opened opened;
    EmulatedVideo &video = opened.fixture.video();
    LogCapture log;
    // The power line starts at 2; setting 1.8 truncates to 1.
    QCOMPARE(opened.camera.getKsValue(13), 2);
    QCOMPARE(opened.camera.setKsValue(13, 1.8), int(DSV_PROP_OK));
    QVERIFY(log.contains("ks_control func:1, prop:13\n"));
    QVERIFY(log.contains("ks_propset supported\n"));
    QCOMPARE(video.powerLine(), 1);
    QCOMPARE(opened.camera.getKsValue(13), 1);

    const auto writes = video.powerLineWrites();
    QCOMPARE(writes.size(), size_t(1));
    // The single raw record written must carry exactly these fields: the video procamp property
    // set, id 13, a set request, value 1, the manual flag, and zero capabilities and second value.
    const KSPROPERTY_VIDEOPROCAMP_S2 &record = writes[0];
    QVERIFY(record.set == PROPSETID_VIDCAP_VIDEOPROCAMP);
    QCOMPARE(record.id, 13u);
    QCOMPARE(record.requestFlags, KSPROPERTY_TYPE_SET);
    QCOMPARE(record.Value1, 1);
    QCOMPARE(record.Flags, KSPROPERTY_VIDEOPROCAMP_FLAGS_MANUAL);
    QCOMPARE(record.Capabilities, 0u);
    QCOMPARE(record.Value2, 0);

    // A raw-record write that fails once makes the set fail and logs its own KS line.
    opened.fixture.faults().fail(Step::SetPropertyRecord, CaptureStatus::Fail, 1);
    QCOMPARE(opened.camera.setKsValue(13, 2), int(DSV_PROP_FAILED));
    QVERIFY(log.contains(
        "info: Function: dsv_propKSfunc, KS RRRRRRRRRRR failed, Error code: 0x80004005 \n"));
}

void tst_CameraControls::powerLineNotSettable()
{
    Opened opened;
    opened.fixture.video().setPowerLineSettable(false);
    // When the power line cannot be set, the call reports no range, a later get gives -1, and the
    // camera keeps its value of 2.
    QCOMPARE(opened.camera.setKsValue(13, 1), int(DSV_PROP_NO_RANGE));
    QCOMPARE(opened.camera.getKsValue(13), -1);
    QCOMPARE(opened.fixture.video().powerLine(), 2);
}

void tst_CameraControls::restoreDefaults()
{
    Opened opened;
    UvcCamera &camera = opened.camera;
    camera.setValue(DSV_HUE, 20);
    camera.setValue(DSV_ZOOM, 300);
    camera.setManual(DSV_WHITEBALANCE);
    camera.setKsValue(13, 1);
    // The emulated camera restores every default itself; the values are read back through the
    // still-open slot.
    opened.fixture.camera->restoreDefaults();
    QCOMPARE(camera.getValue(DSV_HUE), 90);
    QCOMPARE(camera.getValue(DSV_ZOOM), 100);
    QCOMPARE(camera.getAutoFlag(DSV_WHITEBALANCE), 1);
    QCOMPARE(camera.getKsValue(13), 2);
    // The remaining standard properties, each with the default it must return.
    const int defaults[][2]
        = {{DSV_BRIGHTNESS, 100}, {DSV_CONTRAST, 100}, {DSV_SATURATION, 100}, {DSV_SHARPNESS, 100},
            {DSV_GAMMA, 100}, {DSV_WHITEBALANCE, 4600}, {DSV_BACKLIGHTCOMPENSATION, 0},
            {DSV_GAIN, 0}, {DSV_PAN, 0}, {DSV_TILT, 0}, {DSV_EXPOSURE, -5}};
    for (const auto &expected : defaults)
        QCOMPARE(camera.getValue(expected[0]), expected[1]);
}

QTEST_GUILESS_MAIN(tst_CameraControls)
#include "tst_cameracontrols.moc"
