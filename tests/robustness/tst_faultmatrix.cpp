// The fault matrix over the whole program: the real window on the emulated camera, and every seam
// step of connecting, reopening the stream in another resolution or mode, setting a standard and a
// vendor control, resetting, each phase of a firmware update and the camera's return from
// flashing, each failing once, failing for good, or meeting the camera unplugged right there.
// After each row the window shows what a user expects, no thread is left behind, no dialog stays
// up, a reachable camera is out of mass-storage mode, nothing landed outside the camera's drive,
// and once the fault is gone the program is connected again by its own ticks. One window serves
// all rows, as one program meets all these faults in turn; a row that fails leaves a fresh window
// to the next.
#include "app/AppConfig.h"
#include "capture/dsv.h"
#include "mainwindow/SettingJobQueue.h"
#include "mainwindow/mainwindow.h"
#include "platform/CaptureStatus.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "platform/emulated/EmulatedVideo.h"
#include "tests/common/Gate.h"
#include "tests/common/LogCapture.h"
#include "tests/fwupdate/UpdateBench.h"
#include "tests/mainwindow/WindowBench.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/TopLevelWindows.h"
#include "tools/soak/ResourceSampler.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomSlider.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using CaptureStep = EmulatedCaptureStep;
using XuStep = EmulatedExtensionUnit::Step;
using ListingStep = EmulatedExtensionUnitBackend::ListingStep;
using VolumeStep = EmulatedVolumeBackend::Step;

enum class Fault { Once, Always, Unplug };
// What the user does that reaches the step.
enum class Phase { Connect, Reopen, ModeSwitch, SetStandard, SetVendor, Reset, Update, Flashed };
// What the window shows while the step keeps failing.
enum class WhileFailing { Disconnected, Connected };
// What else sets a step apart.
enum Trait : unsigned {
    // While the step keeps failing the tabs may show other values than the camera has: stand-ins
    // for values it could not read, or the user's choice it did not take.
    ValuesMayDiffer = 1u << 0,
    // While the step keeps failing the camera cannot be told anything (its channel is gone).
    UnreachableWhileFailing = 1u << 1,
    // Failing, the step leaves the update waiting for good, until the user cancels it.
    StallsUntilCancelled = 1u << 2,
    // A step the camera takes inside itself: it cannot meet an unplug.
    Internal = 1u << 3,
};

// The extension unit's selectors the rows aim at.
enum Selector : uint32_t {
    StorageModeSelector = 4,
    ResetSelector = 5,
    FwVersionSelector = 7,
    TransferResultSelector = 8,
    FwHashSelector = 9,
    UpdateStartSelector = 10,
    UpdateStatusSelector = 11,
    DistortionSelector = 12,
};

// One seam step, reached through its backend's faults.
struct Injector
{
    std::function<void(int32_t status, int times)> fail;
    std::function<void(std::function<void()>)> onNextCall;
    std::function<int()> calls;
};

template<typename Step> Injector injector(EmulatedFaults<Step> &faults, Step step)
{
    return {[&faults, step](int32_t status, int times) { faults.fail(step, status, times); },
        [&faults, step](std::function<void()> action) { faults.onNextCall(step, action); },
        [&faults, step] { return faults.calls(step); }};
}

// Runs action at the n-th call of the step from now (1: the next), before that call's own work.
void atCall(const Injector &step, int n, std::function<void()> action)
{
    if (n <= 1) {
        step.onNextCall(std::move(action));
        return;
    }
    step.onNextCall([step, n, action] { atCall(step, n - 1, action); });
}

struct Seam
{
    const char *name;
    Phase phase;
    std::function<Injector(EmulatedMachine &)> find;
    int32_t status;
    WhileFailing whileFailing;
    // Calls of the step the phase makes before the one that meets the fault.
    int skip = 0;
    unsigned traits = 0;
};

Injector capture(EmulatedMachine &machine, CaptureStep step)
{
    return injector(machine.captureBackend().faults(), step);
}

Injector unitStep(EmulatedMachine &machine, XuStep step)
{
    return injector(machine.camera()->extensionUnit().faults(), step);
}

Injector request(EmulatedMachine &machine, uint32_t selector)
{
    return injector(machine.camera()->extensionUnit().requestFaults(), selector);
}

Injector listing(EmulatedMachine &machine, ListingStep step)
{
    return injector(machine.extensionUnitBackend().faults(), step);
}

Injector drive(EmulatedMachine &machine, EmulatedMassStorage::Step step)
{
    return injector(machine.camera()->extensionUnit().massStorage().faults(), step);
}

Injector volumes(EmulatedMachine &machine, VolumeStep step)
{
    return injector(machine.volumeBackend().faults(), step);
}

// How long a user watches a progress window that does not move: ten minutes of the camera's
// one-second status polls, one to a tick of the program's timers.
constexpr int UserPatienceTicks = 600;
// How long another thread waits for a tick that may not come (the timers stopped).
constexpr std::chrono::milliseconds TickBound {200};

constexpr int32_t Failed = CaptureStatus::Fail;
constexpr int32_t Stalled = EmulatedExtensionUnit::StatusStalled;
constexpr auto Down = WhileFailing::Disconnected;
constexpr auto Up = WhileFailing::Connected;

// clang-format off
const std::vector<Seam> &seams()
{
    static const std::vector<Seam> all {
        // Connecting: the device listing, the open's graph, the format listing, the
        // extension-unit node lookup and the current-value reads.
        {"connect: device listing", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::OpenVideoInputCategory); }, Failed, Down},
        {"connect: next device", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::NextDevice); }, Failed, Down},
        {"connect: friendly name", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::FriendlyName); }, Failed, Down},
        {"connect: stream config", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::StreamConfig); }, Failed, Down},
        {"connect: format listing", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::Capability); }, Failed, Down},
        {"connect: set format", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::SetFormat); }, Failed, Down},
        {"connect: graph", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::CreateGraph); }, Failed, Down},
        {"connect: capture filter", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::AddCaptureFilter); }, Failed, Down},
        {"connect: grabber connection", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::ConnectGrabber); }, Failed, Down},
        {"connect: run", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::Run); }, Failed, Down},
        {"connect: start-up wait", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::WaitForCompletion); },
            CaptureStatus::Abort, Down},
        {"connect: extension-unit listing", Phase::Connect,
            [](EmulatedMachine &m) { return listing(m, ListingStep::Enumerate); }, Stalled, Down},
        {"connect: extension-unit topology", Phase::Connect,
            [](EmulatedMachine &m) { return unitStep(m, XuStep::OpenTopology); }, Stalled, Down},
        {"connect: extension-unit node", Phase::Connect,
            [](EmulatedMachine &m) { return unitStep(m, XuStep::CreateNodeInstance); }, Stalled, Down},
        {"connect: standard value read", Phase::Connect,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::GetProperty); }, Failed, Up, 0, ValuesMayDiffer},
        {"connect: vendor value read", Phase::Connect,
            [](EmulatedMachine &m) { return request(m, FwVersionSelector); }, Stalled, Up, 0, ValuesMayDiffer},
        // Opening the stream again in another resolution.
        {"reopen: set format", Phase::Reopen,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::SetFormat); }, Failed, Down},
        {"reopen: run", Phase::Reopen,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::Run); }, Failed, Down},
        {"reopen in the other mode: set format", Phase::ModeSwitch,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::SetFormat); }, Failed, Down},
        // Settings on their way to the camera.
        {"set: standard control", Phase::SetStandard,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::SetProperty); }, Failed, Up, 0, ValuesMayDiffer},
        {"set: vendor control", Phase::SetVendor,
            [](EmulatedMachine &m) { return request(m, DistortionSelector); }, Stalled, Up},
        // The reset command.
        {"reset: command", Phase::Reset,
            [](EmulatedMachine &m) { return request(m, ResetSelector); }, Stalled, Up},
        // The firmware update, phase by phase.
        {"update: drives before the switch", Phase::Update,
            [](EmulatedMachine &m) { return volumes(m, VolumeStep::LogicalDrives); }, 1, Up},
        {"update: switch to mass storage", Phase::Update,
            [](EmulatedMachine &m) { return request(m, StorageModeSelector); }, Stalled, Up},
        {"update: channel after the switch", Phase::Update,
            [](EmulatedMachine &m) { return listing(m, ListingStep::Enumerate); }, Stalled, Up, 0,
            UnreachableWhileFailing},
        {"update: finding the camera's drive", Phase::Update,
            [](EmulatedMachine &m) { return volumes(m, VolumeStep::LogicalDrives); }, 1, Up, 1,
            StallsUntilCancelled},
        {"update: the marker on the drive", Phase::Update,
            [](EmulatedMachine &m) { return drive(m, EmulatedMassStorage::Step::Marker); }, 1, Up, 0,
            StallsUntilCancelled | Internal},
        {"update: copying the image", Phase::Update,
            [](EmulatedMachine &m) { return drive(m, EmulatedMassStorage::Step::ImageSlot); }, 1, Up, 0,
            Internal},
        {"update: writing the image out", Phase::Update,
            [](EmulatedMachine &m) { return volumes(m, VolumeStep::SyncFile); }, 1, Up},
        {"update: transfer report", Phase::Update,
            [](EmulatedMachine &m) { return request(m, TransferResultSelector); }, Stalled, Up},
        {"update: digest", Phase::Update,
            [](EmulatedMachine &m) { return request(m, FwHashSelector); }, Stalled, Up},
        {"update: status poll", Phase::Update,
            [](EmulatedMachine &m) { return request(m, UpdateStatusSelector); }, Stalled, Up},
        {"update: the go", Phase::Update,
            [](EmulatedMachine &m) { return request(m, UpdateStartSelector); }, Stalled, Up},
        {"update: the camera back from flashing", Phase::Flashed,
            [](EmulatedMachine &m) { return capture(m, CaptureStep::OpenVideoInputCategory); }, Failed, Down},
    };
    return all;
}
// clang-format on

const char *faultName(Fault fault)
{
    switch (fault) {
    case Fault::Once:
        return "fails once";
    case Fault::Always:
        return "keeps failing";
    case Fault::Unplug:
        return "camera unplugged";
    }
    return "";
}

// The process's threads but Qt's pooled ones, once the global pool has finished its work.
long threadCount()
{
    QThreadPool::globalInstance()->waitForDone();
    return ResourceSampler::ownThreadCount();
}

QStringList openDialogs()
{
    QStringList open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(widget) && widget->isVisible())
            open << ModalDriver::keyOf(widget);
    }
    return open;
}

bool inside(const fs::path &file, const fs::path &root)
{
    const std::string text = file.lexically_normal().string();
    const std::string prefix = root.lexically_normal().string();
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class tst_FaultMatrix : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void matrix_data();
    void matrix();

private:
    // The shared window, connected and usable; a fresh one when there is none.
    WindowBench &bench();
    // The connect and preview timers' ticks, a connect interval apart, until the window is
    // usable again (at most ticks of them).
    bool reconnects(int ticks = 8);
    bool usable() const;
    // The camera's brightness and firmware version are what the tabs show.
    bool showsCameraValues() const;

    void act(Phase phase, ModalDriver &driver, const LogCapture &log);
    void chooseResolution();
    void runUpdate(ModalDriver &driver, const LogCapture &log);

    void tickProgram();
    // Any thread but the GUI thread: waits for the next tick of the program's timers, or a
    // short while when they do not run.
    void awaitTick();

    std::unique_ptr<WindowBench> m_bench;
    QTimer m_programTimers;
    std::shared_ptr<Gate> m_leftForStorage;
    int m_updateBegan = 0;
    bool m_gaveUp = false;
    std::mutex m_tickMutex;
    std::condition_variable m_ticked;
    int m_ticks = 0;
    std::unique_ptr<LogCapture> m_log;
    long m_threadsWithoutWindow = 0;
    QTemporaryDir m_imageFolder;
    QTemporaryDir m_otherStick;
    QString m_image;
    // Every root the camera's drive had while the rows ran, seen at each drive listing.
    std::mutex m_rootsMutex;
    std::set<fs::path> m_cameraRoots;
};

void tst_FaultMatrix::initTestCase()
{
    QVERIFY(m_imageFolder.isValid() && m_otherStick.isValid());
    // An image newer than the camera's 1.00.4.
    m_image = m_imageFolder.filePath(QStringLiteral("update.bin"));
    UpdateBench::writeImageFile(m_image.toStdString(), 1, 0, 5);
    m_programTimers.setInterval(1);
    connect(&m_programTimers, &QTimer::timeout, this, &tst_FaultMatrix::tickProgram);
    m_threadsWithoutWindow = threadCount();
}

void tst_FaultMatrix::cleanup()
{
    if (QTest::currentTestFailed()) {
        // The program's last lines say where the row went astray.
        const std::string text = m_log->text();
        qWarning("%s", text.substr(text.size() > 6000 ? text.size() - 6000 : 0).c_str());
        m_bench.reset();
    }
    m_log.reset();
}

void tst_FaultMatrix::cleanupTestCase()
{
    m_bench.reset();
    QCOMPARE(threadCount(), m_threadsWithoutWindow);
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

WindowBench &tst_FaultMatrix::bench()
{
    if (!m_bench) {
        LogCapture quiet;
        m_bench = std::make_unique<WindowBench>();
        WindowBench &b = *m_bench;
        // Another removable drive of the user's, there all along: nothing may land on it.
        b.machine.volumeBackend().addVolume(fs::path(m_otherStick.path().toStdString()) / "", true);
        b.machine.volumeBackend().setListingHook([this, &b](int) {
            const fs::path root = b.camera->extensionUnit().massStorage().driveRoot();
            std::lock_guard<std::mutex> lock(m_rootsMutex);
            if (!root.empty())
                m_cameraRoots.insert(root);
        });
        // The program's other threads wait on the clock no faster than its timers tick, as in
        // real time; otherwise the updater's status poll spins through hours at once.
        b.clock.afterEverySleep([this] {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                awaitTick();
        });
        b.start();
        b.infoTab()->setFileChooser([this](QWidget *) {
            return InfoTab::FileChoice {QDialog::Accepted, m_image};
        });
        b.connect();
    }
    return *m_bench;
}

bool tst_FaultMatrix::usable() const
{
    return !m_bench->overlayUp() && !m_bench->dimmed() && openDialogs().isEmpty()
        && !QApplication::activeModalWidget();
}

bool tst_FaultMatrix::reconnects(int ticks)
{
    // A tick first: a dialog closing takes the overlay away whether the camera is connected or
    // not, and only the connect tick tells.
    WindowBench &b = *m_bench;
    for (int tick = 0; tick < ticks; ++tick) {
        b.clock.advance(mainwindow::ConnectIntervalMs);
        b.connectTick();
        b.previewTick(0);
        if (usable())
            return SettingJobQueue::instance().waitUntilReady(WindowBench::Bound);
    }
    return false;
}

bool tst_FaultMatrix::showsCameraValues() const
{
    WindowBench &b = *m_bench;
    int32_t brightness = 0;
    int32_t flags = 0;
    b.camera->video().get(DSV_BRIGHTNESS, brightness, flags);
    const auto *slider
        = b.settingTab()->findChild<CustomSlider *>(QStringLiteral("brightnessSlider"));
    const std::array<uint8_t, EmulatedExtensionUnit::TextSize> version
        = b.camera->extensionUnit().state().fwVersion;
    const QString expected = QStringLiteral("Ver.")
        + QString::fromLatin1(reinterpret_cast<const char *>(version.data()),
            int(strnlen(reinterpret_cast<const char *>(version.data()), version.size())));
    const QString shown = b.infoTab()->findChild<QLabel *>(QStringLiteral("versionLabel"))->text();
    return slider->sliderPosition() == brightness && shown == expected;
}

void tst_FaultMatrix::chooseResolution()
{
    auto *list = m_bench->modeTab()->findChild<QComboBox *>(QStringLiteral("comboBox"));
    QVERIFY(list && list->count() > 1);
    const int index = list->currentIndex() == 0 ? 1 : 0;
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

void tst_FaultMatrix::act(Phase phase, ModalDriver &driver, const LogCapture &log)
{
    WindowBench &b = *m_bench;
    switch (phase) {
    case Phase::Connect:
        b.connectTick();
        break;
    case Phase::Reopen:
        chooseResolution();
        break;
    case Phase::ModeSwitch: {
        auto *switcher = b.modeTab()->findChild<QWidget *>(QStringLiteral("modeSwitcher"));
        const bool mjpg = ModeTab::currentMode() == ModeTab::MJPG;
        switcher->findChild<QPushButton *>(mjpg ? QStringLiteral("Mode1") : QStringLiteral("Mode2"))
            ->click();
        break;
    }
    case Phase::SetStandard: {
        auto *slider
            = b.settingTab()->findChild<CustomSlider *>(QStringLiteral("brightnessSlider"));
        slider->setSliderDown(true);
        slider->setSliderPosition(slider->sliderPosition() == 120 ? 130 : 120);
        slider->setSliderDown(false);
        QVERIFY(SettingJobQueue::instance().waitUntilIdle(WindowBench::Bound));
        break;
    }
    case Phase::SetVendor:
        QTest::mouseClick(b.widget("LCDSwitch"), Qt::LeftButton);
        QVERIFY(SettingJobQueue::instance().waitUntilIdle(WindowBench::Bound));
        break;
    case Phase::Reset:
        driver.on(QStringLiteral("Reset"),
            [](QWidget *dialog) { ModalDriver::click(dialog, "rightButton"); });
        // The program closes it once the camera has gone.
        driver.on(QStringLiteral("BusyProgress"), [](QWidget *) {});
        driver.on(QStringLiteral("Reset succesfully"),
            [](QWidget *dialog) { ModalDriver::click(dialog, "rightButton"); });
        m_programTimers.start();
        QTest::mouseClick(
            b.infoTab()->findChild<QPushButton *>(QStringLiteral("resetButton")), Qt::LeftButton);
        m_programTimers.stop();
        break;
    case Phase::Update:
        runUpdate(driver, log);
        break;
    case Phase::Flashed:
        // The camera restarts with its new firmware; the connect tick looks for it.
        b.clock.advance(EmulatedMassStorage::RebootMs);
        b.connectTick();
        break;
    }
}

void tst_FaultMatrix::runUpdate(ModalDriver &driver, const LogCapture &log)
{
    WindowBench &b = *m_bench;
    InfoTab *tab = b.infoTab();
    const auto click = [](const char *button) {
        return [button](QWidget *dialog) { ModalDriver::click(dialog, button); };
    };
    driver.on(QStringLiteral("Firmware Update"), click("rightButton"));
    driver.on(QStringLiteral("Start Firmware Update"), click("rightButton"));
    driver.on(QStringLiteral("Transmission Failed"), click("leftButton"));
    driver.on(QStringLiteral("Firmware Update Failed"), click("leftButton"));
    // The program closes these two as the update goes on.
    driver.on(QStringLiteral("CustomProgressDialog"), [](QWidget *) {});
    driver.on(QStringLiteral("BusyProgress"), [](QWidget *) {});

    // The updater gives the camera 5 s to re-enumerate, in which the program's preview tick
    // sees the camera leave and lets go of its channel. On the virtual clock that wait takes no
    // time, so the updater is held there until the preview has looked.
    m_updateBegan = m_ticks;
    m_leftForStorage = std::make_shared<Gate>();
    b.clock.afterSleep(1, [gate = m_leftForStorage] { gate->pass(); });
    const auto openGate = qScopeGuard([this] { m_leftForStorage->open(); });
    m_programTimers.start();
    QTest::mouseClick(
        tab->findChild<QPushButton *>(QStringLiteral("fwUpdateButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        log.contains("\n*******fwUpdateDone*******: "), int(WindowBench::Bound.count()));
    // A failure's dialog comes queued after the end; it is answered here.
    QCoreApplication::processEvents();
    m_programTimers.stop();
}

void tst_FaultMatrix::awaitTick()
{
    std::unique_lock<std::mutex> lock(m_tickMutex);
    const int seen = m_ticks;
    m_ticked.wait_for(lock, TickBound, [this, seen] { return m_ticks != seen; });
}

void tst_FaultMatrix::tickProgram()
{
    // The preview every tick, the connect timer every 30 (so the virtual clock moves on
    // with it), and the Info tab's progress tick whenever it runs. A timer of the test's own, so
    // that it goes on inside the dialogs' loops, as the program's timers do.
    WindowBench &b = *m_bench;
    b.previewTick(0);
    if (m_leftForStorage && m_leftForStorage->reached())
        m_leftForStorage->open();
    for (QTimer *timer : b.infoTab()->findChildren<QTimer *>()) {
        if (timer->isActive())
            QMetaObject::invokeMethod(timer, "timeout");
    }
    // A camera that waits for an image no drive took waits for good, and so does the progress
    // window: the user gives up and cancels.
    auto *progress = qobject_cast<CustomProgressDialog *>(QApplication::activeModalWidget());
    if (progress && m_ticks - m_updateBegan > UserPatienceTicks) {
        m_gaveUp = true;
        ModalDriver::click(progress, "cancelButton");
    }
    {
        std::lock_guard<std::mutex> lock(m_tickMutex);
        ++m_ticks;
    }
    m_ticked.notify_all();
    if (m_ticks % 30 == 0) {
        b.clock.advance(mainwindow::ConnectIntervalMs);
        b.connectTick();
    }
}

void tst_FaultMatrix::matrix_data()
{
    QTest::addColumn<int>("seam");
    QTest::addColumn<Fault>("fault");
    for (size_t i = 0; i < seams().size(); ++i) {
        for (Fault fault : {Fault::Once, Fault::Always, Fault::Unplug}) {
            if (fault == Fault::Unplug && (seams()[i].traits & Internal))
                continue;
            QTest::addRow("%s, %s", seams()[i].name, faultName(fault)) << int(i) << fault;
        }
    }
}

void tst_FaultMatrix::matrix()
{
    QFETCH(int, seam);
    QFETCH(Fault, fault);
    const Seam &row = seams()[size_t(seam)];

    WindowBench &b = bench();
    QVERIFY(usable());
    const long threads = threadCount();
    m_log = std::make_unique<LogCapture>();
    const LogCapture &log = *m_log;
    ModalDriver driver;
    if (row.phase == Phase::Connect) {
        // The camera was unplugged and is back: the next tick connects.
        b.camera->unplug();
        b.previewTick(0);
        QVERIFY(b.showsNotConnected());
        b.camera->plugIn();
    } else if (row.phase == Phase::Flashed) {
        // An update that went through: the camera is flashing and about to come back.
        runUpdate(driver, log);
        QVERIFY(log.contains("\n*******fwUpdateDone*******: 0\n"));
        QVERIFY(b.showsNotConnected());
    }

    const Injector step = row.find(b.machine);
    const int callsBefore = step.calls();
    const std::shared_ptr<EmulatedCamera> camera = b.camera;
    const int32_t status = row.status;
    std::function<void()> arm;
    switch (fault) {
    case Fault::Once:
        arm = [step, status] { step.fail(status, 1); };
        break;
    case Fault::Always:
        arm = [step, status] { step.fail(status, -1); };
        break;
    case Fault::Unplug:
        arm = [camera] { camera->unplug(); };
        break;
    }
    atCall(step, row.skip + 1, arm);

    m_gaveUp = false;
    act(row.phase, driver, log);
    // A drive that is not the camera's taken for it, a drive without the marker: the camera
    // waits for an image that never comes, and so does the progress window.
    QCOMPARE(m_gaveUp, (row.traits & StallsUntilCancelled) && fault != Fault::Unplug);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(step.calls() > callsBefore + row.skip, "the step was never reached");
    b.previewTick(0);

    // While the fault lasts, from the next connect tick on (a dialog that closed meanwhile took
    // the overlay with it), the window says the camera is not there, twice over.
    if (fault == Fault::Unplug || (fault == Fault::Always && row.whileFailing == Down)) {
        for (int tick = 0; tick < 2; ++tick) {
            b.clock.advance(mainwindow::ConnectIntervalMs);
            b.connectTick();
            b.previewTick(0);
            QVERIFY2(b.showsNotConnected(), "the camera is not there, yet the window is usable");
        }
    }
    // No dialog is left that the user cannot close; the camera is not left in mass storage.
    QVERIFY2(!QApplication::activeModalWidget(), qPrintable(openDialogs().join(", ")));
    const bool reachable = fault == Fault::Once
        || (fault == Fault::Always && !(row.traits & UnreachableWhileFailing));
    if (reachable)
        QVERIFY2(b.camera->extensionUnit().massStorage().driveRoot().empty(),
            "the camera was left in mass-storage mode");
    // A reset that failed is no success.
    if (row.phase == Phase::Reset && fault != Fault::Unplug)
        QVERIFY(!driver.seen().contains(QStringLiteral("Reset succesfully")));

    // The fault clears: the program is back by its own ticks. A camera that took the image
    // goes back to its old firmware, so that the next row's image is newer again.
    if (row.phase == Phase::Update || row.phase == Phase::Flashed) {
        EmulatedExtensionUnit::State state = b.camera->extensionUnit().state();
        state.fwVersion = {'1', '.', '0', '0', '.', '4'};
        b.camera->extensionUnit().setState(state);
    }
    b.machine.captureBackend().faults().clear();
    b.machine.extensionUnitBackend().faults().clear();
    b.camera->extensionUnit().faults().clear();
    b.camera->extensionUnit().requestFaults().clear();
    b.machine.volumeBackend().faults().clear();
    b.camera->extensionUnit().massStorage().faults().clear();
    // A camera the program could not reach stays a drive until the user replugs it.
    if (!reachable)
        b.camera->unplug();
    b.camera->plugIn();
    QVERIFY2(reconnects(), qPrintable("not usable again; dialogs: " + openDialogs().join(", ")));
    if (!((row.traits & ValuesMayDiffer) && fault == Fault::Always))
        QVERIFY(showsCameraValues());
    QVERIFY(b.camera->extensionUnit().massStorage().driveRoot().empty());
    // Threads that ended meanwhile (Qt's own among them) may make the count smaller.
    QVERIFY2(threadCount() <= threads, ResourceSampler::threadNames().c_str());

    // Nothing was written outside the camera's drive.
    QVERIFY(QDir(m_otherStick.path())
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    QCOMPARE(QDir(m_imageFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({"update.bin"}));
    std::lock_guard<std::mutex> lock(m_rootsMutex);
    for (const fs::path &file : b.machine.volumeBackend().syncedFiles()) {
        bool onCamera = false;
        for (const fs::path &root : m_cameraRoots)
            onCamera = onCamera || inside(file, root);
        QVERIFY2(onCamera, file.c_str());
    }
}

QTEST_MAIN(tst_FaultMatrix)
#include "tst_faultmatrix.moc"
