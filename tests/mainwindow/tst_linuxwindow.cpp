// The whole program on the Linux backends over the fake V4L2 camera: the connection with the same
// lines as on the emulated camera, the camera's current values in the widgets, a standard and a
// vendor setting reaching the device's ioctls, frames reaching the preview, and the camera
// unplugged mid-stream and plugged back in.
#include "mainwindow/SettingJobQueue.h"
#include "tests/common/LogCapture.h"
#include "tests/mainwindow/LinuxWindowBench.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomSlider.h"
#include "ui/widgets/SwitchButton.h"

#include <QLabel>
#include <QtTest>

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr auto Bound = LinuxWindowBench::Bound;
// The vendor unit's selectors for HDR and the firmware version, and its id on the fake camera.
constexpr uint8_t HdrSelector = 1;
constexpr uint8_t FwVersionSelector = 7;
constexpr uint8_t VendorUnit = 6;

#define QVERIFY_LOG_IN_ORDER(log, ...)                                                             \
    do {                                                                                           \
        const std::string missing = (log).firstMissingInOrder(__VA_ARGS__);                        \
        QVERIFY2(missing.empty(), ("not found in order: " + missing).c_str());                     \
    } while (false)

// The connection's lines, as on the emulated camera.
const std::vector<std::string> connectionLines = {"\n******connectStart*****\n",
    "\n-----open RGB-----\n", "streamResult:0 \n", "getDefaultValue\n", "enableWindow \n"};

// A drag of the handle to value, as the slider reports it.
void drag(CustomSlider *slider, int value)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// The colour in the middle of what the preview shows.
QColor shownColour(const LinuxWindowBench &bench)
{
    const QImage shown = bench.shownPicture().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8
        && qAbs(a.blue() - b.blue()) < 8;
}

std::vector<FakeV4l2Camera::XuQuery> vendorWrites(const FakeV4l2Camera &camera)
{
    std::vector<FakeV4l2Camera::XuQuery> writes;
    for (const FakeV4l2Camera::XuQuery &query : camera.xuQueries()) {
        if (query.query == UVC_SET_CUR)
            writes.push_back(query);
    }
    return writes;
}

} // namespace

class tst_LinuxWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void connectionReadsTheCamera();
    void settingsAndFramesReachTheDevice();
    void unplugMidStreamAndPlugBack();
    void framesOfOtherShapes_data();
    void framesOfOtherShapes();
};

void tst_LinuxWindow::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_LinuxWindow::connectionReadsTheCamera()
{
    LinuxWindowBench bench;
    // The camera as an earlier session left it: its own brightness range, HDR on, a version.
    FakeV4l2Camera &camera = bench.camera();
    FakeV4l2Camera::Control brightness = FakeV4l2Camera::cameraControls().at(V4L2_CID_BRIGHTNESS);
    brightness.minimum = 0;
    brightness.maximum = 200;
    brightness.value = 140;
    camera.setControl(V4L2_CID_BRIGHTNESS, brightness);
    FakeV4l2Camera::Control contrast = FakeV4l2Camera::cameraControls().at(V4L2_CID_CONTRAST);
    contrast.value = 60;
    camera.setControl(V4L2_CID_CONTRAST, contrast);
    FakeV4l2Camera::XuSelector hdr = FakeV4l2Camera::cameraSelectors().at(HdrSelector);
    hdr.value = {1};
    camera.setSelector(HdrSelector, hdr);
    FakeV4l2Camera::XuSelector version = FakeV4l2Camera::cameraSelectors().at(FwVersionSelector);
    std::memcpy(version.value.data(), "1.00.7", 6);
    camera.setSelector(FwVersionSelector, version);

    LogCapture log;
    bench.start();
    QVERIFY(bench.showsNotConnected());
    QVERIFY(bench.connect(LinuxWindowBench::jpegFrame(Qt::darkCyan)));
    QVERIFY_LOG_IN_ORDER(log, connectionLines);
    QVERIFY(
        log.contains("\n--------getDefaultValue brightness: 140 ,contract:60, hue: 0 --------\n"));
    QVERIFY(log.contains("--------getDefaultValue backlight: 1 ,hdr:1--------\n"));
    QVERIFY(log.contains("\n--------getDefaultValue frequency: 2--------\n"));

    SettingTab *settings = bench.settingTab();
    QCOMPARE(
        settings->findChild<CustomSlider *>(QStringLiteral("brightnessSlider"))->sliderPosition(),
        140);
    QCOMPARE(
        settings->findChild<CustomSlider *>(QStringLiteral("contrastSlider"))->sliderPosition(),
        60);
    QVERIFY(settings->findChild<SwitchButton *>(QStringLiteral("HDRSwitch"))->isOn());
    QCOMPARE(bench.infoTab()->findChild<QLabel *>(QStringLiteral("versionLabel"))->text(),
        QStringLiteral("Ver.1.00.7"));

    // Filling the widgets sent nothing back to the camera.
    QVERIFY(SettingJobQueue::instance().waitUntilIdle(Bound));
    QVERIFY(camera.controlWrites().empty());
    QVERIFY(vendorWrites(camera).empty());
}

void tst_LinuxWindow::settingsAndFramesReachTheDevice()
{
    LinuxWindowBench bench;
    FakeV4l2Camera &camera = bench.camera();
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect(LinuxWindowBench::jpegFrame(Qt::darkCyan)));

    // The first frame, which the open waited for, reaches the preview at the next tick; later
    // ones as the camera sends them.
    bench.previewTimerTick();
    QCOMPARE(bench.shownPicture().size(), QSize(1920, 1080));
    QVERIFY(near(shownColour(bench), Qt::darkCyan));
    QVERIFY(bench.previewTick(LinuxWindowBench::jpegFrame(QColor(200, 60, 20))));
    QVERIFY(near(shownColour(bench), QColor(200, 60, 20)));

    drag(bench.settingTab()->findChild<CustomSlider *>(QStringLiteral("brightnessSlider")), 40);
    QTest::mouseClick(
        bench.settingTab()->findChild<SwitchButton *>(QStringLiteral("HDRSwitch")), Qt::LeftButton);
    QVERIFY(SettingJobQueue::instance().waitUntilIdle(Bound));

    // The slider's move and its release both write the brightness.
    const std::vector<std::pair<uint32_t, int32_t>> writes = camera.controlWrites();
    QCOMPARE(std::count(writes.begin(), writes.end(),
                 std::pair<uint32_t, int32_t>(V4L2_CID_BRIGHTNESS, 40)),
        2);
    QCOMPARE(camera.controlValue(V4L2_CID_BRIGHTNESS), 40);
    const std::vector<FakeV4l2Camera::XuQuery> vendor = vendorWrites(camera);
    QCOMPARE(vendor.size(), size_t(1));
    QCOMPARE(vendor[0].unit, VendorUnit);
    QCOMPARE(vendor[0].selector, HdrSelector);
    QCOMPARE(vendor[0].bytes, std::vector<uint8_t> {1});
    QCOMPARE(camera.selectorValue(HdrSelector), std::vector<uint8_t> {1});
}

void tst_LinuxWindow::unplugMidStreamAndPlugBack()
{
    LinuxWindowBench bench;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect(LinuxWindowBench::jpegFrame(Qt::darkCyan)));
    QVERIFY(bench.previewTick(LinuxWindowBench::jpegFrame(Qt::darkCyan)));
    QVERIFY(!bench.shownPicture().isNull());

    FakeV4l2Camera &gone = bench.camera();
    bench.unplug();
    QVERIFY(bench.previewTicksUntilReleased());
    QVERIFY_LOG_IN_ORDER(log,
        {"\n******DeviceLost!! release all uvc camera***** 0\n", "setEnableCommand DeviceLost\n",
            "deleteCamera DeviceLost\n", "\n-----release-----\n", "closeAllDialogs \n",
            "disableWindow \n"});
    QVERIFY(bench.showsNotConnected());
    QVERIFY(bench.shownPicture().isNull());
    // Nothing of the camera that left is held: no descriptor, no mapped buffer.
    QCOMPARE(gone.openDescriptors(), 0);
    QCOMPARE(gone.mappedBuffers(), 0);

    // Nothing to connect to: the next tick fails and the overlay stays.
    bench.connectTick();
    QVERIFY(log.contains("\n*******open camera failed*******\n"));
    QVERIFY(bench.showsNotConnected());

    // Back on other node numbers, it is found by name and read afresh.
    log.clear();
    FakeV4l2Camera &back = bench.plugBackIn();
    QVERIFY(bench.connect(LinuxWindowBench::jpegFrame(Qt::darkCyan)));
    QVERIFY_LOG_IN_ORDER(log, connectionLines);
    QVERIFY(bench.previewTick(LinuxWindowBench::jpegFrame(QColor(20, 180, 60))));
    QVERIFY(near(shownColour(bench), QColor(20, 180, 60)));
    QVERIFY(back.streaming());
}

void tst_LinuxWindow::framesOfOtherShapes_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QSize>("shown");

    const auto jpeg = [](QSize size) {
        const std::vector<uint8_t> bytes = LinuxWindowBench::jpegFrame(QColor(200, 60, 20), size);
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    };
    QTest::addRow("a smaller picture grows to 1080 lines")
        << jpeg(QSize(640, 360)) << QSize(1920, 1080);
    QTest::addRow("bytes that are no JPEG leave the last picture")
        << QByteArray(4096, '\x5a') << QSize();
    // 40000 x 1 passes the decoder's bound; grown to 1080 lines it would be 43 million pixels.
    QTest::addRow("a damaged header's single wide line leaves the last picture")
        << jpeg(QSize(40000, 1)) << QSize();
}

void tst_LinuxWindow::framesOfOtherShapes()
{
    QFETCH(QByteArray, frame);
    QFETCH(QSize, shown);

    LinuxWindowBench bench;
    bench.start();
    QVERIFY(bench.connect(LinuxWindowBench::jpegFrame(Qt::darkCyan)));
    bench.previewTimerTick();
    QVERIFY(near(shownColour(bench), Qt::darkCyan));

    QVERIFY(bench.previewTick(std::vector<uint8_t>(frame.begin(), frame.end())));
    if (shown.isValid()) {
        QCOMPARE(bench.shownPicture().size(), shown);
        QVERIFY(near(shownColour(bench), QColor(200, 60, 20)));
    } else {
        QCOMPARE(bench.shownPicture().size(), QSize(1920, 1080));
        QVERIFY(near(shownColour(bench), Qt::darkCyan));
    }
}

QTEST_MAIN(tst_LinuxWindow)
#include "tst_linuxwindow.moc"
