// The window stepping aside for the camera: a reset from the Info tab through the camera's
// restart to the values read again, with the "Reset succesfully" notice only when the camera is
// back before it was seen gone; a whole firmware update from the Info tab's button to the camera
// coming back with the new version, or unplugged while it waits for the go; and an update that
// ends before the camera ever left.
#include "app/AppConfig.h"
#include "capture/dsv.h"
#include "mainwindow/SettingJobQueue.h"
#include "mainwindow/mainwindow.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "platform/emulated/EmulatedVideo.h"
#include "tests/common/Gate.h"
#include "tests/common/LogCapture.h"
#include "tests/mainwindow/WindowBench.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomSlider.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int BoundMs = int(WindowBench::Bound.count());

// A firmware image of the given version (its fields at bytes 40 to 51).
QString writeImage(const QTemporaryDir &folder, int major, int minor, int build)
{
    std::string bytes(40000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 + i / 251);
    const int fields[3] = {major, minor, build};
    for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes[size_t(40 + 4 * i + b)] = char(uint32_t(fields[i]) >> (8 * b));
    }
    const QString path = folder.filePath(QStringLiteral("update.bin"));
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
}

// The file choice of the tab's next update answers with an image newer than the camera's
// firmware (1.00.4).
void chooseNewerImage(InfoTab *tab, const QTemporaryDir &folder)
{
    const QString image = writeImage(folder, 1, 0, 5);
    tab->setFileChooser([image](QWidget *) {
        return InfoTab::FileChoice {QDialog::Accepted, image};
    });
}

void answer(ModalDriver &driver, const QString &title, const char *button)
{
    driver.on(title, [button](QWidget *dialog) { ModalDriver::click(dialog, button); });
}

QString versionShown(WindowBench &bench)
{
    return bench.infoTab()->findChild<QLabel *>(QStringLiteral("versionLabel"))->text();
}

int brightnessShown(WindowBench &bench)
{
    return bench.settingTab()
        ->findChild<CustomSlider *>(QStringLiteral("brightnessSlider"))
        ->sliderPosition();
}

// The Info tab's progress tick of the attempt under way.
QTimer *progressTimer(InfoTab *tab)
{
    for (QTimer *timer : tab->findChildren<QTimer *>()) {
        if (timer->isActive())
            return timer;
    }
    return nullptr;
}

} // namespace

class tst_ResetAndUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void reset_data();
    void reset();
    void firmwareUpdate();
    void cameraGoneBeforeTheGo();
    void updateEndingBeforeTheCameraLeftReconnects();
};

void tst_ResetAndUpdate::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_ResetAndUpdate::reset_data()
{
    QTest::addColumn<bool>("backByTheFirstTick");
    QTest::addRow("camera seen gone") << false;
    QTest::addRow("camera back by the first tick") << true;
}

void tst_ResetAndUpdate::reset()
{
    QFETCH(bool, backByTheFirstTick);

    WindowBench bench;
    bench.camera->video().set(DSV_BRIGHTNESS, 150, 2);
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());
    QCOMPARE(brightnessShown(bench), 150);

    ModalDriver driver;
    answer(driver, QStringLiteral("Reset"), "rightButton");
    bool busyShown = false;
    bool overlayWithoutText = false;
    driver.on(QStringLiteral("BusyProgress"), [&](QWidget *busy) {
        busyShown = busy == bench.infoTab()->busyProgress() && busy->isVisible();
        overlayWithoutText = bench.overlayUp() && !bench.overlay()->isTextShown();
        if (backByTheFirstTick)
            bench.clock.advance(EmulatedExtensionUnit::RestartMs);
        // The connect timer's tick comes in the busy window's own loop.
        QMetaObject::invokeMethod(bench.connectTimer(), "timeout", Qt::QueuedConnection);
    });
    answer(driver, QStringLiteral("Reset succesfully"), "rightButton");

    QTest::mouseClick(
        bench.infoTab()->findChild<QPushButton *>(QStringLiteral("resetButton")), Qt::LeftButton);

    QVERIFY(busyShown);
    QVERIFY(overlayWithoutText);
    QVERIFY(!bench.infoTab()->busyProgress()->isVisible());
    // The worker is stopped before the stream it may be using goes.
    const std::string text = log.text();
    const size_t reset = text.find("resetSettings \n");
    const size_t stopped
        = text.find("\n deleteCamera E\n", text.find("deleteCamera resetSettings\n"));
    const size_t released = text.find("\n-----release-----\n", reset);
    QVERIFY(reset < stopped && stopped < released && released != std::string::npos);

    if (backByTheFirstTick) {
        // The camera was back before it was seen gone: the values are read again and the
        // notice tells the user the reset is done.
        QCOMPARE(driver.seen(), QStringList({"Reset", "BusyProgress", "Reset succesfully"}));
        QVERIFY(!bench.overlayUp());
    } else {
        // Seen gone: the busy window closes, the overlay says why, and no notice follows.
        const size_t waiting = text.find("\n******waitResetConnection*****:1 \n", released);
        QVERIFY(waiting < text.find("checkUVCDeviceExist: 0 \n", waiting));
        QCOMPARE(driver.seen(), QStringList({"Reset", "BusyProgress"}));
        QVERIFY(bench.showsNotConnected());
        bench.clock.advance(EmulatedExtensionUnit::RestartMs);
        QVERIFY(bench.connect());
        QCOMPARE(driver.seen(), QStringList({"Reset", "BusyProgress"}));
    }
    QCOMPARE(log.count("getDefaultValue\n"), 2);
    QCOMPARE(brightnessShown(bench), 100);
    QVERIFY(SettingJobQueue::instance().waitUntilReady(WindowBench::Bound));
}

// Prepares an update from the Info tab's button to the go dialog: the question answered, an
// image newer than the camera's chosen, and the progress ticked until the camera waits for the
// go. The camera leaves for mass storage as the update begins; the program's preview tick sees
// that within 33 ms, long before the updater looks for the camera again, so the updater is held
// at its first wait (on the scripted clock) until the test has run that tick. The gate is opened
// when the test ends, whatever happened.
std::shared_ptr<Gate> prepareUpdateToTheGo(
    WindowBench &bench, ModalDriver &driver, const LogCapture &log, const QTemporaryDir &folder)
{
    InfoTab *tab = bench.infoTab();
    chooseNewerImage(tab, folder);
    auto leftForStorage = std::make_shared<Gate>();
    bench.clock.afterSleep(1, [leftForStorage] { leftForStorage->pass(); });

    answer(driver, QStringLiteral("Firmware Update"), "rightButton");
    driver.on(QStringLiteral("CustomProgressDialog"),
        [&bench, &log, tab, leftForStorage](QWidget *dialog) {
            QTimer *timer = progressTimer(tab);
            QVERIFY(timer);
            timer->stop();
            QVERIFY(leftForStorage->waitUntilReached());
            bench.previewTick(0);
            leftForStorage->open();
            QTRY_VERIFY_WITH_TIMEOUT(log.contains("waitForUpdateStart \n"), BoundMs);
            for (int ticks = 0; ticks < 200 && dialog->isVisible(); ++ticks)
                QMetaObject::invokeMethod(timer, "timeout");
        });
    return leftForStorage;
}

void clickUpdate(WindowBench &bench)
{
    QTest::mouseClick(bench.infoTab()->findChild<QPushButton *>(QStringLiteral("fwUpdateButton")),
        Qt::LeftButton);
}

void tst_ResetAndUpdate::firmwareUpdate()
{
    WindowBench bench;
    QTemporaryDir folder;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());
    QCOMPARE(versionShown(bench), QStringLiteral("Ver.1.00.4"));

    ModalDriver driver;
    const auto leftForStorage = prepareUpdateToTheGo(bench, driver, log, folder);
    const auto openGate = qScopeGuard([leftForStorage] { leftForStorage->open(); });
    answer(driver, QStringLiteral("Start Firmware Update"), "rightButton");
    clickUpdate(bench);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("\n*******fwUpdateDone*******: 0\n"), BoundMs);

    // The busy window that follows the go may close before the driver has seen it.
    QCOMPARE(driver.seen().mid(0, 3),
        QStringList({"Firmware Update", "CustomProgressDialog", "Start Firmware Update"}));
    QVERIFY(!bench.infoTab()->busyProgress()->isVisible());
    // The camera's leaving for mass storage tore the stream down but kept the dialogs.
    QVERIFY(log.contains("\n******DeviceLost!! release all uvc camera***** 1\n"));
    QVERIFY(!log.contains("DeviceLost!! release all uvc camera***** 0"));
    QVERIFY(log.contains("deleteCamera fwUpdateStart\n"));
    QVERIFY(!AppConfig::instance().fwUpdating);
    QVERIFY(bench.showsNotConnected());

    // The camera restarts with the new firmware, and the Info tab shows its version.
    bench.clock.advance(EmulatedMassStorage::RebootMs);
    QVERIFY(bench.connect());
    QCOMPARE(versionShown(bench), QStringLiteral("Ver.1.00.5"));
    bench.previewTick(0);
    QVERIFY(!bench.shownPicture().isNull());
}

void tst_ResetAndUpdate::cameraGoneBeforeTheGo()
{
    WindowBench bench;
    QTemporaryDir folder;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());

    ModalDriver driver;
    const auto leftForStorage = prepareUpdateToTheGo(bench, driver, log, folder);
    const auto openGate = qScopeGuard([leftForStorage] { leftForStorage->open(); });
    // The camera waits for the go, and is unplugged before the user gives it: the next tick of
    // the connect timer finds it gone, closes the go dialog and shows why.
    driver.on(QStringLiteral("Start Firmware Update"), [&bench](QWidget *) {
        bench.camera->unplug();
        bench.connectTick();
    });
    clickUpdate(bench);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("\n*******fwUpdateDone*******: "), BoundMs);

    const std::string text = log.text();
    const size_t waiting = text.find("\n******fwUpdating*****:1 \n");
    QVERIFY(waiting != std::string::npos);
    QVERIFY(waiting < text.find("checkUVCDeviceExist: 0 \n", waiting));
    QVERIFY(waiting < text.find("closeAllDialogs \n", waiting));
    QVERIFY(!log.contains("Start update \n"));
    QCOMPARE(driver.seen().last(), QStringLiteral("Start Firmware Update"));
    QVERIFY(!AppConfig::instance().fwUpdating);
    QVERIFY(bench.showsNotConnected());
}

void tst_ResetAndUpdate::updateEndingBeforeTheCameraLeftReconnects()
{
    WindowBench bench;
    QTemporaryDir folder;
    LogCapture log;
    bench.start();
    QVERIFY(bench.connect());

    InfoTab *tab = bench.infoTab();
    chooseNewerImage(tab, folder);
    // Cancelled before the update's worker begins: the camera is never told to leave.
    auto workerHeld = std::make_shared<Gate>();
    tab->setWorkerStarter([workerHeld](std::function<void()> body) {
        return std::thread([workerHeld, body] {
            workerHeld->pass();
            body();
        });
    });
    ModalDriver driver;
    answer(driver, QStringLiteral("Firmware Update"), "rightButton");
    driver.on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        ModalDriver::click(dialog, "cancelButton");
        workerHeld->open();
    });

    clickUpdate(bench);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("\n*******fwUpdateDone*******: -1\n"), BoundMs);
    workerHeld->open();
    QVERIFY(bench.camera->isPresent());
    QVERIFY(!log.contains("DeviceLost"));
    // The cancel put the overlay up without its text; the update's end brings the text back.
    QVERIFY(log.text().find("disableWindowWithoutText \n") < log.text().find("fwUpdateDone"));
    QVERIFY(bench.showsNotConnected());

    // The stream the camera never took down is reopened by the next tick.
    QVERIFY(bench.connect());
    QCOMPARE(log.count("\n-----open RGB-----\n"), 2);
    QCOMPARE(log.count("getDefaultValue\n"), 2);
    bench.previewTick(0);
    QVERIFY(!bench.shownPicture().isNull());
}

QTEST_MAIN(tst_ResetAndUpdate)
#include "tst_resetandupdate.moc"
