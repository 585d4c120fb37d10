// The connection controller in the real window on the emulated camera: the first connection and
// the values it reads, settings and frames on their way, a camera plugged in late, unplugged and
// plugged back, mode and resolution changes, the extension unit found late or never, and values
// the camera cannot give.
#include "app/AppConfig.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/SettingJobQueue.h"
#include "mainwindow/mainwindow.h"
#include "platform/emulated/EmulatedCaptureFaults.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedVideo.h"
#include "tests/common/LogCapture.h"
#include "tests/mainwindow/WindowBench.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CenterComboBox.h"
#include "ui/widgets/CustomModeSwitcher.h"
#include "ui/widgets/CustomSlider.h"
#include "ui/widgets/SwitchButton.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <string>
#include <vector>

namespace {

// The same bound as the benches, for the waits on the settings worker.
constexpr auto Bound = WindowBench::Bound;

// Whether the pieces occur in the text in this order.
bool inOrder(const std::string &text, const std::vector<std::string> &pieces, std::string *missing)
{
    // Each search starts just past the end of the previous match, so the pieces may not overlap.
    // For example, {"ab", "b"} fails in "ab" because the search for "b" starts at 2. An empty list
    // is true. missing must not be null, and it gets the first piece not found.
    size_t from = 0;
    for (const std::string &piece : pieces) {
        const size_t at = text.find(piece, from);
        if (at == std::string::npos) {
            *missing = piece;
            return false;
        }
        from = at + piece.size();
    }
    return true;
}

// The pieces arrive as a braced list whose commas would split the macro's arguments, hence
// __VA_ARGS__. do/while(false) makes the macro a single statement, and the failure message names
// the missing piece.
#define QVERIFY_IN_ORDER(text, ...)                                                                \
    do {                                                                                           \
        std::string missing;                                                                       \
        QVERIFY2(                                                                                  \
            inOrder(text, __VA_ARGS__, &missing), ("not found in order: " + missing).c_str());     \
    } while (false)

// The average brightness of a picture.
double meanLuma(const QPixmap &picture)
{
    // The picture is scaled to 64×36 first, so the mean is over 2304 pixels. qGray gives 0 to 255,
    // so the result lies in that range.
    const QImage small = picture.toImage().scaled(64, 36);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x)
            sum += qGray(small.pixel(x, y));
    }
    return sum / (small.width() * small.height());
}

// A drag of the handle to value, as the slider reports it.
void drag(CustomSlider *slider, int value)
{
    // Pressing, moving and releasing makes the slider emit the signals of a user's drag, rather
    // than only a value change.
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

int openDialogs()
{
    // Counts only the dialogs that are visible top-level widgets. Hidden ones are ignored.
    int open = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(widget) && widget->isVisible())
            ++open;
    }
    return open;
}

std::vector<EmulatedExtensionUnit::Request> writesTo(EmulatedExtensionUnit &unit)
{
    // Keeps only the writes, in the order they came. Comparing counts from before and after a step
    // shows whether that step wrote to the unit.
    std::vector<EmulatedExtensionUnit::Request> writes;
    for (const auto &request : unit.requests()) {
        if (request.write)
            writes.push_back(request);
    }
    return writes;
}

} // namespace

class tst_Connection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void firstConnectionReadsTheCamera();
    void settingsAndFramesReachTheirEnds();
    void cameraPluggedInLate();
    void unplugAndPlugBack_data();
    void unplugAndPlugBack();
    void modeAndResolution();
    void reconnectionAfterH264OpensMjpg();
    void extensionUnitFoundLateOrNever_data();
    void extensionUnitFoundLateOrNever();
    void unreadableValuesAreStoredAsMinusOne();
    void callbackGoesWithTheWindow();
};

void tst_Connection::cleanup()
{
    // Runs after every test. Any top-level window still around is a leak, and the failure lists
    // them by name.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_Connection::firstConnectionReadsTheCamera()
{
    WindowBench bench;
    // The camera as an earlier session left it.
    EmulatedVideo &video = bench.camera->video();
    // These values are set on the emulated camera before start. The log and the widgets must then
    // show them as read, not as defaults.
    video.set(DSV_ZOOM, 200, 2);
    video.set(DSV_PAN, 3, 2);
    video.set(DSV_TILT, -2, 2);
    video.set(DSV_EXPOSURE, -6, 2);
    video.set(DSV_GAIN, 4, 2);
    video.set(DSV_BRIGHTNESS, 140, 2);
    video.set(DSV_CONTRAST, 60, 2);
    video.set(DSV_GAMMA, 180, 2);
    KSPROPERTY_VIDEOPROCAMP_S2 fiftyHertz;
    fiftyHertz.Value1 = 1;
    video.setPowerLine(fiftyHertz);
    EmulatedExtensionUnit &unit = bench.camera->extensionUnit();
    EmulatedExtensionUnit::State state = unit.state();
    state.hdr = 1;
    state.trackingActive = 1;
    unit.setState(state);
    // The write counts are taken before start, so the comparisons at the end see only writes
    // caused by the connection and the filling of the widgets.
    const size_t controlWrites = video.controlWrites().size();
    const size_t powerLineWrites = video.powerLineWrites().size();
    const size_t vendorWrites = writesTo(unit).size();

    LogCapture log;
    bench.start();
    // Before the first connect tick the window shows itself as unusable.
    QVERIFY(bench.showsNotConnected());
    QVERIFY(bench.connect());

    QVERIFY_IN_ORDER(log.text(),
        {"\n******connectStart*****\n", "\n-----open RGB-----\n", "streamResult:0 \n",
            "getDefaultValue\n", "getList: ", "resolution end\n",
            "\n--------getDefaultValue zoom: 200 ,pan:3, tilt: -2 --------\n",
            "\n--------getDefaultValue exp: 2 ,gain:4, expTime: -6 --------\n",
            "\n--------getDefaultValue wb: 1 ,wbValue:4600 --------\n",
            "\n--------getDefaultValue autoFrame: 0--------\n",
            "\n--------getDefaultValue brightness: 140 ,contract:60, hue: 90 --------\n",
            "--------getDefaultValue saturation: 100 ,sharpness:100, gamma: 180 --------\n",
            "--------getDefaultValue backlight: 0 ,hdr:1--------\n",
            "--------getDefaultValue lcd: 0--------\n",
            "\n--------getDefaultValue frequency: 1--------\n",
            "\n--------getDefaultValue TrackingActive: 1--------\n",
            "\n--------getDefaultValue fwVer: 1.00.4 ,sn:ZT51MV24060173 --------\n",
            "\n--------getDefaultValue info: 0 --------\n", "enableWindow \n"});
    // No setting job was dropped during the connection.
    QVERIFY(!log.contains("pauseJobAdding, drop job"));

    // The tabs show the camera's values.
    SettingTab *settings = bench.settingTab();
    const auto slider = [settings](const char *name) {
        return settings->findChild<CustomSlider *>(QLatin1String(name))->sliderPosition();
    };
    const auto switchOn = [settings](const char *name) {
        return settings->findChild<SwitchButton *>(QLatin1String(name))->isOn();
    };
    QCOMPARE(slider("eptzSlider"), 200);
    QCOMPARE(slider("brightnessSlider"), 140);
    QCOMPARE(slider("contrastSlider"), 60);
    // The camera's gamma of 180 appears on the slider as 18.
    QCOMPARE(slider("gammaSlider"), 18);
    QCOMPARE(slider("gainSlider"), 4);
    QCOMPARE(slider("expSlider"), -6);
    QVERIFY(!switchOn("exposureSwitch"));
    QVERIFY(switchOn("wbSwitch"));
    QVERIFY(switchOn("HDRSwitch"));
    QVERIFY(switchOn("TASSwitch"));
    QVERIFY(!switchOn("LCDSwitch"));
    // The anti-flicker switcher's id follows the frequency read, here 1. A frequency that cannot
    // be read shows id 2, as unreadableValuesAreStoredAsMinusOne checks.
    QCOMPARE(settings->findChild<CustomModeSwitcher *>()->checkedId(), 1);
    QCOMPARE(bench.infoTab()->findChild<QLabel *>(QStringLiteral("versionLabel"))->text(),
        QStringLiteral("Ver.1.00.4"));
    QCOMPARE(ModeTab::currentMode(), int(ModeTab::MJPG));
    // The first connection opens MJPG at 1920×1080 and 30 fps.
    const RESOLUTION_LIST &mode = CameraSettingCache::instance().currentResolution;
    QCOMPARE(QString::fromStdString(mode.format), QStringLiteral("MJPG"));
    QCOMPARE(QSize(mode.width, mode.height), QSize(1920, 1080));
    QCOMPARE(mode.fps, 30);
    QVERIFY(!AppConfig::instance().resolutionList.empty());

    // Filling the widgets sent nothing back to the camera.
    QVERIFY(SettingJobQueue::instance().waitUntilIdle(Bound));
    QCOMPARE(video.controlWrites().size(), controlWrites);
    QCOMPARE(video.powerLineWrites().size(), powerLineWrites);
    QCOMPARE(writesTo(unit).size(), vendorWrites);
}

void tst_Connection::settingsAndFramesReachTheirEnds()
{
    WindowBench bench;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());

    // The first frame of the stream reaches the preview at the next tick.
    bench.previewTick(0);
    // No frame is stepped, so the picture is the one stored while connecting.
    const QPixmap first = bench.shownPicture();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), QSize(1920, 1080));
    // The baseline for the checks below, each with a margin of 10 grey levels.
    const double before = meanLuma(first);

    auto *brightness
        = bench.settingTab()->findChild<CustomSlider *>(QStringLiteral("brightnessSlider"));
    drag(brightness, 40);
    QVERIFY(log.contains("controlBrightness 40 \n"));
    QVERIFY(log.contains("forceBrightnessm: 40 \n"));
    auto *hdr = bench.settingTab()->findChild<SwitchButton *>(QStringLiteral("HDRSwitch"));
    QTest::mouseClick(hdr, Qt::LeftButton);
    // One wait for idle covers both queued jobs: the brightness drag and the HDR click.
    QVERIFY(SettingJobQueue::instance().waitUntilIdle(Bound));

    int32_t value = 0;
    int32_t flags = 0;
    bench.camera->video().get(DSV_BRIGHTNESS, value, flags);
    QCOMPARE(value, 40);
    QCOMPARE(int(bench.camera->extensionUnit().state().hdr), 1);

    // The next frame is drawn with the new brightness.
    bench.previewTick(1);
    const QPixmap darker = bench.shownPicture();
    // A different cacheKey shows that a new pixmap was set, not the old one kept.
    QVERIFY(darker.cacheKey() != first.cacheKey());
    QVERIFY2(meanLuma(darker) < before - 10,
        qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(meanLuma(darker))));

    drag(brightness, 180);
    QVERIFY(SettingJobQueue::instance().waitUntilIdle(Bound));
    bench.previewTick(1);
    // The brightness is raised, and the next frame must come out more than 10 grey levels above
    // the first.
    QVERIFY(meanLuma(bench.shownPicture()) > before + 10);

    // A tick without a new frame leaves the picture as it is.
    const qint64 shown = bench.shownPicture().cacheKey();
    bench.previewTick(0);
    QCOMPARE(bench.shownPicture().cacheKey(), shown);
}

void tst_Connection::cameraPluggedInLate()
{
    WindowBench bench;
    // The camera is unplugged before start, so every connect tick fails.
    bench.camera->unplug();
    LogCapture log;
    bench.start();

    for (int tick = 1; tick <= 3; ++tick) {
        bench.connectTick();
        // Each tick adds exactly one failure line and leaves the overlay up. A failure does not
        // stop later ticks from trying again.
        QCOMPARE(log.count("\n*******open camera failed*******\n"), tick);
        QVERIFY(bench.showsNotConnected());
    }
    QCOMPARE(log.count("\n******connectStart*****\n"), 3);

    bench.camera->plugIn();
    QVERIFY(bench.connect());
    // The camera's values are read once, on the only connection that succeeded.
    QCOMPARE(log.count("getDefaultValue\n"), 1);
    bench.previewTick(0);
    QVERIFY(!bench.shownPicture().isNull());
}

void tst_Connection::unplugAndPlugBack_data()
{
    // The dialog column: empty means no dialog, notice means a GeneralDialog is open, question
    // means the reset question is open when the camera goes.
    QTest::addColumn<QString>("dialog");
    QTest::addRow("no dialog") << "";
    QTest::addRow("a notice shown") << "notice";
    QTest::addRow("a question asked") << "question";
}

void tst_Connection::unplugAndPlugBack()
{
    QFETCH(QString, dialog);

    WindowBench bench;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());
    bench.previewTick(0);
    QVERIFY(!bench.shownPicture().isNull());

    const auto unplug = [&bench] {
        bench.camera->unplug();
        // The loss is only noticed by a tick, so the unplug is followed by a preview tick.
        bench.previewTick(0);
    };
    ModalDriver driver;
    if (dialog == QLatin1String("notice")) {
        auto *notice = new GeneralDialog;
        // WA_DeleteOnClose lets the closing of dialogs on the loss also delete the notice.
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->init(
            QStringLiteral("Title"), QStringLiteral("Content"), QString(), QStringLiteral("OK"));
        notice->show();
        unplug();
    } else if (dialog == QLatin1String("question")) {
        // The reset question is open when the camera goes; the loss closes it unanswered.
        driver.on(QStringLiteral("Reset"), [&](QWidget *) { unplug(); });
        QTest::mouseClick(bench.infoTab()->findChild<QPushButton *>(QStringLiteral("resetButton")),
            Qt::LeftButton);
        QCOMPARE(driver.seen(), QStringList {"Reset"});
        // No answer is logged, so the reset handler did not go on as if the question had been
        // answered.
        QVERIFY(!log.contains("resetBtnClicked res:"));
    } else {
        unplug();
    }

    QVERIFY(log.contains("\n******DeviceLost!! release all uvc camera***** 0\n"));
    // On a loss, commands are disabled, the camera is deleted and released, and dialogs are closed
    // before the window is disabled.
    QVERIFY_IN_ORDER(log.text(),
        {"\n******DeviceLost!! release all uvc camera***** 0\n", "setEnableCommand DeviceLost\n",
            "deleteCamera DeviceLost\n", "\n-----release-----\n", "closeAllDialogs \n",
            "disableWindow \n"});
    QVERIFY(bench.showsNotConnected());
    // In every row no dialog is left visible after the loss.
    QCOMPARE(openDialogs(), 0);
    QVERIFY(bench.shownPicture().isNull());
    // The cleared preview stays clear.
    bench.previewTick(0);
    QVERIFY(bench.shownPicture().isNull());
    // A connect tick while the camera is still away keeps the window unusable.
    bench.connectTick();
    QVERIFY(bench.showsNotConnected());

    bench.camera->plugIn();
    QVERIFY(bench.connect());
    // 2, one read for each successful connection.
    QCOMPARE(log.count("getDefaultValue\n"), 2);
    bench.previewTick(0);
    QVERIFY(!bench.shownPicture().isNull());
}

void tst_Connection::modeAndResolution()
{
    WindowBench bench;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());
    ModeTab *modeTab = bench.modeTab();
    const mainwindow &window = bench.window();
    const RESOLUTION_LIST &current = CameraSettingCache::instance().currentResolution;

    // MJPG to H264: the stream reopens as RGB32 frames at the format's default.
    log.clear();
    // Mode1 reopens the stream as type 1, in H264, at 1920×1080 and 30 fps.
    modeTab->findChild<QPushButton *>(QStringLiteral("Mode1"))->click();
    QVERIFY_IN_ORDER(log.text(),
        {"\n ***********channgeMode************** 1 \n", "setEnableCommand channgeMode\n",
            "deleteCamera channgeMode\n", "\n-----release-----\n",
            "new resolution 1920x1080, 30, H264 \n", "camera open: 0, with type: 1\n",
            "streamResult:0 \n", "\n setCamera \n"});
    QCOMPARE(QString::fromStdString(current.format), QStringLiteral("H264"));
    QVERIFY(!bench.overlayUp());
    bench.previewTick(0);
    QCOMPARE(bench.shownPicture().size(), QSize(1920, 1080));
    // A mean above 20 means the H264 picture was drawn and is not black.
    QVERIFY(meanLuma(bench.shownPicture()) > 20);

    // Back to MJPG.
    log.clear();
    modeTab->findChild<QPushButton *>(QStringLiteral("Mode2"))->click();
    // Mode2 reopens as type 0.
    QVERIFY(log.contains("camera open: 0, with type: 0\n"));
    QCOMPARE(QString::fromStdString(current.format), QStringLiteral("MJPG"));

    // A smaller resolution: the stream reopens at its size, and the picture is shown 1080 lines
    // high.
    int index = -1;
    const std::vector<RESOLUTION_LIST> &modes = ModeTab::modeList();
    // If several entries match, the last one wins. index stays -1 if none does, and the QVERIFY
    // below fails.
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].width == 1280 && modes[i].height == 720 && modes[i].fps == 30)
            index = int(i);
    }
    QVERIFY(index >= 0);
    log.clear();
    // The index is into ModeTab::modeList(), the same list that was searched.
    modeTab->comboBoxSelected(index);
    QVERIFY_IN_ORDER(log.text(),
        {"\n ************channgeResolution************* \n",
            "RESOLUTION_LIST: 1280x720, fps:30 MJPG\n", "fps: 30, current fps: 30 \n",
            "deleteCamera channgeResolution\n", "\n-----release-----\n", "streamResult:0 \n"});
    QCOMPARE(QSize(current.width, current.height), QSize(1280, 720));
    // The frame holder and the capture slot follow the new size, while the label keeps showing
    // 1920×1080.
    QCOMPARE(QSize(window.frameHolder().width(), window.frameHolder().height()), QSize(1280, 720));
    const dsv_Device &device = dsv_State().devices[0];
    QCOMPARE(QSize(device.width, device.height), QSize(1280, 720));
    bench.previewTick(0);
    QCOMPARE(bench.shownPicture().size(), QSize(1920, 1080));

    // The same pixel count and rate change nothing, whatever the format says.
    for (const char *format : {"MJPG", "H264"}) {
        log.clear();
        // A copy of the current mode with only the format changed. The comparison ignores the
        // format, so no release follows.
        RESOLUTION_LIST same = modes[size_t(index)];
        same.format = format;
        Q_EMIT modeTab->onResolutionChanged(same);
        QVERIFY(log.contains("Nothing changed. \n"));
        QVERIFY(!log.contains("-----release-----"));
    }

    // A mode that does not exist: logged, and the stream keeps running.
    log.clear();
    // 3 is no mode the tab knows. The error is logged, and the stream is neither released nor
    // stopped.
    Q_EMIT modeTab->onModeChanged(3);
    QVERIFY(log.contains("\n ***********channgeMode************** 3 \n"));
    QVERIFY(log.contains("mode error with 3 \n"));
    QVERIFY(!log.contains("-----release-----"));
    const qint64 shown = bench.shownPicture().cacheKey();
    bench.previewTick(1);
    // A new frame still reaches the preview, so the stream kept running.
    QVERIFY(bench.shownPicture().cacheKey() != shown);
    QVERIFY(!bench.overlayUp());
}

void tst_Connection::reconnectionAfterH264OpensMjpg()
{
    WindowBench bench;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());
    // The loss happens while in H264, so the reconnection must come back to MJPG by itself.
    bench.modeTab()->findChild<QPushButton *>(QStringLiteral("Mode1"))->click();
    QVERIFY(log.contains("camera open: 0, with type: 1\n"));

    bench.camera->unplug();
    bench.previewTick(0);
    QVERIFY(bench.showsNotConnected());
    bench.camera->plugIn();
    log.clear();
    QVERIFY(bench.connect());

    // Stream, tab and preview agree on MJPG again, and the picture decodes.
    QVERIFY(log.contains("camera open: 0, with type: 0\n"));
    QCOMPARE(ModeTab::currentMode(), int(ModeTab::MJPG));
    QCOMPARE(QString::fromStdString(CameraSettingCache::instance().currentResolution.format),
        QStringLiteral("MJPG"));
    bench.previewTick(0);
    QVERIFY(!bench.shownPicture().isNull());
    QVERIFY(meanLuma(bench.shownPicture()) > 20);
}

void tst_Connection::extensionUnitFoundLateOrNever_data()
{
    QTest::addColumn<int>("foundAtRetry"); // 0: never
    QTest::addRow("never") << 0;
    QTest::addRow("at the first retry") << 1;
    QTest::addRow("at the twentieth retry") << 20;
}

void tst_Connection::extensionUnitFoundLateOrNever()
{
    QFETCH(int, foundAtRetry);

    WindowBench bench;
    EmulatedExtensionUnit &unit = bench.camera->extensionUnit();
    // The extension unit's node is absent from the start. When it is to be found, the callback on
    // the scripted clock makes it present at retry foundAtRetry.
    unit.setNodePresent(false);
    if (foundAtRetry > 0)
        bench.clock.afterSleep(foundAtRetry, [&unit] { unit.setNodePresent(true); });
    LogCapture log;
    bench.start();
    // Read before the tick, because a single connect tick runs every retry. The clock difference
    // is the time that tick slept.
    const uint32_t start = bench.clock.tickCount();
    bench.connectTick();

    // When the node is never found the flow gives up after 20. For example, foundAtRetry 20 gives
    // 20 retries and 10000 ms, with counts 0 to 19 logged and 20 never. The never row differs from
    // it only by the give-up lines.
    const int retries = foundAtRetry > 0 ? foundAtRetry : 20;
    // 500 ms apart, on the platform's clock.
    QCOMPARE(bench.clock.tickCount() - start, uint32_t(retries * 500));
    QCOMPARE(log.count("setEnableCommand streamResult S\n"), retries);
    for (int count = 0; count < retries; ++count) {
        const std::string line
            = "\n*******No device, check again with count: " + std::to_string(count) + " *******\n";
        QVERIFY2(log.contains(line), line.c_str());
    }
    // Guards against one retry too many.
    QVERIFY(!log.contains("check again with count: " + std::to_string(retries) + " "));

    if (foundAtRetry > 0) {
        QVERIFY(!log.contains("out of 20 times"));
        QVERIFY(!bench.overlayUp());
        // Once the node is found the worker becomes ready without another tick.
        QVERIFY(SettingJobQueue::instance().waitUntilReady(Bound));
        return;
    }
    QVERIFY_IN_ORDER(log.text(),
        {"\n*******out of 20 times, end flow*******\n",
            "setEnableCommand streamResult out of 20 times\n", "deleteCamera streamResult\n",
            "\n-----release-----\n", "disableWindow \n"});
    QVERIFY(!log.contains("getDefaultValue\n"));
    QVERIFY(!log.contains("\n setCamera \n"));
    QVERIFY(bench.showsNotConnected());
    // Slot 0 is left inactive after the give-up.
    QVERIFY(!dsv_State().devices[0].active);
    // The next tick starts over.
    bench.connectTick();
    // A second open line shows that the next tick starts the flow over from opening the stream.
    QCOMPARE(log.count("\n-----open RGB-----\n"), 2);
}

void tst_Connection::unreadableValuesAreStoredAsMinusOne()
{
    WindowBench bench;
    // Both property-reading steps of the emulated capture backend are made to fail, so every
    // standard value read fails.
    bench.machine.captureBackend().faults().fail(EmulatedCaptureStep::GetProperty, -1);
    bench.machine.captureBackend().faults().fail(EmulatedCaptureStep::GetPropertyRecord, -1);
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());

    QVERIFY(log.contains("\n--------getDefaultValue zoom: -1 ,pan:-1, tilt: -1 --------\n"));
    QVERIFY(
        log.contains("\n--------getDefaultValue brightness: -1 ,contract:-1, hue: -1 --------\n"));
    QVERIFY(log.contains("\n--------getDefaultValue frequency: -1--------\n"));
    const CameraSettingCache &cache = CameraSettingCache::instance();
    // The cache keeps -1 as well, not a default.
    QCOMPARE(cache.brightness.load(), -1);
    QCOMPARE(cache.frequency.load(), -1);
    // The vendor values come by the other path.
    QCOMPARE(QByteArray(cache.fwVer), QByteArray("1.00.4"));
    // Anti-flicker that cannot be read shows 60 Hz.
    QCOMPARE(bench.settingTab()->findChild<CustomModeSwitcher *>()->checkedId(), 2);
    // The faults are cleared before the bench tears down, so the teardown runs without them.
    bench.machine.captureBackend().faults().clear();
}

void tst_Connection::callbackGoesWithTheWindow()
{
    WindowBench bench;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());
    // Only the window goes. The capture state stays as the connection left it.
    bench.closeWindow();

    // A stream opened after the window has gone reports to nobody.
    log.clear();
    UvcStream stream;
    stream.openAsRgbStream();
    QVERIFY(stream.isOpen());
    // No streamResult line means the window's callback went away with the window.
    QVERIFY(!log.contains("streamResult:"));
    stream.release();
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
