// The Info tab on the emulated camera: a whole firmware update from the button to the camera's
// return, the other outcomes, the progress cap, a cancel before the worker begins, closing while
// the camera flashes, the reset, the refresh, the Japanese button font, the notices and the
// layout. The updater runs on the scripted clock; the tests drive the 100 ms tick themselves.
#include "app/AppConfig.h"
#include "mainwindow/CameraSettingCache.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "tests/common/Gate.h"
#include "tests/common/LogCapture.h"
#include "tests/fwupdate/StatusHook.h"
#include "tests/fwupdate/UpdateBench.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/PopupLicenseLayout.h"
#include "ui/tabs/InfoTab.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

using CameraSetup = std::function<void(UpdateBench &, UpdateFWbyUsbFunc &)>;

// These are the selectors passed to m_bench->requests, which lists the camera requests received
// under each one. The tests count those requests.
constexpr uint32_t StorageModeSelector = 4;
constexpr uint32_t ResetSelector = 5;
constexpr uint32_t FwUpdateStartSelector = 10;
// Real-time bound of every wait for the flow; generous for the sanitizer builds.
constexpr int Bound = Gate::BoundMs;

// Waits on the calling thread, bounded, until the log holds piece.
bool waitForLine(const LogCapture &log, const std::string &piece)
{
    QDeadlineTimer deadline(Bound);
    while (!log.contains(piece)) {
        if (deadline.hasExpired())
            return false;
        // Spins with yields and no event loop, so only another thread can add the line. After
        // Bound ms it returns false, and callers may ignore that result.
        std::this_thread::yield();
    }
    return true;
}

} // namespace

// Registers the type so CameraSetup functions can travel through QTest data columns.
Q_DECLARE_METATYPE(CameraSetup)

class tst_InfoTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void wholeUpdateFromTheButton();
    void outcomes_data();
    void outcomes();
    void failedStatusesDoNotLiftTheProgress_data();
    void failedStatusesDoNotLiftTheProgress();
    void cancelBeforeTheWorkerBegins();
    void closingWhileTheCameraFlashes();
    void attemptEndingUnderTheGoDialog();
    void reset_data();
    void reset();
    void refreshShowsVersionAndHiddenSerialNumber();
    void japaneseTexts();
    void fwUpdateButtonFont_data();
    void fwUpdateButtonFont();
    void notices_data();
    void notices();
    void newNoticeViewerReplacesTheLastOne();
    void layout_data();
    void layout();

private:
    // Finds the tab's updater among its children, the object the bench hooks attach to. It
    // dereferences without a check, so it needs a live tab that has an updater.
    UpdateFWbyUsbFunc &updater() { return *m_tab->findChild<UpdateFWbyUsbFunc *>(); }
    std::shared_ptr<Gate> gateAtStatus(int status);
    std::shared_ptr<Gate> gateAtGo();
    // The attempt's worker waits at the gate before it calls run.
    std::shared_ptr<Gate> holdWorker();
    void openGates();
    // The choices the file chooser answers with, in order: a path, or empty for a cancel.
    void chooseFiles(const QStringList &files);
    // Answers the GeneralDialog titled title with the button named button.
    void answer(const QString &title, const char *button);
    QTimer *progressTimer();
    void tick(QTimer *timer);
    // Ticks until the bar stops moving or the dialog closes; returns the highest value shown.
    int tickUntilSteady(QTimer *timer, CustomProgressDialog *dialog);
    QPushButton *button(const char *name);

    // Sets 96 DPI for the whole life of the test object, so sizes follow the form unless a test
    // sets up its own display.
    ScopedDisplay m_display {96};
    std::unique_ptr<UpdateBench> m_bench;
    std::unique_ptr<QWidget> m_host;
    InfoTab *m_tab = nullptr;
    std::unique_ptr<ModalDriver> m_driver;
    // Holds every gate handed out, so that cleanup and the cancel paths can open them all and
    // release any thread held at one.
    std::vector<std::shared_ptr<Gate>> m_gates;
    // The tab's signals in the order they arrived; fwUpdateDone is recorded with its result.
    QStringList m_signals;
    // Counts the calls to the file chooser in the current test. It also serves as the index of the
    // next answer.
    int m_choices = 0;
    QString m_newer;
    QString m_same;
};

void tst_InfoTab::init()
{
    m_bench = std::make_unique<UpdateBench>();
    // Per the outcomes column note, m_same's version 1, 0, 4 equals the camera's and m_newer's 1,
    // 0, 5 is above it.
    m_newer = QString::fromStdString(m_bench->writeImage("newer.bin", 1, 0, 5).string());
    m_same = QString::fromStdString(m_bench->writeImage("same.bin", 1, 0, 4).string());
    CameraSettingCache &cache = CameraSettingCache::instance();
    // The field is zeroed first because the version is copied without its terminator; the zeros
    // left behind end the string.
    std::memset(cache.fwVer, 0, sizeof cache.fwVer);
    const std::string version = m_bench->cameraVersion();
    std::memcpy(cache.fwVer, version.data(), version.size());
    // Both flags are shared settings, so each test starts with debug off and no update marked as
    // running.
    AppConfig::instance().debug = false;
    AppConfig::instance().fwUpdating = false;

    m_host = std::make_unique<QWidget>();
    m_tab = new InfoTab(m_host.get(), QStringLiteral("en_US"));
    m_driver = std::make_unique<ModalDriver>();
    m_signals.clear();
    m_choices = 0;
    connect(m_tab, &InfoTab::fwUpdateStart, this, [this] { m_signals << "fwUpdateStart"; });
    connect(
        m_tab, &InfoTab::fwUpdateWaitUpdate, this, [this] { m_signals << "fwUpdateWaitUpdate"; });
    connect(m_tab, &InfoTab::fwUpdateStarted, this, [this] { m_signals << "fwUpdateStarted"; });
    connect(m_tab, &InfoTab::fwUpdateCancel, this, [this] { m_signals << "fwUpdateCancel"; });
    connect(m_tab, &InfoTab::fwUpdateDone, this,
        [this](int result) { m_signals << QStringLiteral("fwUpdateDone(%1)").arg(result); });
    connect(m_tab, &InfoTab::resetAllSettings, this, [this] { m_signals << "resetAllSettings"; });
    // Every test answers the first confirmation, titled Firmware Update, with its right button.
    // Tests that need other answers register more handlers.
    answer(QStringLiteral("Firmware Update"), "rightButton");
}

void tst_InfoTab::cleanup()
{
    // Gates are opened first, so no worker is left blocked at one while the driver, the host with
    // its tab, and the bench are destroyed.
    openGates();
    m_driver.reset();
    m_host.reset();
    m_bench.reset();
    m_gates.clear();
    // Clears the tab's reset request, which is shared through a static call, so a pending request
    // from reset does not reach the next test.
    InfoTab::clearResetRequest();
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

std::shared_ptr<Gate> tst_InfoTab::gateAtStatus(int status)
{
    auto gate = std::make_shared<Gate>();
    m_gates.push_back(gate);
    // The hook passes the gate when the updater reports this status, holding it there until the
    // test opens the gate; reached() shows that it got there.
    onStatus(updater(), status, [gate] { gate->pass(); });
    return gate;
}

std::shared_ptr<Gate> tst_InfoTab::gateAtGo()
{
    auto gate = std::make_shared<Gate>();
    m_gates.push_back(gate);
    // A direct connection runs the lambda on whichever thread emits waitForUpdateStart. The hold
    // therefore happens on the updater's side and not in this thread's event loop.
    connect(
        &updater(), &UpdateFWbyUsbFunc::waitForUpdateStart, &updater(), [gate] { gate->pass(); },
        Qt::DirectConnection);
    return gate;
}

std::shared_ptr<Gate> tst_InfoTab::holdWorker()
{
    auto gate = std::make_shared<Gate>();
    m_gates.push_back(gate);
    // Each attempt's worker thread passes the gate before running its body, so the test decides
    // when the worker begins.
    m_tab->setWorkerStarter([gate](std::function<void()> body) {
        return std::thread([gate, body] {
            gate->pass();
            body();
        });
    });
    return gate;
}

void tst_InfoTab::openGates()
{
    for (const auto &gate : m_gates)
        gate->open();
}

void tst_InfoTab::chooseFiles(const QStringList &files)
{
    m_tab->setFileChooser([this, files](QWidget *parent) {
        InfoTab::FileChoice choice;
        // Wrapped in a void lambda because QCOMPARE returns on failure, and this chooser must
        // return a FileChoice.
        [&] { QCOMPARE(parent, static_cast<QWidget *>(m_tab)); }();
        // A call past the end of the list, or an empty entry, leaves the default choice, which the
        // tab treats as a cancel.
        if (m_choices < files.size() && !files[m_choices].isEmpty()) {
            choice.result = QDialog::Accepted;
            choice.file = files[m_choices];
        }
        ++m_choices;
        return choice;
    });
}

void tst_InfoTab::answer(const QString &title, const char *button)
{
    m_driver->on(title, [button](QWidget *dialog) { ModalDriver::click(dialog, button); });
}

QTimer *tst_InfoTab::progressTimer()
{
    // The last attempt's timer may still wait for its deletion.
    for (QTimer *timer : m_tab->findChildren<QTimer *>()) {
        // Takes the first active timer, skipping any stopped one left from an earlier attempt; it
        // returns null if none is active.
        if (timer->isActive())
            return timer;
    }
    return nullptr;
}

void tst_InfoTab::tick(QTimer *timer)
{
    // Emits timeout through the meta-object, so the connected slots run at once on this thread
    // with no real wait. The tests stop the timer first, so only these ticks count.
    QMetaObject::invokeMethod(timer, "timeout");
}

int tst_InfoTab::tickUntilSteady(QTimer *timer, CustomProgressDialog *dialog)
{
    // The dialog resets its bar when it closes: the highest value shown is the one that counts.
    int highest = 0;
    QProgressBar *bar = dialog->findChild<QProgressBar *>();
    const QMetaObject::Connection shown = connect(bar, &QProgressBar::valueChanged, this,
        [&highest](int value) { highest = std::max(highest, value); });
    int last = -1;
    // Ticks at most 200 times, ending when the dialog has closed or a tick leaves the bar at the
    // same value as the last one.
    for (int ticks = 0; ticks < 200; ++ticks) {
        tick(timer);
        if (!dialog->isVisible() || bar->value() == last)
            break;
        last = bar->value();
    }
    // The lambda captures a local variable, so it must be disconnected before returning.
    disconnect(shown);
    return highest;
}

QPushButton *tst_InfoTab::button(const char *name)
{
    return m_tab->findChild<QPushButton *>(QLatin1String(name));
}

void tst_InfoTab::wholeUpdateFromTheButton()
{
    // A name beyond ASCII, as a user's download folder may give.
    const QString image = QString::fromStdString(
        m_bench->writeImage("ファームウェア 1.00.5.bin", 1, 0, 5).string());
    chooseFiles({image});
    // The updater holds at status 3 and again at the go until these gates open; the dialog
    // handlers below open both.
    const auto atStatus3 = gateAtStatus(3);
    const auto waitingForGo = gateAtGo();
    LogCapture log;

    int interval = 0;
    int progressAtStatus3 = 0;
    int progressAtStatus7 = 0;
    bool fwUpdatingWhileRunning = false;
    m_driver->on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        auto *progress = qobject_cast<CustomProgressDialog *>(dialog);
        QTimer *timer = progressTimer();
        QVERIFY(timer);
        // The interval is read first, then the timer is stopped so that the test drives every tick
        // itself.
        interval = timer->interval();
        timer->stop();
        fwUpdatingWhileRunning = AppConfig::instance().fwUpdating;
        // The camera holds at status 3: the bar rises to (3 + 1) * 12.5 and stays.
        QTRY_VERIFY_WITH_TIMEOUT(atStatus3->reached() && log.contains("updateStatus 3\n"), Bound);
        progressAtStatus3 = tickUntilSteady(timer, progress);
        atStatus3->open();
        // At status 7 the camera waits for the go, and the bar runs to its end.
        QTRY_VERIFY_WITH_TIMEOUT(m_signals.contains("fwUpdateWaitUpdate"), Bound);
        // The expected 99 shows the bar stops short of 100 at its end, and the dialog is closed by
        // then.
        progressAtStatus7 = tickUntilSteady(timer, progress);
        QVERIFY(!progress->isVisible());
    });
    answer(QStringLiteral("Start Firmware Update"), "rightButton");
    // The busy window appears once the go is confirmed, and opening the gate at that point lets
    // the camera start.
    m_driver->on(QStringLiteral("BusyProgress"), [&](QWidget *) { waitingForGo->open(); });

    QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_signals.contains("fwUpdateDone(0)"), Bound);

    // The dialogs must have appeared in exactly this order: the confirmation, the progress, the go
    // question and the busy window.
    QCOMPARE(m_driver->seen(),
        (QStringList {
            "Firmware Update", "CustomProgressDialog", "Start Firmware Update", "BusyProgress"}));
    QCOMPARE(interval, 100);
    QCOMPARE(progressAtStatus3, 50);
    QCOMPARE(progressAtStatus7, 99);
    QVERIFY(fwUpdatingWhileRunning);
    QCOMPARE(m_signals,
        (QStringList {
            "fwUpdateStart", "fwUpdateWaitUpdate", "fwUpdateStarted", "fwUpdateDone(0)"}));
    QVERIFY(!m_tab->busyProgress()->isVisible());
    QVERIFY(!AppConfig::instance().fwUpdating);
    QVERIFY(log.contains("fwUpdateBtnClicked \n"));
    QVERIFY(log.contains("Start select file \nselectFile \nselectFile exec:1 \n"));
    QVERIFY(log.contains("file selected: " + image.toStdString() + "\n"));
    QVERIFY(log.contains("checkNeedFwUpdate 1\n"));
    QVERIFY(log.contains("showUpdateSuccessDialog \n"));
    QVERIFY(log.contains("Start update \n"));
    // These three lines must come one after another as the attempt ends with result 0.
    QVERIFY(log.contains("updateEnd 0 \nresetUpdateStatus \nstopProgressTimer \n"));

    // The camera restarts with the image's version.
    m_bench->clock.advance(EmulatedMassStorage::RebootMs);
    QCOMPARE(m_bench->cameraVersion(), std::string("1.00.5"));
}

void tst_InfoTab::outcomes_data()
{
    QTest::addColumn<bool>("same"); // the image's version equals the camera's
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QStringList>("choices"); // "image" or "cancel", in order
    QTest::addColumn<CameraSetup>("setup");
    QTest::addColumn<bool>("cancelProgress");
    QTest::addColumn<QStringList>("answers"); // "title=button" for the dialogs after the first
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<bool>("fwUpdating");
    QTest::addColumn<QString>("line");

    // cameraFails keeps the storage at status 12, and the rows expect that to end the run with -9
    // and a Transmission Failed dialog.
    const CameraSetup none = [](UpdateBench &, UpdateFWbyUsbFunc &) {};
    const CameraSetup cameraFails
        = [](UpdateBench &bench, UpdateFWbyUsbFunc &) { bench.storage().holdStatus(12); };
    const QStringList running {"Firmware Update", "CustomProgressDialog"};

    // A retry asks the chooser again, and the second choice, a cancel, ends the loop with no
    // signals at all.
    QTest::addRow("same version, try again, then no file")
        << true << false << QStringList {"image", "cancel"} << none << false
        << QStringList {"Firmware Update Failed=rightButton"}
        << QStringList {"Firmware Update", "Firmware Update Failed"} << QStringList {} << false
        << "showReSelectDialog \n";
    QTest::addRow("same version, cancel")
        << true << false << QStringList {"image"} << none << false
        << QStringList {"Firmware Update Failed=leftButton"}
        << QStringList {"Firmware Update", "Firmware Update Failed"} << QStringList {} << false
        << "Cenceled \n";
    // In debug mode an image of the same version is accepted and the update runs. This row then
    // cancels it from the progress dialog.
    QTest::addRow("same version accepted in debug mode")
        << true << true << QStringList {"image"} << none << true << QStringList {} << running
        << QStringList {"fwUpdateStart", "fwUpdateCancel", "fwUpdateDone(-1)"} << false
        << "checkNeedFwUpdate 1\n";
    QTest::addRow("no file chosen")
        << false << false << QStringList {"cancel"} << none << false << QStringList {}
        << QStringList {"Firmware Update"} << QStringList {} << false << "selectFile exec:0 \n";
    QTest::addRow("cancelled from the progress dialog")
        << false << false << QStringList {"image"} << none << true << QStringList {} << running
        << QStringList {"fwUpdateStart", "fwUpdateCancel", "fwUpdateDone(-1)"} << false
        << "Cenceled \ncancelUpdate \n";
    // After a failed transfer, fwUpdating stays true when the user retries and then chooses
    // nothing, but is false after a cancel on the failure dialog.
    QTest::addRow("camera failure, try again, then no file")
        << false << false << QStringList {"image", "cancel"} << cameraFails << false
        << QStringList {"Transmission Failed=rightButton"}
        << (running + QStringList {"Transmission Failed"})
        << QStringList {"fwUpdateStart", "fwUpdateDone(-9)"} << true << "showUpdateFailDialog \n";
    QTest::addRow("camera failure, cancel")
        << false << false << QStringList {"image"} << cameraFails << false
        << QStringList {"Transmission Failed=leftButton"}
        << (running + QStringList {"Transmission Failed"})
        << QStringList {"fwUpdateStart", "fwUpdateDone(-9)"} << false << "updateEnd -9 \n";
    // An unplug as status 2 is reported ends the run with result 1 and no failure dialog.
    QTest::addRow("camera unplugged while polled")
        << false << false << QStringList {"image"}
        << CameraSetup([](UpdateBench &bench, UpdateFWbyUsbFunc &updater) {
               onStatus(updater, 2, [&bench] { bench.camera->unplug(); });
           })
        << false << QStringList {} << running << QStringList {"fwUpdateStart", "fwUpdateDone(1)"}
        << true << "default fail, disconnected \n";
    // An unplug after the bench clock's first sleep ends the run with -99 and leaves fwUpdating
    // false.
    QTest::addRow("camera gone while the channel is awaited")
        << false << false << QStringList {"image"}
        << CameraSetup([](UpdateBench &bench, UpdateFWbyUsbFunc &) {
               bench.clock.afterSleep(1, [&bench] { bench.camera->unplug(); });
           })
        << false << QStringList {} << running << QStringList {"fwUpdateStart", "fwUpdateDone(-99)"}
        << false << "device lost \n";
}

void tst_InfoTab::outcomes()
{
    QFETCH(bool, same);
    QFETCH(bool, debug);
    QFETCH(QStringList, choices);
    QFETCH(CameraSetup, setup);
    QFETCH(bool, cancelProgress);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, windows);
    QFETCH(QStringList, emitted);
    QFETCH(bool, fwUpdating);
    QFETCH(QString, line);

    AppConfig::instance().debug = debug;
    QStringList files;
    for (const QString &choice : choices)
        files << (choice == QLatin1String("image") ? (same ? m_same : m_newer) : QString());
    chooseFiles(files);
    // The row's hooks are installed before the click, so they are in place for the whole attempt.
    setup(*m_bench, updater());
    // A camera that reaches the go waits there rather than being polled on and on.
    gateAtGo();
    // The worker begins once the progress dialog is up, so the dialog is always met.
    const auto workerHeld = holdWorker();
    // Status 0 is held only in the rows that cancel, so the cancel lands while the camera is
    // polled; other rows open this gate at once.
    const auto polled = gateAtStatus(0);
    if (!cancelProgress)
        polled->open();
    for (const QString &entry : answers) {
        const QStringList parts = entry.split(QLatin1Char('='));
        answer(parts[0], parts[1] == QLatin1String("rightButton") ? "rightButton" : "leftButton");
    }
    m_driver->on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        // The progress ticks are stopped, and only then may the worker begin, so the dialog is
        // always up before the camera is touched.
        progressTimer()->stop();
        workerHeld->open();
        if (cancelProgress) {
            // Cancelled while the camera is polled.
            QTRY_VERIFY_WITH_TIMEOUT(polled->reached(), Bound);
            ModalDriver::click(dialog, "cancelButton");
            // Releases the updater held at status 0 and at the go, so the cancelled attempt can
            // run to its end.
            openGates();
        }
    });

    LogCapture log;
    QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
    // There is one chooser call per listed choice: each retry asks again, and the last, empty
    // choice stops asking.
    const int chooserCalls = static_cast<int>(files.size());
    // Waits until every expected call, signal and dialog has happened and no modal dialog remains,
    // so the checks below see the final state.
    QTRY_VERIFY_WITH_TIMEOUT(m_choices == chooserCalls && m_signals.size() == emitted.size()
            && m_driver->seen().size() == windows.size() && !QApplication::activeModalWidget(),
        Bound);

    QCOMPARE(m_driver->seen(), windows);
    QCOMPARE(m_signals, emitted);
    QCOMPARE(bool(AppConfig::instance().fwUpdating), fwUpdating);
    QCOMPARE(m_choices, chooserCalls);
    QVERIFY2(log.contains(line.toStdString()), qPrintable(line));
}

void tst_InfoTab::failedStatusesDoNotLiftTheProgress_data()
{
    QTest::addColumn<CameraSetup>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("cap"); // the bar's end, from the last good status
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("done");

    // The listing hook deletes the image at the listing numbered 1. The expected end is 25 = (1 +
    // 1) × 12.5, so the failed status 9 adds nothing.
    QTest::addRow("camera failure after status 1")
        << CameraSetup([](UpdateBench &bench, UpdateFWbyUsbFunc &) {
               // The image is gone when the camera asks for it.
               const fs::path image = fs::path(bench.folder.path().toStdString()) / "newer.bin";
               bench.volumes.setListingHook([image](int listing) {
                   if (listing == 1)
                       fs::remove(image);
               });
           })
        << 9 << 25 << QStringList {"Firmware Update", "CustomProgressDialog", "Transmission Failed"}
        << "fwUpdateDone(-9)";
    QTest::addRow("status unreadable after status 2")
        << CameraSetup([](UpdateBench &bench, UpdateFWbyUsbFunc &updater) {
               onStatus(updater, 2, [&bench] { bench.camera->unplug(); });
           })
        << 0xFFFF << 38 << QStringList {"Firmware Update", "CustomProgressDialog"}
        << "fwUpdateDone(1)";
}

void tst_InfoTab::failedStatusesDoNotLiftTheProgress()
{
    QFETCH(CameraSetup, setup);
    QFETCH(int, status);
    QFETCH(int, cap);
    QFETCH(QStringList, windows);
    QFETCH(QString, done);

    chooseFiles({m_newer});
    setup(*m_bench, updater());
    // Holds the updater at the failed status, so the bar is measured before the attempt ends.
    const auto atStatus = gateAtStatus(status);
    LogCapture log;
    int steady = -1;
    bool stillShown = false;
    m_driver->on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        QTimer *timer = progressTimer();
        timer->stop();
        // The status has reached the tab; its end is not here yet.
        const std::string reported = "updateStatus " + std::to_string(status) + "\n";
        QTRY_VERIFY_WITH_TIMEOUT(atStatus->reached() && log.contains(reported), Bound);
        auto *progress = qobject_cast<CustomProgressDialog *>(dialog);
        steady = tickUntilSteady(timer, progress);
        // Recorded to show the bar settled while the failed status was held, not because the
        // dialog had closed.
        stillShown = progress->isVisible();
        atStatus->open();
    });
    answer(QStringLiteral("Transmission Failed"), "leftButton");

    QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
    // The second row shows no failure dialog, hence at least the expected count and not an exact
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(m_signals.contains(done) && m_driver->seen().size() >= windows.size()
            && !QApplication::activeModalWidget(),
        Bound);

    QCOMPARE(steady, cap);
    QVERIFY(stillShown);
    QCOMPARE(m_driver->seen(), windows);
}

void tst_InfoTab::cancelBeforeTheWorkerBegins()
{
    chooseFiles({m_newer});
    gateAtGo();
    const auto workerHeld = holdWorker();
    LogCapture log;
    m_driver->on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        // The cancel arrives while the worker is still held, before it has done anything.
        ModalDriver::click(dialog, "cancelButton");
        // Until the attempt has ended, the button starts no other.
        QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
        workerHeld->open();
    });

    QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_signals.contains("fwUpdateDone(-1)"), Bound);

    QCOMPARE(m_signals, (QStringList {"fwUpdateStart", "fwUpdateCancel", "fwUpdateDone(-1)"}));
    QCOMPARE(m_driver->seen(), (QStringList {"Firmware Update", "CustomProgressDialog"}));
    QVERIFY(log.contains("fwUpdateBtnClicked: the last update has not ended yet\n"));
    // No storage-mode request and no drive root: the cancelled attempt never reached the camera.
    QVERIFY(m_bench->requests(StorageModeSelector).empty());
    QVERIFY(m_bench->storage().driveRoot().empty());
    QVERIFY(!AppConfig::instance().fwUpdating);
}

void tst_InfoTab::closingWhileTheCameraFlashes()
{
    chooseFiles({m_newer});
    const auto waitingForGo = gateAtGo();
    LogCapture log;
    // The camera flashes and stays on the bus; the wait for it to leave holds at its first
    // sleep until the tab closes the update.
    onStatus(updater(), 8, [this, &log] {
        // The bench clock's first sleep after status 8 blocks until the tab logs closeUpdate,
        // keeping the camera on the bus until then.
        m_bench->clock.afterSleep(1, [&log] { waitForLine(log, "closeUpdate \n"); });
    });
    m_driver->on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        QTimer *timer = progressTimer();
        timer->stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_signals.contains("fwUpdateWaitUpdate"), Bound);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("updateStatus 7\n"), Bound);
        tickUntilSteady(timer, qobject_cast<CustomProgressDialog *>(dialog));
    });
    answer(QStringLiteral("Start Firmware Update"), "rightButton");
    m_driver->on(QStringLiteral("BusyProgress"), [&](QWidget *dialog) {
        // From here on the storage keeps reporting status 8, so the camera seems to stay while it
        // flashes.
        m_bench->storage().holdStatus(8);
        waitingForGo->open();
        // The log line shows the wait for the camera to leave the bus has begun before the busy
        // window is closed.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("device still exist, sleep 500 \n"), Bound);
        // The program quits: its loops end and the window with its tabs goes.
        qobject_cast<BusyProgress *>(dialog)->close();
    });

    QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_driver->seen().contains("BusyProgress") && !QApplication::activeModalWidget(), Bound);
    // The tab is deleted while the wait still runs. The log lines below must all be there once the
    // tab has gone.
    delete m_tab;
    m_tab = nullptr;

    // The run ended before the tab was gone, without a word to the flashing camera.
    QVERIFY(log.contains("UpdateFWbyUsbFunc done: 0\n"));
    QVERIFY(log.contains("bCancel while flashing, camera left alone\n"));
    QVERIFY(log.contains("device still exist after 500 ms, stop waiting \n"));
    // A single storage-mode request for the whole run shows the close sent the camera nothing
    // more.
    QCOMPARE(m_bench->requests(StorageModeSelector).size(), size_t(1));
    // No fwUpdateDone is emitted: the tab closed before the attempt reported an end.
    QCOMPARE(m_signals, (QStringList {"fwUpdateStart", "fwUpdateWaitUpdate", "fwUpdateStarted"}));
}

void tst_InfoTab::attemptEndingUnderTheGoDialog()
{
    chooseFiles({m_newer});
    const auto waitingForGo = gateAtGo();
    LogCapture log;
    m_driver->on(QStringLiteral("CustomProgressDialog"), [&](QWidget *dialog) {
        QTimer *timer = progressTimer();
        timer->stop();
        QTRY_VERIFY_WITH_TIMEOUT(
            m_signals.contains("fwUpdateWaitUpdate") && log.contains("updateStatus 7\n"), Bound);
        tickUntilSteady(timer, qobject_cast<CustomProgressDialog *>(dialog));
    });
    bool closedUnderTheUser = false;
    m_driver->on(QStringLiteral("Start Firmware Update"), [&](QWidget *dialog) {
        // The camera is unplugged while the user reads.
        m_bench->camera->unplug();
        waitingForGo->open();
        // The attempt's end closes the go dialog; the test never clicks it.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), Bound);
        closedUnderTheUser = true;
    });

    QTest::mouseClick(button("fwUpdateButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_signals.contains("fwUpdateDone(1)") && !QApplication::activeModalWidget(), Bound);

    QVERIFY(closedUnderTheUser);
    QCOMPARE(m_signals, (QStringList {"fwUpdateStart", "fwUpdateWaitUpdate", "fwUpdateDone(1)"}));
    QCOMPARE(m_driver->seen(),
        (QStringList {"Firmware Update", "CustomProgressDialog", "Start Firmware Update"}));
    // The camera never received the update start, and the tab never logged it.
    QVERIFY(m_bench->requests(FwUpdateStartSelector).empty());
    QVERIFY(!log.contains("Start update \n"));
}

void tst_InfoTab::reset_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("cameraGoneAfter");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QStringList>("windows");

    // Only a confirmed reset sends a request. The success notice follows only while the reset
    // request is still pending when the tab refreshes.
    QTest::addRow("confirmed") << "rightButton" << false << 1
                               << QStringList {"Reset", "Reset succesfully"};
    QTest::addRow("cancelled") << "leftButton" << false << 0 << QStringList {"Reset"};
    QTest::addRow("confirmed, then the camera went away")
        << "rightButton" << true << 1 << QStringList {"Reset"};
}

void tst_InfoTab::reset()
{
    QFETCH(QString, pressed);
    QFETCH(bool, cameraGoneAfter);
    QFETCH(int, sent);
    QFETCH(QStringList, windows);

    answer(QStringLiteral("Reset"),
        pressed == QLatin1String("rightButton") ? "rightButton" : "leftButton");
    answer(QStringLiteral("Reset succesfully"), "rightButton");
    LogCapture log;
    QTest::mouseClick(button("resetButton"), Qt::LeftButton);
    QCOMPARE(int(m_bench->requests(ResetSelector).size()), sent);
    QCOMPARE(m_signals, sent ? QStringList {"resetAllSettings"} : QStringList {});
    QCOMPARE(log.contains("resetBtnClicked res:1\n"), sent == 1);

    // The main window waits for the camera's restart with the busy window, then refreshes.
    if (cameraGoneAfter)
        InfoTab::clearResetRequest();
    // Two refreshes, to check the success notice shows at most once. Showing it is what hides the
    // busy window; otherwise the busy window stays up.
    m_tab->busyProgress()->show();
    m_tab->refreshValues();
    m_tab->refreshValues();
    QCOMPARE(m_driver->seen(), windows);
    QCOMPARE(m_tab->busyProgress()->isVisible(), sent == 0 || cameraGoneAfter);
    m_tab->busyProgress()->close();
}

void tst_InfoTab::refreshShowsVersionAndHiddenSerialNumber()
{
    CameraSettingCache &cache = CameraSettingCache::instance();
    // Seven bytes, so the terminator is copied as well.
    std::memcpy(cache.fwVer, "1.00.4", 7);
    // A serial number that fills its field has no terminator.
    std::memset(cache.sn, 'S', sizeof cache.sn);
    m_host->show();
    QScrollBar *bar = m_tab->findChild<QScrollArea *>()->verticalScrollBar();
    // Scrolled away from the top so the check below shows that refreshValues moves it back to 0.
    bar->setMaximum(100);
    bar->setValue(40);

    LogCapture log;
    m_tab->refreshValues();
    auto label
        = [this](const char *name) { return m_tab->findChild<QLabel *>(QLatin1String(name)); };
    QCOMPARE(label("versionLabel")->text(), QStringLiteral("Ver.1.00.4"));
    QCOMPARE(label("toolVersionLabel")->text(), QStringLiteral("Ver.1.02.00"));
    // The label holds the full serial number yet stays hidden, while the version label is shown.
    QCOMPARE(label("SNLabel_content")->text(), QString(60, QLatin1Char('S')));
    QVERIFY(!label("SNLabel_content")->isVisibleTo(m_host.get()));
    QVERIFY(label("versionLabel")->isVisibleTo(m_host.get()));
    QCOMPARE(bar->value(), 0);
    QVERIFY(log.contains("setVersion: 1.00.4\nsetSN: " + std::string(60, 'S') + "\n"));
}

void tst_InfoTab::japaneseTexts()
{
    QTranslator translator;
    // TRANSLATION_FILE names the translation file for the build. The test stops if it cannot be
    // loaded or installed.
    QVERIFY(translator.load(QString::fromUtf8(TRANSLATION_FILE)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The translator is in place before this tab is built. m_host owns the tab, so cleanup deletes
    // it.
    auto *tab = new InfoTab(m_host.get(), QStringLiteral("ja_JP"));
    QString content;
    m_driver->on(QStringLiteral("ファームウェアアップデート"), [&](QWidget *dialog) {
        content = dialog->findChild<QLabel *>(QStringLiteral("contentLabel"))->text();
        // The left button declines, so no update starts, and the dialog's text has already been
        // read.
        ModalDriver::click(dialog, "leftButton");
    });
    QTest::mouseClick(
        tab->findChild<QPushButton *>(QStringLiteral("fwUpdateButton")), Qt::LeftButton);
    // Removed before the translator on the stack goes, so the following tests run untranslated.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(tab->findChild<QPushButton *>(QStringLiteral("fwUpdateButton"))->text(),
        QStringLiteral("FWアップデート"));
    QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("toolVersionLabel"))->text(),
        QStringLiteral("Ver.1.02.00"));
    QCOMPARE(content,
        QStringLiteral(
            "ファームウェアのアップデートには時間がかかり、\n デバイスは再起動します。\n "
            "アップデートしてもよろしいですか？"));
}

void tst_InfoTab::fwUpdateButtonFont_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("pointSize");

    // Only the full ja_JP locale gets 11 points, while ja_US keeps 12; the log line appears only
    // when the size was changed.
    QTest::addRow("Japanese") << "ja_JP" << 11;
    QTest::addRow("English") << "en_US" << 12;
    QTest::addRow("Japanese elsewhere") << "ja_US" << 12;
}

void tst_InfoTab::fwUpdateButtonFont()
{
    QFETCH(QString, locale);
    QFETCH(int, pointSize);

    LogCapture log;
    InfoTab tab(nullptr, locale);
    QCOMPARE(tab.findChild<QPushButton *>(QStringLiteral("fwUpdateButton"))->font().pointSize(),
        pointSize);
    QCOMPARE(tab.findChild<QPushButton *>(QStringLiteral("resetButton"))->font().pointSize(), 12);
    QCOMPARE(log.contains("fwUpdateButton pointSize : 12\n"), pointSize == 11);
}

void tst_InfoTab::notices_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("present");

    const QString tool = QStringLiteral("OPEN SOURCE SOFTWARE NOTICE (PC_TOOL)_LEGAL COMMENT.htm");
    const QString camera = QStringLiteral("OPEN SOURCE SOFTWARE NOTICE (Camera)_LEGAL COMMENT.htm");
    QTest::addRow("tool") << "toolLicenseButton"
                          << "Open Source Licenses (PC Tool)" << tool << true;
    QTest::addRow("camera") << "camLicenseButton"
                            << "Open Source Licenses (Camera)" << camera << true;
    QTest::addRow("camera notice missing") << "camLicenseButton"
                                           << "Open Source Licenses (Camera)" << camera << false;
}

void tst_InfoTab::notices()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, title);
    QFETCH(QString, file);
    QFETCH(bool, present);

    QTemporaryDir folder;
    if (present) {
        QFile notice(folder.filePath(file));
        QVERIFY(notice.open(QIODevice::WriteOnly));
        // The notice contains its own file name, so the viewer's text can be matched against it.
        notice.write("<p>Notice of " + file.toUtf8() + "</p>");
    }
    m_tab->setNoticeFolder(folder.path());

    LogCapture log;
    QTest::mouseClick(button(buttonName.toLatin1().constData()), Qt::LeftButton);
    auto *viewer = m_tab->findChild<PopupLicenseLayout *>();
    QVERIFY(viewer);
    // The viewer is a child of the tab's scroll area, not a separate window.
    QCOMPARE(viewer->parentWidget(), static_cast<QWidget *>(m_tab->findChild<QScrollArea *>()));
    // When the file is missing, the viewer is still built but stays hidden, and open failed is
    // logged.
    QCOMPARE(viewer->isVisible(), present);
    QCOMPARE(log.contains("open failed\n"), !present);
    QVERIFY(log.contains(buttonName.toStdString()
        + " released\nopen file: " + folder.filePath(file).toStdString() + " \n"));
    if (present) {
        QCOMPARE(viewer->title(), title);
        QVERIFY(viewer->browser()->toPlainText().contains(file));
        viewer->close();
    }
}

void tst_InfoTab::newNoticeViewerReplacesTheLastOne()
{
    QTemporaryDir folder;
    QFile notice(
        folder.filePath(QStringLiteral("OPEN SOURCE SOFTWARE NOTICE (PC_TOOL)_LEGAL COMMENT.htm")));
    QVERIFY(notice.open(QIODevice::WriteOnly));
    notice.write("<p>Notice</p>");
    notice.close();
    m_tab->setNoticeFolder(folder.path());

    QTest::mouseClick(button("toolLicenseButton"), Qt::LeftButton);
    QPointer<PopupLicenseLayout> first = m_tab->findChild<PopupLicenseLayout *>();
    QVERIFY(first && first->isVisible());
    QTest::mouseClick(button("toolLicenseButton"), Qt::LeftButton);
    // The first viewer was handed to deferred deletion, so pending deletes are flushed before
    // checking that it has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    const QList<PopupLicenseLayout *> viewers = m_tab->findChildren<PopupLicenseLayout *>();
    QCOMPARE(viewers.size(), 1);
    QVERIFY(viewers.first()->isVisible());
    viewers.first()->close();
}

void tst_InfoTab::layout_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<int>("titleRowHeight");

    // The widths follow the DPI: 310 × 168 / 96 = 542.5, which becomes 542.
    QTest::addRow("96 DPI") << 96u << 310 << 55;
    QTest::addRow("168 DPI") << 168u << 542 << 60;
}

void tst_InfoTab::layout()
{
    QFETCH(uint, dpi);
    QFETCH(int, tabWidth);
    QFETCH(int, titleRowHeight);

    ScopedDisplay display(dpi);
    // The main window colours everything below it with a sheet set before the tabs exist.
    QWidget window;
    window.setStyleSheet(QStringLiteral("background-color: rgb(34, 40, 48);"));
    LogCapture log;
    auto *tab = new InfoTab(&window, QStringLiteral("en_US"));
    window.show();
    // Waits until the window is exposed, so the layout has run before the sizes are read.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(tab->width(), tabWidth);
    QCOMPARE(
        tab->findChild<QWidget *>(QStringLiteral("verticalWidget_7"))->height(), titleRowHeight);
    QVERIFY(log.contains("InfoTab heightAddtion "));
    auto *area = tab->findChild<QScrollArea *>();
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The vertical bar is always shown, 5 px wide, and the horizontal bar is never shown.
    QCOMPARE(area->verticalScrollBar()->width(), 5);
    // These device-info widgets are built but kept hidden on this tab.
    for (const char *hidden : {"DeviceInfoWidget", "DeviceInfoWidget_2", "line_DeviceInfo"})
        QVERIFY(!tab->findChild<QWidget *>(QLatin1String(hidden))->isVisible());
}

QTEST_MAIN(tst_InfoTab)
#include "tst_infotab.moc"
