// The standard controls on the fake camera as the settings worker uses them: every property
// both ways with the unit conversions, ranges, the automatic and manual modes (manual written
// before a manual value), the power line (also read-only), controls the camera lacks, and
// failures.
#include "app/AppConfig.h"
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureStatus.h"
#include "platform/PropertyControl.h"
#include "platform/linux/LinuxPropertyControl.h"
#include "platform/linux/LinuxStatus.h"
#include "tests/common/LogCapture.h"
#include "tests/platform/linux/FakeLinuxMachine.h"

#include <QtTest>

using Unit = LinuxPropertyControl::Unit;
using Writes = std::vector<std::pair<uint32_t, int32_t>>;

// Registers Unit and Writes so they can be QTest data columns in conversions_data,
// everyPropertyBothWays_data and automaticAndManual_data.
Q_DECLARE_METATYPE(Unit)
Q_DECLARE_METATYPE(Writes)

namespace {

constexpr int mjpg640x360at30 = 9;

// The machine's camera open on a slot, as the settings worker gets it.
class OpenCamera
{
public:
    // A frame is queued and the formats are listed before open is called. Each test creates this
    // object after adjusting the fake camera, so the camera is opened with those adjustments in
    // place.
    explicit OpenCamera(FakeLinuxMachine &machine)
    {
        machine.camera.queueFrame({0xFF, 0xD8, 0xFF, 0xD9});
        UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
        camera.open(0, mjpg640x360at30, nullptr, 1);
    }
    // Members are destroyed in reverse order, so this OpenCamera is destroyed before the
    // FakeLinuxMachine declared before it, and the camera is released while that machine still
    // exists.
    ~OpenCamera() { camera.release(); }

    UvcCamera camera;
};

// The returned status is not checked; if propertyControl leaves the pointer unset, an empty
// pointer is returned.
std::shared_ptr<PropertyControl> propertyControl(FakeLinuxMachine &machine, PropertyFamily family)
{
    std::shared_ptr<PropertyControl> control;
    machine.firstDevice()->propertyControl(family, control);
    return control;
}

} // namespace

class tst_LinuxPropertyControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversions_data();
    void conversions();
    void everyPropertyBothWays_data();
    void everyPropertyBothWays();
    void ranges_data();
    void ranges();
    void automaticAndManual_data();
    void automaticAndManual();
    void powerLine();
    void readOnlyPowerLine();
    void controlsTheCameraLacks();
    void exposureWithoutAutoControl();
    void failures();
};

void tst_LinuxPropertyControl::conversions_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<qlonglong>("control");
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("backAgain"); // the property's value gives this control value

    // Degrees controls count 1/3600 of a degree: 36000 is 10 degrees and -3600 is -1.
    QTest::addRow("pan 10 degrees") << Unit::Degrees << 36000LL << 10 << true;
    QTest::addRow("tilt -1 degree") << Unit::Degrees << -3600LL << -1 << true;
    // 5400 is 1.5 degrees, rounded to 2; 2 goes back as 7200, not 5400, so there is no round trip.
    QTest::addRow("1.5 degrees rounds") << Unit::Degrees << 5400LL << 2 << false;
    // Log2Seconds controls count 100 µs, and the property is the power of two in seconds: 10000
    // units is 1 s = 2^0 and 20000 is 2 s = 2^1.
    QTest::addRow("exposure 1 s") << Unit::Log2Seconds << 10000LL << 0 << true;
    QTest::addRow("exposure 2 s") << Unit::Log2Seconds << 20000LL << 1 << true;
    // 1/32 s is 312.5 units, written as 313; 1/64, 1/128 and 1/256 s are 156.25, 78.125 and about
    // 39.06, written as 156, 78 and 39.
    QTest::addRow("exposure 1/32 s") << Unit::Log2Seconds << 313LL << -5 << true;
    QTest::addRow("exposure 1/64 s") << Unit::Log2Seconds << 156LL << -6 << true;
    QTest::addRow("exposure 1/128 s") << Unit::Log2Seconds << 78LL << -7 << true;
    QTest::addRow("exposure 1/256 s") << Unit::Log2Seconds << 39LL << -8 << true;
    // 250 units is 25 ms; log2 of 0.025 is about -5.32, and the nearest whole number is -5.
    QTest::addRow("exposure 25 ms is nearest 1/32 s") << Unit::Log2Seconds << 250LL << -5 << false;
    // A zero time has no logarithm, so it maps to -13, the shortest.
    QTest::addRow("exposure of nothing is the shortest")
        << Unit::Log2Seconds << 0LL << -13 << false;
    // Same passes the value through unchanged, negatives included.
    QTest::addRow("brightness as it is") << Unit::Same << -17LL << -17 << true;
}

void tst_LinuxPropertyControl::conversions()
{
    QFETCH(Unit, unit);
    QFETCH(qlonglong, control);
    QFETCH(int, property);
    QFETCH(bool, backAgain);
    // toProperty is checked for every row, and toControl only where the property maps back to
    // exactly this control value.
    QCOMPARE(LinuxPropertyControl::toProperty(unit, control), property);
    if (backAgain)
        QCOMPARE(LinuxPropertyControl::toControl(unit, property), control);
}

void tst_LinuxPropertyControl::everyPropertyBothWays_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<uint>("control");
    QTest::addColumn<int>("controlValue"); // the camera's
    QTest::addColumn<int>("value"); // as the device logic reads it
    QTest::addColumn<int>("newValue"); // as the device logic writes it
    QTest::addColumn<Writes>("writes"); // what reaches the camera

    const uint autoWb = V4L2_CID_AUTO_WHITE_BALANCE;
    const uint autoExposure = V4L2_CID_EXPOSURE_AUTO;
    QTest::addRow("brightness") << 0 << uint(V4L2_CID_BRIGHTNESS) << -10 << -10 << 20
                                << Writes {{V4L2_CID_BRIGHTNESS, 20}};
    QTest::addRow("contrast") << 1 << uint(V4L2_CID_CONTRAST) << 40 << 40 << 60
                              << Writes {{V4L2_CID_CONTRAST, 60}};
    QTest::addRow("hue") << 2 << uint(V4L2_CID_HUE) << -30 << -30 << 45
                         << Writes {{V4L2_CID_HUE, 45}};
    QTest::addRow("saturation") << 3 << uint(V4L2_CID_SATURATION) << 70 << 70 << 20
                                << Writes {{V4L2_CID_SATURATION, 20}};
    QTest::addRow("sharpness") << 4 << uint(V4L2_CID_SHARPNESS) << 5 << 5 << 2
                               << Writes {{V4L2_CID_SHARPNESS, 2}};
    QTest::addRow("gamma") << 5 << uint(V4L2_CID_GAMMA) << 160 << 160 << 220
                           << Writes {{V4L2_CID_GAMMA, 220}};
    // Automatic white balance is switched off (0) before the temperature is written.
    QTest::addRow("white balance, switched to manual first")
        << 7 << uint(V4L2_CID_WHITE_BALANCE_TEMPERATURE) << 4600 << 4600 << 5000
        << Writes {{autoWb, 0}, {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000}};
    QTest::addRow("backlight compensation") << 8 << uint(V4L2_CID_BACKLIGHT_COMPENSATION) << 2 << 2
                                            << 0 << Writes {{V4L2_CID_BACKLIGHT_COMPENSATION, 0}};
    QTest::addRow("gain") << 9 << uint(V4L2_CID_GAIN) << 30 << 30 << 80
                          << Writes {{V4L2_CID_GAIN, 80}};
    // 7200 units reads as 2 degrees, and 3 degrees goes out as 10800.
    QTest::addRow("pan in degrees") << 10 << uint(V4L2_CID_PAN_ABSOLUTE) << 7200 << 2 << 3
                                    << Writes {{V4L2_CID_PAN_ABSOLUTE, 10800}};
    // -3600 reads as -1 degree, and -2 goes out as -7200.
    QTest::addRow("tilt in degrees") << 11 << uint(V4L2_CID_TILT_ABSOLUTE) << -3600 << -1 << -2
                                     << Writes {{V4L2_CID_TILT_ABSOLUTE, -7200}};
    QTest::addRow("zoom") << 13 << uint(V4L2_CID_ZOOM_ABSOLUTE) << 250 << 250 << 120
                          << Writes {{V4L2_CID_ZOOM_ABSOLUTE, 120}};
    // 313 units reads as -5; writing -7 first sets the exposure mode to manual, then sends 78
    // units, which is 1/128 s.
    QTest::addRow("exposure in log2 seconds, switched to manual first")
        << 14 << uint(V4L2_CID_EXPOSURE_ABSOLUTE) << 313 << -5 << -7
        << Writes {{autoExposure, V4L2_EXPOSURE_MANUAL}, {V4L2_CID_EXPOSURE_ABSOLUTE, 78}};
}

void tst_LinuxPropertyControl::everyPropertyBothWays()
{
    QFETCH(int, property);
    QFETCH(uint, control);
    QFETCH(int, controlValue);
    QFETCH(int, value);
    QFETCH(int, newValue);
    QFETCH(Writes, writes);
    FakeLinuxMachine machine;
    // Starts from the fake's own control and changes only its current value; at throws if the fake
    // has no such control.
    FakeV4l2Camera::Control state = FakeV4l2Camera::cameraControls().at(control);
    state.value = controlValue;
    machine.camera.setControl(control, state);
    LogCapture log;
    OpenCamera open(machine);
    UvcCamera &camera = open.camera;
    QVERIFY(camera.isOpen());

    QCOMPARE(camera.getValue(property), value);
    QCOMPARE(camera.setValue(property, newValue), 0);
    // controlWrites keeps every write in order, so an extra or missing mode write fails here.
    QCOMPARE(machine.camera.controlWrites(), writes);
    QCOMPARE(camera.getValue(property), newValue);
    // After a value has been set, the property reads as manual.
    QCOMPARE(camera.getAutoFlag(property), PropertyFlagsManual);
}

void tst_LinuxPropertyControl::ranges_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVector<int>>("range"); // min, max, step, default, capability flags

    const int manual = PropertyFlagsManual;
    const int both = PropertyFlagsAuto | PropertyFlagsManual;
    QTest::addRow("brightness") << 0 << 0 << QVector<int> {-64, 64, 1, 0, manual};
    // White balance has an automatic control, so both flags; brightness has only manual.
    QTest::addRow("white balance") << 0 << 7 << QVector<int> {2800, 6500, 10, 4600, both};
    // Family 1 is CameraControl and family 0 VideoProcAmp. For the exposure row below, 3 units is
    // 300 µs and 2^-12 s is about 244 µs, too short; 2^-3 s is 1250 units, while 2^-2 s would be
    // 2500, over 2047.
    QTest::addRow("pan") << 1 << 0 << QVector<int> {-10, 10, 1, 0, manual};
    // 3 to 2047 units of 100 us: the whole powers of two that fit are 2^-11 to 2^-3 s.
    QTest::addRow("exposure") << 1 << 4 << QVector<int> {-11, -3, 1, -5, both};
}

void tst_LinuxPropertyControl::ranges()
{
    QFETCH(int, family);
    QFETCH(int, property);
    QFETCH(QVector<int>, range);
    FakeLinuxMachine machine;
    auto control = propertyControl(
        machine, family == 0 ? PropertyFamily::VideoProcAmp : PropertyFamily::CameraControl);
    PropertyRange got;
    QCOMPARE(control->getRange(property, got), CaptureStatus::Ok);
    QCOMPARE(
        (QVector<int> {got.min, got.max, got.step, got.defaultValue, got.capabilityFlags}), range);
}

void tst_LinuxPropertyControl::automaticAndManual_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<uint>("autoControl");
    QTest::addColumn<uint>("menuEntries"); // exposure only: what its auto menu offers
    QTest::addColumn<Writes>("toManual");
    QTest::addColumn<Writes>("toAuto");

    const uint wb = V4L2_CID_WHITE_BALANCE_TEMPERATURE;
    const uint autoWb = V4L2_CID_AUTO_WHITE_BALANCE;
    const uint exposure = V4L2_CID_EXPOSURE_ABSOLUTE;
    const uint autoExposure = V4L2_CID_EXPOSURE_AUTO;
    QTest::addRow("white balance")
        << 7 << autoWb << 0u << Writes {{autoWb, 0}, {wb, 4600}} << Writes {{autoWb, 1}};
    // The current exposure of 250 units reads as 2^-5 s and goes back as 313 units.
    QTest::addRow("exposure, aperture priority is automatic")
        << 14 << autoExposure
        << ((1u << V4L2_EXPOSURE_MANUAL) | (1u << V4L2_EXPOSURE_APERTURE_PRIORITY))
        << Writes {{autoExposure, V4L2_EXPOSURE_MANUAL}, {exposure, 313}}
        << Writes {{autoExposure, V4L2_EXPOSURE_APERTURE_PRIORITY}};
    QTest::addRow("exposure, a camera with full auto")
        << 14 << autoExposure << ((1u << V4L2_EXPOSURE_AUTO) | (1u << V4L2_EXPOSURE_MANUAL))
        << Writes {{autoExposure, V4L2_EXPOSURE_MANUAL}, {exposure, 313}}
        << Writes {{autoExposure, V4L2_EXPOSURE_AUTO}};
}

void tst_LinuxPropertyControl::automaticAndManual()
{
    QFETCH(int, property);
    QFETCH(uint, autoControl);
    QFETCH(uint, menuEntries);
    QFETCH(Writes, toManual);
    QFETCH(Writes, toAuto);
    FakeLinuxMachine machine;
    // Only the exposure rows set menuEntries; the menu starts at full auto when it is offered and
    // at aperture priority otherwise, so the property starts automatic.
    if (menuEntries) {
        FakeV4l2Camera::Control menu = FakeV4l2Camera::cameraControls().at(autoControl);
        menu.menuEntries = menuEntries;
        menu.value = (menuEntries & (1u << V4L2_EXPOSURE_AUTO)) ? V4L2_EXPOSURE_AUTO
                                                                : V4L2_EXPOSURE_APERTURE_PRIORITY;
        machine.camera.setControl(autoControl, menu);
    }
    LogCapture log;
    OpenCamera open(machine);
    UvcCamera &camera = open.camera;
    QCOMPARE(camera.getAutoFlag(property), PropertyFlagsAuto);

    // The current value is written after the camera was told to take values again.
    QCOMPARE(camera.setManual(property), 0);
    // White balance writes auto 0 and then its current 4600; exposure writes the manual mode and
    // then 313.
    QCOMPARE(machine.camera.controlWrites(), toManual);
    QCOMPARE(camera.getAutoFlag(property), PropertyFlagsManual);
    // Already manual: only the value.
    QCOMPARE(camera.setValue(property, camera.getValue(property)), 0);
    // Exactly one more write, the value, with no repeated mode write.
    QCOMPARE(machine.camera.controlWrites().size(), toManual.size() + 1);

    // Back to automatic: the camera picks the value, none is written.
    QCOMPARE(camera.setAuto(property), 0);
    Writes writes = machine.camera.controlWrites();
    // Drops the switch to manual and the value write, so only what setAuto sent is left.
    writes.erase(writes.begin(), writes.begin() + long(toManual.size()) + 1);
    QCOMPARE(writes, toAuto);
    QCOMPARE(camera.getAutoFlag(property), PropertyFlagsAuto);
}

void tst_LinuxPropertyControl::powerLine()
{
    FakeLinuxMachine machine;
    LogCapture log;
    OpenCamera open(machine);
    UvcCamera &camera = open.camera;
    // Property 13 on the KS path is the power line control, as the write below shows; it reads 2
    // here.
    QCOMPARE(camera.getKsValue(13), 2);
    QCOMPARE(camera.setKsValue(13, 1), 0);
    QCOMPARE(machine.camera.controlWrites(), (Writes {{V4L2_CID_POWER_LINE_FREQUENCY, 1}}));
    QCOMPARE(camera.getKsValue(13), 1);
    // A value the menu does not offer.
    QCOMPARE(camera.setKsValue(13, 3), 5);
    QVERIFY(log.contains("info: Function: dsv_propKSfunc, KS RRRRRRRRRRR failed, Error code: "
                         "0x80070057 \n"));
}

void tst_LinuxPropertyControl::readOnlyPowerLine()
{
    FakeLinuxMachine machine;
    FakeV4l2Camera::Control control
        = FakeV4l2Camera::cameraControls().at(V4L2_CID_POWER_LINE_FREQUENCY);
    // The read-only flag alone, replacing the fake's other flags for this control.
    control.flags = V4L2_CTRL_FLAG_READ_ONLY;
    machine.camera.setControl(V4L2_CID_POWER_LINE_FREQUENCY, control);
    LogCapture log;
    OpenCamera open(machine);
    // The write is refused with 4 and nothing reaches the camera; getKsValue gives -1 in this case
    // too.
    QCOMPARE(open.camera.setKsValue(13, 1), 4);
    QCOMPARE(open.camera.getKsValue(13), -1);
    QVERIFY(machine.camera.controlWrites().empty());
}

void tst_LinuxPropertyControl::controlsTheCameraLacks()
{
    FakeLinuxMachine machine;
    machine.camera.removeControl(V4L2_CID_GAIN);
    LogCapture log;
    OpenCamera open(machine);
    // Colour enable, gain (taken away), roll, iris and focus: unsupported from the start.
    const int supported[DSV_PROPERTY_COUNT] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0};
    // slot() is the index into dsv_State().devices for this camera.
    const int slot = open.camera.slot();
    for (int property = 0; property < DSV_PROPERTY_COUNT; ++property)
        QCOMPARE(dsv_State().devices[slot].supported[property], supported[property]);
    // Setting gain, now unsupported, returns 3, and reading roll, 12, gives -1.
    QCOMPARE(open.camera.setValue(9, 10), 3);
    QCOMPARE(open.camera.getValue(12), -1);

    auto control = propertyControl(machine, PropertyFamily::CameraControl);
    PropertyRange range;
    int32_t value = 0;
    int32_t flags = 0;
    // Index 2 of the CameraControl family gets NotFound from getRange, get and set alike, and so
    // does the range of 7.
    QCOMPARE(control->getRange(2, range), LinuxStatus::NotFound);
    QCOMPARE(control->get(2, value, flags), LinuxStatus::NotFound);
    QCOMPARE(control->set(2, 0, PropertyFlagsManual), LinuxStatus::NotFound);
    QCOMPARE(control->getRange(7, range), LinuxStatus::NotFound);
}

void tst_LinuxPropertyControl::exposureWithoutAutoControl()
{
    // A camera whose exposure time is only ever manual.
    FakeLinuxMachine machine;
    machine.camera.removeControl(V4L2_CID_EXPOSURE_AUTO);
    FakeV4l2Camera::Control exposure
        = FakeV4l2Camera::cameraControls().at(V4L2_CID_EXPOSURE_ABSOLUTE);
    // Clearing flags and autoControl leaves exposure with no automatic control to switch.
    exposure.flags = 0;
    exposure.autoControl = 0;
    machine.camera.setControl(V4L2_CID_EXPOSURE_ABSOLUTE, exposure);
    LogCapture log;
    OpenCamera open(machine);
    QCOMPARE(open.camera.getAutoFlag(14), PropertyFlagsManual);
    // Only the value is written, 156 units for 2^-6 s, with no mode write before it.
    QCOMPARE(open.camera.setValue(14, -6), 0);
    QCOMPARE(machine.camera.controlWrites(), (Writes {{V4L2_CID_EXPOSURE_ABSOLUTE, 156}}));
    // setAuto fails with 5 and writes nothing, so the one earlier write stays the only one.
    QCOMPARE(open.camera.setAuto(14), 5);
    QCOMPARE(machine.camera.controlWrites().size(), size_t(1));
}

void tst_LinuxPropertyControl::failures()
{
    FakeLinuxMachine machine;
    LogCapture log;
    OpenCamera open(machine);
    // The camera refuses the value: a stall, logged with its status on the camera path.
    machine.camera.failIoctl(VIDIOC_S_CTRL, EPIPE, 1);
    // Setting zoom, 13, to 200 returns 5; the status logged is the same one the extension-unit
    // path gives for stalls.
    QCOMPARE(open.camera.setValue(13, 200), 5);
    QVERIFY(log.contains(
        "info: Function: dsv_propfunc, RRRRRRRRRRR failed, Error code: 0x8007001f \n"));
    // The camera has gone.
    machine.camera.failIoctl(VIDIOC_G_CTRL, ENODEV);
    // With VIDIOC_G_CTRL failing with ENODEV, reading brightness gives -1.
    QCOMPARE(open.camera.getValue(0), -1);
}

QTEST_GUILESS_MAIN(tst_LinuxPropertyControl)
#include "tst_linuxpropertycontrol.moc"
