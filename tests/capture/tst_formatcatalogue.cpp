// Finding the camera and listing its formats: the matching rule, the listing's codes and
// limits, subtype names, and the stream modes with their default.
#include "app/AppConfig.h"
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "platform/CaptureStatus.h"
#include "platform/MediaSubtype.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedThread.h"

#include <QtTest>

#include <cstring>
#include <memory>

using Step = EmulatedCaptureFaults::Step;
using Placement = EmulatedCaptureBackend::Placement;

namespace {

// Frame intervals in 100 ns units: 10000000 / 333333 is about 30, / 666666 about 15, / 2000000
// exactly 5 frames per second.
constexpr int64_t at30 = 333333;
constexpr int64_t at15 = 666666;
constexpr int64_t at5 = 2000000;

// Lists formats into a new catalogue and passes the code back through code. Index -1 with a name
// selects by name; a null name selects the device of that number among the counted devices.
std::unique_ptr<dsv_FormatCatalogue> list(int index, const char *name, int &code)
{
    auto catalogue = std::make_unique<dsv_FormatCatalogue>();
    catalogue->deviceIndex = index;
    catalogue->nameFilter = name;
    code = dsv_EnumFormats(catalogue.get());
    return catalogue;
}

// A pin offering one MJPG format of the given size at the given intervals.
EmulatedVideo::Pin mjpgPin(int width, int height, std::vector<int64_t> intervals)
{
    return {PinDirection::Output, {{MEDIASUBTYPE_MJPG, width, height, 16, std::move(intervals)}}};
}

} // namespace

class tst_FormatCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matching_data();
    void matching();
    void onlyTenDevicesAreAsked();
    void noDevice();
    void listingOnAnotherThreadPreparesThatThread();
    void listingFailures_data();
    void listingFailures();
    void cameraCatalogue();
    void pinLimits();
    void formatName_data();
    void formatName();
    void defaultMode_data();
    void defaultMode();
    void lastCandidateWins();
    void firstMjpgWhenNoDefaultIsOffered_data();
    void firstMjpgWhenNoDefaultIsOffered();
    void rateOf2997();
};

void tst_FormatCatalogue::matching_data()
{
    QTest::addColumn<int>("placement"); // 0: second KORA camera on the bus, 1: software device
                                        // before it, 2: device with neither marker before it
    QTest::addColumn<QString>("filter"); // empty: match by index
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("matched");
    QTest::addColumn<int>("width"); // first entry of the listed device

    // In rows with noMatch the test returns after the code check, so matched and width are not
    // read.
    const int ok = DSV_LIST_OK, noMatch = DSV_LIST_NO_MATCH;
    // Two cameras with the same name: the filter takes the first, whose first entry is 2560 wide.
    QTest::addRow("first of two same-named cameras") << 0 << "KORA-ZT51MV" << -1 << ok << 0 << 2560;
    QTest::addRow("second camera by index") << 0 << "" << 1 << ok << 1 << 320;
    // A software device named "Virtual KORA-ZT51MV" ahead of the camera is counted and matched, so
    // the filter matches a longer name and not only an equal one.
    QTest::addRow("software device qualifies") << 1 << "KORA-ZT51MV" << -1 << ok << 0 << 320;
    // The device with neither marker is not counted, so the camera keeps number 0.
    QTest::addRow("neither marker is not counted") << 2 << "KORA-ZT51MV" << -1 << ok << 0 << 2560;
    // Only the camera is counted, so number 1 does not exist.
    QTest::addRow("neither marker has no number") << 2 << "" << 1 << noMatch << 1 << 0;
    // Lower case "kora" matches nothing.
    QTest::addRow("filter is case-sensitive") << 0 << "kora" << -1 << noMatch << -1 << 0;
}

void tst_FormatCatalogue::matching()
{
    QFETCH(int, placement);
    QFETCH(QString, filter);
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, matched);
    QFETCH(int, width);

    CaptureFixture fixture;
    // Placement 0 adds a second camera with the same identity on the bus. The others add an
    // emulated device whose display name carries the "sw" or the "cm" marker.
    auto other = placement == 0 ? fixture.machine.makeCamera(EmulatedMachine::modelIdentity())
                                : fixture.makeCamera("Virtual KORA-ZT51MV");
    other->video().setPins({mjpgPin(320, 240, {at30})});
    if (placement == 0)
        fixture.bus.attach(other);
    else
        fixture.backend.addOtherDevice(placement == 1 ? "@device:sw:{860BB310-5D01}\\{A0B1}"
                                                      : "@device:cm:{33D9A762-90C8}\\kora",
            other, Placement::BeforeCameras);

    const QByteArray name = filter.toUtf8();
    int result = -1;
    // An empty filter passes nullptr, so the row selects by index.
    const auto catalogue = list(index, filter.isEmpty() ? nullptr : name.constData(), result);
    QCOMPARE(result, code);
    if (code != DSV_LIST_OK)
        return;
    QCOMPARE(catalogue->deviceIndex, matched);
    QCOMPARE(catalogue->pinCount, 1);
    QCOMPARE(catalogue->pins[0].entries[0].width, width);
}

void tst_FormatCatalogue::onlyTenDevicesAreAsked()
{
    CaptureFixture fixture;
    // Ten software devices ahead of the camera: only ten devices are asked, so the camera is never
    // reached.
    for (int i = 0; i < 10; ++i)
        fixture.backend.addOtherDevice("@device:sw:{" + std::to_string(i) + "}",
            fixture.makeCamera("Soft " + std::to_string(i)), Placement::BeforeCameras);
    int code = -1;
    list(-1, "KORA-ZT51MV", code);
    QCOMPARE(code, int(DSV_LIST_NO_MATCH));
    QVERIFY(!findUvcCamera(-1, "KORA-ZT51MV"));
}

void tst_FormatCatalogue::noDevice()
{
    CaptureFixture fixture;
    fixture.camera->unplug();
    LogCapture log;
    int code = -1;
    list(-1, "KORA-ZT51MV", code);
    QCOMPARE(code, int(DSV_LIST_NO_VIDEO_INPUTS)); // the category is empty
    QVERIFY(!findUvcCamera(-1, "KORA-ZT51MV"));
    // findUvcCamera logs a line with its number, 5 here while the category is empty and 0 once the
    // camera is found.
    QVERIFY(log.contains("findUvcCamera 5 \n"));

    fixture.backend.addOtherDevice(
        "@device:sw:{1}", fixture.makeCamera("Other camera"), Placement::AfterCameras);
    list(-1, "KORA-ZT51MV", code);
    QCOMPARE(code, int(DSV_LIST_NO_MATCH));
    std::vector<RESOLUTION_LIST> modes;
    // With no match, GetMjpgHD returns -1 and adds no modes.
    QCOMPARE(GetMjpgHD("KORA-ZT51MV", modes), -1);
    QVERIFY(modes.empty());
    QVERIFY(log.contains("---GetMjpgHD -1---\n"));

    fixture.camera->plugIn();
    QVERIFY(findUvcCamera(-1, "KORA-ZT51MV"));
    QVERIFY(log.contains("findUvcCamera 0 \n"));
}

void tst_FormatCatalogue::listingOnAnotherThreadPreparesThatThread()
{
    CaptureFixture fixture;
    // The opener's thread is prepared by the open and stays so while its slot is open.
    QCOMPARE(fixture.openEntry(9, 1), 0);
    const int preparations = fixture.faults().calls(Step::InitializeThread);

    // A connection check lists from another thread: that thread needs its own preparation.
    bool found = false;
    // The thread is joined before found is read, so the lambda's write is complete.
    ScopedThread([&] { found = findUvcCamera(-1, "KORA-ZT51MV"); }).join();
    QVERIFY(found);
    // Listing on the new thread prepared it once more.
    QCOMPARE(fixture.faults().calls(Step::InitializeThread), preparations + 1);

    // Nor does it take the opener's away: the last close undoes it.
    QVERIFY(fixture.backend.threadPrepared());
    QCOMPARE(DSV_Close(0), int(DSV_CLOSE_OK));
    QVERIFY(!fixture.backend.threadPrepared());
}

void tst_FormatCatalogue::listingFailures_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("code");

    QTest::addRow("device list") << int(Step::CreateDeviceList) << int(DSV_LIST_NO_DEVICE_LIST);
    QTest::addRow("video input category")
        << int(Step::OpenVideoInputCategory) << int(DSV_LIST_NO_VIDEO_INPUTS);
    QTest::addRow("display name") << int(Step::DisplayName) << int(DSV_LIST_NO_DISPLAY_NAME);
    QTest::addRow("pins") << int(Step::Pins) << int(DSV_LIST_NO_PINS);
    QTest::addRow("stream configuration")
        << int(Step::StreamConfig) << int(DSV_LIST_NO_STREAM_CONFIG);
    QTest::addRow("capability count")
        << int(Step::CapabilityCount) << int(DSV_LIST_NO_CAPABILITY_COUNT);
    QTest::addRow("frame-rate control")
        << int(Step::FrameRateControl) << int(DSV_LIST_NO_VIDEO_CONTROL);
}

void tst_FormatCatalogue::listingFailures()
{
    QFETCH(int, step);
    QFETCH(int, code);
    CaptureFixture fixture;
    // Each row makes one listing step fail with Fail and expects its own code.
    fixture.faults().fail(Step(step), CaptureStatus::Fail);
    LogCapture log;
    int result = -1;
    list(-1, "KORA-ZT51MV", result);
    QCOMPARE(result, code);
    // The boxed line about IID_IAMStreamConfig appears only in the frame-rate control row.
    QCOMPARE(log.contains("\n\n\nQueryInterface IID_IAMStreamConfig error\n\n\n"),
        code == DSV_LIST_NO_VIDEO_CONTROL);
}

void tst_FormatCatalogue::cameraCatalogue()
{
    CaptureFixture fixture;
    LogCapture log;
    QCOMPARE(UvcCamera::listFormats(-1, "KORA-ZT51MV"), 0);
    const dsv_FormatCatalogue &catalogue = *dsv_State().currentCatalogue;
    QCOMPARE(catalogue.pinCount, 1);
    const dsv_PinFormats &pin = catalogue.pins[0];
    // 29 entries: 24 MJPG and H264 entries at positions 0 to 23, then five YUY2 entries at 24 to
    // 28.
    QCOMPARE(pin.entryCount, 8 * 3 + 3 + 2);

    // One format at three rates: three entries sharing the format's interval.
    const int64_t intervals[] = {at30, at15, at5};
    for (int i = 0; i < 3; ++i) {
        const dsv_FormatEntry &entry = pin.entries[3 + i];
        QCOMPARE(entry.width, 1920);
        QCOMPARE(entry.height, 1080);
        // All three entries keep the format's own interval, while frameRate follows each rate; for
        // example 10000000 / 666666 is about 15.000015 for the second entry.
        QCOMPARE(entry.frameInterval, at30);
        QCOMPARE(entry.frameRate, 10000000.0 / intervals[i]);
        QCOMPARE(entry.reserved, 0);
        QCOMPARE(QByteArray(entry.name), QByteArray("MJPG"));
    }
    QCOMPARE(QByteArray(pin.entries[12].name), QByteArray("H264"));
    QCOMPARE(QByteArray(pin.entries[24].name), QByteArray("YUY2"));

    QVERIFY(log.contains("uvcCamera initial name(KORA-ZT51MV)\n"));
    QVERIFY(log.contains("---pin 0---\n"));
    QVERIFY(log.contains("3: 1920x1080(16) 333333 30.000030[fps] MJPG\n"));
    // The printed interval is the format's, 1000000, while the entry's rate is 5 frames per
    // second.
    QVERIFY(log.contains("28: 1280x720(16) 1000000 5.000000[fps] YUY2\n"));

    log.clear();
    // Listing by number logs the id line instead of the name line.
    UvcCamera::listFormats(0, nullptr);
    QVERIFY(log.contains("uvcCamera initial id(0)\n"));
}

void tst_FormatCatalogue::pinLimits()
{
    CaptureFixture fixture;
    EmulatedVideo::Pin crowded;
    for (int i = 0; i < 40; ++i)
        crowded.formats.push_back({MEDIASUBTYPE_MJPG, 160 + 16 * i, 120, 16, {at30, at15, at5}});
    std::vector<EmulatedVideo::Pin> pins {{PinDirection::Input, {}}, crowded};
    for (int i = 0; i < 11; ++i)
        pins.push_back(mjpgPin(640, 360, {at30}));
    fixture.video().setPins(pins);

    int code = -1;
    const auto catalogue = list(-1, "KORA-ZT51MV", code);
    QCOMPARE(code, int(DSV_LIST_OK));
    QCOMPARE(catalogue->pinCount, 10); // input pin skipped, twelve outputs cut to ten
    // Entries are cut at 100. Entry 99 is the third rate of format 99 / 3 = 33, so it is 160 + 16
    // * 33 = 688 wide.
    QCOMPARE(catalogue->pins[0].entryCount, 100);
    QCOMPARE(catalogue->pins[0].entries[99].width, 160 + 16 * 33);
    QCOMPARE(catalogue->pins[1].entryCount, 1);
}

void tst_FormatCatalogue::formatName_data()
{
    QTest::addColumn<QByteArray>("code"); // the subtype's first four bytes
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("size");

    QTest::addRow("YUY2") << QByteArray("YUY2") << QByteArray("YUY2") << 0 << 80;
    QTest::addRow("MJPG") << QByteArray("MJPG") << QByteArray("MJPG") << 0 << 80;
    QTest::addRow("H264") << QByteArray("H264") << QByteArray("H264") << 0 << 80;
    QTest::addRow("IYUV") << QByteArray("IYUV") << QByteArray("IYUV") << 0 << 80;
    QTest::addRow("I420") << QByteArray("I420") << QByteArray("I420") << 0 << 80;
    // An unknown subtype is named by its first four bytes read as a little-endian number in hex:
    // "NV12" gives 3231564E, and the result is 1.
    QTest::addRow("unknown") << QByteArray("NV12") << QByteArray("3231564E") << 1 << 80;
    // The bytes EF CD AB 00 read as 0x00ABCDEF and print without leading zeros as ABCDEF.
    QTest::addRow("no leading zeros")
        << QByteArray("\xEF\xCD\xAB\x00", 4) << QByteArray("ABCDEF") << 1 << 80;
    // A size of 3 leaves room for two characters and the terminator, so "MJPG" becomes "MJ".
    QTest::addRow("bounded copy") << QByteArray("MJPG") << QByteArray("MJ") << 0 << 3;
}

void tst_FormatCatalogue::formatName()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, name);
    QFETCH(int, result);
    QFETCH(int, size);
    const Guid subtype = fourccSubtype(code[0], code[1], code[2], code[3]);
    char buffer[80];
    // The buffer is filled with 'x' beforehand, so a missing terminator would show in the
    // comparison.
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(dsv_FormatName(subtype, buffer, static_cast<size_t>(size)), result);
    QCOMPARE(QByteArray(buffer), name);

    QCOMPARE(dsv_FormatName(MEDIASUBTYPE_RGB32, buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("RGB32"));
    QCOMPARE(dsv_FormatName(MEDIASUBTYPE_RGB24, buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("RGB24"));
    QCOMPARE(dsv_FormatName(MEDIASUBTYPE_RGB555, buffer, sizeof buffer), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("RGB555"));
}

void tst_FormatCatalogue::defaultMode_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("chosen");

    QTest::addColumn<bool>("fallback"); // the configured mode is not offered

    // The result is the chosen catalogue entry. With no configuration, 1920x1080 MJPG at 30 is
    // taken, which is entry 3.
    QTest::addRow("no configuration") << 0 << 0 << 0 << 3 << false;
    QTest::addRow("1280x720 at 30") << 1280 << 720 << 30 << 6 << false;
    QTest::addRow("640x360 at 5") << 640 << 360 << 5 << 11 << false;
    // A width or height of 0 counts as no configuration: no fallback line is logged and entry 3 is
    // taken.
    QTest::addRow("width only") << 1280 << 0 << 30 << 3 << false;
    QTest::addRow("height only") << 0 << 720 << 30 << 3 << false;
    // 640x480 exists only as YUY2, so the configured mode is logged as not offered and 1920x1080
    // at 30 is taken.
    QTest::addRow("YUY2 size falls back") << 640 << 480 << 30 << 3 << true;
    QTest::addRow("rate not offered falls back") << 1920 << 1080 << 60 << 3 << true;
    QTest::addRow("no rate falls back") << 1280 << 720 << 0 << 3 << true;
}

void tst_FormatCatalogue::defaultMode()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);
    QFETCH(int, chosen);
    QFETCH(bool, fallback);
    CaptureFixture fixture;
    AppConfig::instance().defaultWidth = width;
    AppConfig::instance().defaultHeight = height;
    AppConfig::instance().defaultFps = fps;
    LogCapture log;
    // The vector is filled beforehand to show that GetMjpgHD appends and keeps what was there.
    std::vector<RESOLUTION_LIST> modes {{9, 1, 1, 1, "kept"}};
    QCOMPARE(GetMjpgHD("KORA-ZT51MV", modes), chosen);
    QVERIFY(log.contains("---GetMjpgHD " + std::to_string(chosen) + "---\n"));
    const std::string fallbackLine = "GetMjpgHD: default " + std::to_string(width) + "x"
        + std::to_string(height) + " at " + std::to_string(fps)
        + " fps MJPG not offered, trying 1920x1080 at 30\n";
    QCOMPARE(log.contains(fallbackLine), fallback);

    // Appended after what was there: MJPG and H264 only, positions within the pin.
    QCOMPARE(modes.size(), size_t(1 + 24));
    QCOMPARE(modes[0].format, std::string("kept"));
    // modes[4] is catalogue entry 3, since modes[0] was already there; index keeps the position
    // within the pin.
    QCOMPARE(modes[4].index, 3);
    QCOMPARE(modes[4].width, 1920);
    QCOMPARE(modes[4].fps, 30);
    QCOMPARE(modes[4].format, std::string("MJPG"));
    QCOMPARE(modes[13].index, 12);
    QCOMPARE(modes[13].format, std::string("H264"));
    // modes[24] is catalogue entry 23, the last H264 entry, at 5 frames per second.
    QCOMPARE(modes[24].fps, 5);
}

void tst_FormatCatalogue::lastCandidateWins()
{
    CaptureFixture fixture;
    EmulatedVideo::Pin pin = mjpgPin(1920, 1080, {at30});
    pin.formats.push_back({MEDIASUBTYPE_YUY2, 1920, 1080, 16, {at30}});
    pin.formats.push_back({MEDIASUBTYPE_MJPG, 1920, 1080, 16, {at30, at15}});
    fixture.video().setPins({pin});
    std::vector<RESOLUTION_LIST> modes;
    // Entries are MJPG@30, YUY2@30, MJPG@30 and MJPG@15. Two entries fit 1920x1080 at 30 and the
    // later one, 2, wins; the YUY2 entry is not added, so modes has 3.
    QCOMPARE(GetMjpgHD("KORA-ZT51MV", modes), 2);
    QCOMPARE(modes.size(), size_t(3));
}

void tst_FormatCatalogue::firstMjpgWhenNoDefaultIsOffered_data()
{
    QTest::addColumn<bool>("configured"); // a configured default the camera lacks as well
    QTest::addColumn<bool>("mjpg"); // the camera offers MJPG at all
    QTest::addColumn<int>("chosen");

    QTest::addRow("no configuration") << false << true << 1;
    QTest::addRow("configured default missing too") << true << true << 1;
    QTest::addRow("no MJPG at all") << false << false << -1;
}

void tst_FormatCatalogue::firstMjpgWhenNoDefaultIsOffered()
{
    QFETCH(bool, configured);
    QFETCH(bool, mjpg);
    QFETCH(int, chosen);
    CaptureFixture fixture;
    const Guid second = mjpg ? MEDIASUBTYPE_MJPG : MEDIASUBTYPE_H264;
    // Entry 0 is H264 at 1920x1080, so the 1920x1080 at 30 fallback finds no MJPG, and the first
    // MJPG entry is entry 1. If the later formats are also H264, the result is -1; all four
    // entries are added either way.
    fixture.video().setPins({{PinDirection::Output,
        {{MEDIASUBTYPE_H264, 1920, 1080, 16, {at30}}, {second, 1280, 720, 16, {at30, at15}},
            {second, 640, 360, 16, {at30}}}}});
    if (configured) {
        AppConfig::instance().defaultWidth = 800;
        AppConfig::instance().defaultHeight = 600;
        AppConfig::instance().defaultFps = 30;
    }
    LogCapture log;
    std::vector<RESOLUTION_LIST> modes;
    QCOMPARE(GetMjpgHD("KORA-ZT51MV", modes), chosen);
    QCOMPARE(modes.size(), size_t(4));
    QCOMPARE(log.contains("GetMjpgHD: default 800x600 at 30 fps MJPG not offered, trying "
                          "1920x1080 at 30\n"),
        configured);
    QCOMPARE(log.contains("GetMjpgHD: 1920x1080 at 30 fps MJPG not offered, taking the first "
                          "MJPG entry\n"),
        mjpg);
    QVERIFY(log.contains("---GetMjpgHD " + std::to_string(chosen) + "---\n"));
}

void tst_FormatCatalogue::rateOf2997()
{
    CaptureFixture fixture;
    // 10000000 / 333667 is about 29.97 frames per second, stored in modes as 29.
    fixture.video().setPins({mjpgPin(1920, 1080, {333667})});
    std::vector<RESOLUTION_LIST> modes;
    // 29.97 frames per second count as 29: no default candidate, so the first MJPG entry.
    QCOMPARE(GetMjpgHD("KORA-ZT51MV", modes), 0);
    QCOMPARE(modes.size(), size_t(1));
    QCOMPARE(modes[0].fps, 29);
    QVERIFY(std::abs(dsv_State().currentCatalogue->pins[0].entries[0].frameRate - 29.97) < 0.001);
}

QTEST_GUILESS_MAIN(tst_FormatCatalogue)
#include "tst_formatcatalogue.moc"
