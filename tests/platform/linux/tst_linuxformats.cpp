// A camera's formats on the fake seam as the capture library lists them: one capability per
// pixel format and size with its intervals, the subtype names, ranges of intervals, failures of
// the enumeration, and setting a format.
#include "app/AppConfig.h"
#include "capture/dsv.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureStatus.h"
#include "platform/MediaSubtype.h"
#include "platform/StreamConfig.h"
#include "platform/linux/LinuxFormats.h"
#include "platform/linux/LinuxStatus.h"
#include "tests/common/LogCapture.h"
#include "tests/platform/linux/FakeLinuxMachine.h"

#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(Guid)

namespace {

std::unique_ptr<dsv_FormatCatalogue> catalogue(int &code)
{
    auto listed = std::make_unique<dsv_FormatCatalogue>();
    listed->deviceIndex = -1;
    listed->nameFilter = AppConfig::instance().deviceName;
    code = dsv_EnumFormats(listed.get());
    return listed;
}

std::shared_ptr<StreamConfig> streamConfig(FakeLinuxMachine &machine)
{
    std::shared_ptr<StreamConfig> config;
    machine.firstDevice()->streamConfig(0, config);
    return config;
}

} // namespace

class tst_LinuxFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cameraCatalogue();
    void rangeOfIntervals();
    void subtypes_data();
    void subtypes();
    void enumerationFailures_data();
    void enumerationFailures();
    void settingAFormat();
};

void tst_LinuxFormats::cameraCatalogue()
{
    FakeLinuxMachine machine;
    LogCapture log;
    std::vector<RESOLUTION_LIST> modes;
    // MJPG first: 2560x1440 at 30, 15 and 5 fps, then 1920x1080 at the same rates.
    QCOMPARE(GetMjpgHD(AppConfig::instance().deviceName, modes), 3);
    QCOMPARE(modes.size(), size_t(24));
    QCOMPARE(modes[12].format, std::string("H264"));
    // The rates come back as the camera's own intervals: 15 fps is 15, not 14.99999.
    QCOMPARE(modes[3].fps, 30);
    QCOMPARE(modes[4].fps, 15);
    QCOMPARE(modes[5].fps, 5);

    const dsv_FormatCatalogue &listed = *dsv_State().currentCatalogue;
    QCOMPARE(listed.pinCount, 1);
    QCOMPARE(listed.pins[0].entryCount, 29);
    const dsv_FormatEntry *entries = listed.pins[0].entries;
    for (int i = 3; i < 6; ++i) {
        QCOMPARE(entries[i].width, 1920);
        QCOMPARE(entries[i].height, 1080);
        QCOMPARE(entries[i].bitCount, 16);
        // Every rate of a format carries the format's default interval.
        QCOMPARE(entries[i].frameInterval, int64_t(333333));
        QCOMPARE(entries[i].subtype, MEDIASUBTYPE_MJPG);
    }
    QCOMPARE(entries[3].frameRate, 10000000.0 / 333333);
    QCOMPARE(entries[4].frameRate, 10000000.0 / 666666);
    QCOMPARE(entries[5].frameRate, 5.0);
    QCOMPARE(QByteArray(entries[24].name), QByteArray("YUY2"));
    QCOMPARE(entries[27].width, 1280);
    QCOMPARE(entries[27].frameInterval, int64_t(1000000));
    QCOMPARE(entries[27].frameRate, 10.0);
    QVERIFY(log.contains("3: 1920x1080(16) 333333 30.000030[fps] MJPG\n"));
}

void tst_LinuxFormats::rangeOfIntervals()
{
    FakeLinuxMachine machine;
    // A camera that runs at any interval between 1/30 and 1/5 s is offered at both ends.
    machine.camera.setFormats({{V4L2_PIX_FMT_MJPEG, {{1280, 720, {{1, 30}, {1, 5}}, true}}}});
    int code = -1;
    const auto listed = catalogue(code);
    QCOMPARE(code, 0);
    QCOMPARE(listed->pins[0].entryCount, 2);
    QCOMPARE(listed->pins[0].entries[0].frameInterval, int64_t(333333));
    QCOMPARE(int(listed->pins[0].entries[0].frameRate), 30);
    QCOMPARE(listed->pins[0].entries[1].frameRate, 5.0);
}

void tst_LinuxFormats::subtypes_data()
{
    QTest::addColumn<uint>("pixelFormat");
    QTest::addColumn<Guid>("subtype");
    QTest::addColumn<QByteArray>("name");

    QTest::addRow("MJPG") << uint(V4L2_PIX_FMT_MJPEG) << MEDIASUBTYPE_MJPG << QByteArray("MJPG");
    QTest::addRow("H264") << uint(V4L2_PIX_FMT_H264) << MEDIASUBTYPE_H264 << QByteArray("H264");
    QTest::addRow("YUYV is YUY2") << uint(V4L2_PIX_FMT_YUYV) << MEDIASUBTYPE_YUY2
                                  << QByteArray("YUY2");
    QTest::addRow("YU12 is I420") << uint(V4L2_PIX_FMT_YUV420) << MEDIASUBTYPE_I420
                                  << QByteArray("I420");
    QTest::addRow("NV12 keeps its code")
        << uint(V4L2_PIX_FMT_NV12) << fourccSubtype('N', 'V', '1', '2') << QByteArray("3231564E");
}

void tst_LinuxFormats::subtypes()
{
    QFETCH(uint, pixelFormat);
    QFETCH(Guid, subtype);
    QFETCH(QByteArray, name);
    QCOMPARE(LinuxFormats::subtypeOf(pixelFormat), subtype);
    QCOMPARE(LinuxFormats::pixelFormatOf(subtype), pixelFormat);
    char named[DSV_NAME_SIZE];
    dsv_FormatName(subtype, named, sizeof named);
    QCOMPARE(QByteArray(named), name);
    // Subtypes that are no four-character code have no pixel format.
    QCOMPARE(LinuxFormats::pixelFormatOf(MEDIASUBTYPE_RGB32), 0u);
}

void tst_LinuxFormats::enumerationFailures_data()
{
    QTest::addColumn<qulonglong>("request");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");

    QTest::addRow("formats: camera gone") << qulonglong(VIDIOC_ENUM_FMT) << ENODEV << 12;
    QTest::addRow("sizes: stall") << qulonglong(VIDIOC_ENUM_FRAMESIZES) << EPIPE << 12;
    QTest::addRow("intervals: stall") << qulonglong(VIDIOC_ENUM_FRAMEINTERVALS) << EIO << 12;
    // EINVAL ends a list: a format without sizes is simply not offered.
    QTest::addRow("sizes: end of list") << qulonglong(VIDIOC_ENUM_FRAMESIZES) << EINVAL << 0;
}

void tst_LinuxFormats::enumerationFailures()
{
    QFETCH(qulonglong, request);
    QFETCH(int, error);
    QFETCH(int, code);
    FakeLinuxMachine machine;
    machine.camera.failIoctl(static_cast<unsigned long>(request), error);
    LogCapture log;
    int result = -1;
    const auto listed = catalogue(result);
    QCOMPARE(result, code);
    QCOMPARE(listed->pins[0].entryCount, 0);
}

void tst_LinuxFormats::settingAFormat()
{
    FakeLinuxMachine machine;
    std::shared_ptr<StreamConfig> config = streamConfig(machine);
    VideoFormat format;
    format.subtype = MEDIASUBTYPE_YUY2;
    format.width = 1280;
    format.height = 720;
    format.frameInterval = 2000000;
    QCOMPARE(config->setFormat(format), CaptureStatus::Ok);
    QCOMPARE(machine.camera.format().pixelformat, uint32_t(V4L2_PIX_FMT_YUYV));
    QCOMPARE(machine.camera.format().width, 1280u);
    QCOMPARE(machine.camera.timePerFrame().denominator, 5u);

    VideoFormat current;
    QCOMPARE(config->getFormat(current), CaptureStatus::Ok);
    QCOMPARE(current.subtype, MEDIASUBTYPE_YUY2);
    QCOMPARE(current.frameInterval, int64_t(2000000));

    // The camera would pick its nearest mode; anything but the one asked for is not offered.
    format.width = 1000;
    QCOMPARE(config->setFormat(format), CaptureStatus::InvalidMediaType);
    format = current;
    format.subtype = MEDIASUBTYPE_RGB32;
    QCOMPARE(config->setFormat(format), CaptureStatus::InvalidMediaType);

    // Another program holding the camera.
    machine.camera.failIoctl(VIDIOC_S_FMT, EBUSY);
    QCOMPARE(config->setFormat(current), LinuxStatus::Busy);
}

QTEST_GUILESS_MAIN(tst_LinuxFormats)
#include "tst_linuxformats.moc"
