// The main window's shell on the emulated machine: its slots, its form, the disabled start, the
// side column with its debug-only button, hiding the panel, choosing tabs, a change of the
// screen's DPI, the timers, the default frame size, the tab signals that become jobs, and the
// window states as dialogs drive them.
#include "app/AppConfig.h"
#include "mainwindow/ControlId.h"
#include "mainwindow/SettingJobQueue.h"
#include "mainwindow/mainwindow.h"
#include "tests/common/LogCapture.h"
#include "tests/mainwindow/WindowBench.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomImageLabel.h"
#include "ui/widgets/TabButton.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QMetaMethod>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Emitter = std::function<void(SettingTab &)>;

// Whether the button shows the picture of the icon file.
bool showsIcon(const QAbstractButton *button, const QString &file)
{
    // Both icons are rendered at the same 60x60 size and compared as images, so the check passes
    // only when the button's icon and the file give pixel-identical pictures at that size.
    const QSize size(60, 60);
    return button->icon().pixmap(size).toImage() == QIcon(file).pixmap(size).toImage();
}

// Builds the resource path of a tab button's icon: tabIcon("mode", true) gives
// ":/icons/tab_icon_mode_h.png" and tabIcon("mode", false) gives ":/icons/tab_icon_mode.png".
QString tabIcon(const char *name, bool selected)
{
    return QStringLiteral(":/icons/tab_icon_%1%2.png")
        .arg(QLatin1String(name), selected ? QStringLiteral("_h") : QString());
}

} // namespace

// Registering both types lets QTest::addColumn and QFETCH carry them as row data in
// tabSignalsBecomeJobs.
Q_DECLARE_METATYPE(Emitter)
Q_DECLARE_METATYPE(std::vector<SettingJob>)

class tst_MainwindowShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and every data row, checking that no top-level window
    // outlives it.
    void cleanup();

    void slotsInTheirOrder();
    void formTree();
    void startsDisabled();
    void timers();
    void sideColumn_data();
    void sideColumn();
    void hideButtonTwice();
    void tabSelected_data();
    void tabSelected();
    void dpiChangeRescales();
    void defaultFrameSize_data();
    void defaultFrameSize();
    // Runs before tabSignalsBecomeJobs because Qt Test calls the slots in the order they are
    // declared, so it never meets the shared window.
    void dialogClosingWhileDisconnectedLiftsTheOverlay();
    // Last: its rows share one window, which goes in cleanupTestCase.
    void tabSignalsBecomeJobs_data();
    void tabSignalsBecomeJobs();
    void cleanupTestCase();

private:
    // Shared by cleanup and cleanupTestCase; records a failure naming each top-level window that
    // is still open.
    void checkNothingLeaked();

    // Null except while tabSignalsBecomeJobs' rows run. When it is set, cleanup skips the leak
    // check, since that window stays open across rows on purpose.
    std::unique_ptr<WindowBench> m_sharedBench;
};

// Leaves the check out while the shared window exists, because TopLevelWindows::remaining would
// report it after every row.
void tst_MainwindowShell::cleanup()
{
    if (!m_sharedBench)
        checkNothingLeaked();
}

// The shared window is destroyed first, so the final leak check covers whatever it left behind.
void tst_MainwindowShell::cleanupTestCase()
{
    m_sharedBench.reset();
    checkNothingLeaked();
}

// QVERIFY2 joins the names with ", " into the failure message, so a failing run shows which
// windows leaked.
void tst_MainwindowShell::checkNothingLeaked()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

// Looks only at the methods mainwindow declares itself, from methodOffset on, so QWidget's
// inherited slots are left out. Every method there must be a slot, and adding, removing, renaming
// or reordering any slot changes the list and fails the comparison.
void tst_MainwindowShell::slotsInTheirOrder()
{
    const QMetaObject &meta = mainwindow::staticMetaObject;
    QStringList slotList;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        slotList << QString::fromLatin1(method.methodSignature());
    }
    QCOMPARE(slotList,
        QStringList({"hiddenBtnClicked()", "tabSelected(int)", "updateImage()", "connectCamera()",
            "controlEptzSlider(int)", "controlPan(int)", "controlTilt(int)", "controlExpMode(bool)",
            "controlGain(int)", "controlExpValue(int)", "controlWBMode(bool)",
            "controlWBValue(int)", "controlBrightness(int)", "controlContrast(int)",
            "controlHue(int)", "controlSaturation(int)", "controlSharpness(int)",
            "controlGamma(int)", "controlBCMode(bool)", "controlAntiFlickerMode(int)",
            "channgeMode(int)", "channgeResolution(RESOLUTION_LIST)", "resetSettings()"}));
}

// Checks the form as built: object names, fixed sizes, parents and the left-to-right order of the
// side column, the tab widget and the preview.
void tst_MainwindowShell::formTree()
{
    WindowBench bench;
    LogCapture quiet;
    mainwindow &window = bench.start();

    QCOMPARE(window.objectName(), QStringLiteral("mainwindowClass"));
    QCOMPARE(window.minimumSize(), QSize(1280, 650));
    QCOMPARE(window.size(), QSize(1280, 650));
    QCOMPARE(window.windowTitle(), QStringLiteral("KORA-ZT51MV Setting Software"));
    QVERIFY(!window.windowIcon().isNull());

    QWidget *central = bench.widget("centralWidget");
    QCOMPARE(window.centralWidget(), central);
    QCOMPARE(central->minimumSize(), QSize(1280, 650));
    QWidget *content = bench.widget("horizontalWidget");
    // The class name is compared as a string, so a subclass of DarkEffectLayout would fail.
    QCOMPARE(content->metaObject()->className(), "DarkEffectLayout");
    QCOMPARE(content->parentWidget(), central);
    QCOMPARE(bench.overlay()->parentWidget(), central);

    // Side column, tabs, preview: left to right in the content.
    QWidget *side = bench.widget("verticalWidget");
    auto *tabs = bench.widget<QTabWidget>("tabWidget");
    auto *preview = bench.widget<QGroupBox>("verticalGroupBox");
    QCOMPARE(side->parentWidget(), content);
    QCOMPARE(tabs->parentWidget(), content);
    QCOMPARE(preview->parentWidget(), content);
    // QRect::right is the last pixel column, so strict "<" means the areas do not overlap and are
    // in this order.
    QVERIFY(side->geometry().right() < tabs->geometry().left());
    QVERIFY(tabs->geometry().right() < preview->geometry().left());
    QCOMPARE(side->maximumWidth(), 60);

    auto *hide = bench.widget<QPushButton>("hideBtn");
    QVERIFY(hide->isCheckable());
    QCOMPARE(hide->size(), QSize(60, 60));
    QVERIFY(showsIcon(hide, QStringLiteral(":/icons/arrow_back.png")));
    // Starts from the hide button's bottom, so the first visible tab button must sit directly
    // under it. top == previous bottom + 1 means no gap, because QRect::bottom is top + height -
    // 1.
    int previousBottom = hide->geometry().bottom();
    for (const char *name : {"settingBtn", "modeBtn", "infoBtn"}) {
        auto *button = bench.widget<TabButton>(name);
        QVERIFY2(button, name);
        QCOMPARE(button->parentWidget(), side);
        QCOMPARE(button->size(), QSize(60, 60));
        QCOMPARE(button->minimumSize(), button->maximumSize());
        QVERIFY(button->isCheckable());
        // At the start only the Settings button is checked.
        QCOMPARE(button->isChecked(), QByteArray(name) == "settingBtn");
        // In the debug-off start the Mode button is hidden and takes no room.
        if (!button->isVisible())
            continue;
        QCOMPARE(button->geometry().top(), previousBottom + 1);
        previousBottom = button->geometry().bottom();
    }

    QCOMPARE(tabs->tabPosition(), QTabWidget::West);
    QVERIFY(tabs->documentMode());
    QVERIFY(!tabs->tabsClosable());
    QVERIFY(tabs->tabBar()->isHidden());
    QCOMPARE(tabs->count(), 3);
    QVERIFY(qobject_cast<SettingTab *>(tabs->widget(0)));
    QVERIFY(qobject_cast<ModeTab *>(tabs->widget(1)));
    QVERIFY(qobject_cast<InfoTab *>(tabs->widget(2)));
    for (int page = 0; page < 3; ++page)
        QVERIFY(tabs->tabText(page).isEmpty());
    QCOMPARE(tabs->width(), 310);
    QCOMPARE(tabs->minimumWidth(), tabs->maximumWidth());

    // The preview area takes what the side column and the tabs leave of the window.
    QCOMPARE(preview->minimumSize(), QSize(1280 - 310 - 60, 650));
    // The stream label must be the only thing in cell (0, 0) of the preview's grid, centred, and
    // still show the form's placeholder text.
    auto *label = bench.streamLabel();
    auto *grid = qobject_cast<QGridLayout *>(preview->layout());
    QVERIFY(grid);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), label);
    QCOMPARE(grid->itemAtPosition(0, 0)->alignment(), Qt::AlignCenter);
    QCOMPARE(label->text(), QStringLiteral("streamLabel"));
}

// Checks a fresh window with no connection yet: the overlay covers the whole central widget and
// the Settings page is current.
void tst_MainwindowShell::startsDisabled()
{
    WindowBench bench;
    LogCapture log;
    bench.start();

    QVERIFY(bench.showsNotConnected());
    QVERIFY(ProtectLayout::overlayShown());
    QCOMPARE(bench.overlay()->size(), bench.widget("centralWidget")->size());
    QVERIFY(bench.widget<TabButton>("settingBtn")->isChecked());
    QCOMPARE(bench.widget<QTabWidget>("tabWidget")->currentIndex(), 0);

    const std::string text = log.text();
    const size_t title = text.find("MassStorage VID: ");
    const size_t disabled = text.find("disableWindow \n");
    const size_t scale = text.find("getScaleSize 1.000000\n");
    // std::string::find returns npos, the largest size_t, when a line is absent. A missing title
    // or disable line breaks the strict ordering, and a missing scale line fails the last test, so
    // all three lines must appear, in this order.
    QVERIFY2(title < disabled && disabled < scale && scale != std::string::npos, text.c_str());
    // Nothing is tried before the first tick of the connect timer.
    QVERIFY(!log.contains("connectStart"));
    // At 1 DPI scale nothing has been rescaled yet; appliedScale is read with load().
    QCOMPARE(AppConfig::instance().appliedScale.load(), 1.0);
}

// Builds the window directly, with no bench, so its constructor's own timer setup is what gets
// checked. The window is local and is gone before cleanup's leak check.
void tst_MainwindowShell::timers()
{
    // A window left to run on its own: both timers are going.
    LogCapture quiet;
    mainwindow window(nullptr, QStringLiteral("en_US"));
    const auto *preview = window.findChild<QTimer *>(QStringLiteral("previewTimer"));
    const auto *connect = window.findChild<QTimer *>(QStringLiteral("connectTimer"));
    QVERIFY(preview && connect);
    QVERIFY(preview->isActive());
    QVERIFY(connect->isActive());
    // 33 ms gives about 30 preview ticks a second; a connection is tried every 2000 ms.
    QCOMPARE(preview->interval(), 33);
    QCOMPARE(connect->interval(), 2000);
    QVERIFY(!preview->isSingleShot());
    QVERIFY(!connect->isSingleShot());
}

void tst_MainwindowShell::sideColumn_data()
{
    QTest::addColumn<bool>("debug");
    QTest::addRow("debug off") << false;
    QTest::addRow("debug on") << true;
}

void tst_MainwindowShell::sideColumn()
{
    QFETCH(bool, debug);

    WindowBench bench;
    // Set before start, so the window is built with this debug flag.
    AppConfig::instance().debug = debug;
    LogCapture quiet;
    bench.start();

    auto *setting = bench.widget<TabButton>("settingBtn");
    auto *mode = bench.widget<TabButton>("modeBtn");
    auto *info = bench.widget<TabButton>("infoBtn");
    QVERIFY(bench.widget("hideBtn")->isVisible());
    QVERIFY(setting->isVisible());
    QVERIFY(info->isVisible());
    QCOMPARE(mode->isVisible(), debug);
    // With the Mode button shown, it stands between the other two.
    if (debug) {
        QVERIFY(setting->y() < mode->y());
        QVERIFY(mode->y() < info->y());
    } else {
        // With the Mode button hidden, Info sits exactly one 60-pixel button below Settings, with
        // no gap.
        QCOMPARE(info->y(), setting->y() + 60);
    }

    auto *group = bench.window().findChild<QButtonGroup *>();
    QVERIFY(group);
    QVERIFY(group->exclusive());
    // These ids are the ones tabSelected_data presses; 7 in that table is deliberately not among
    // them.
    QCOMPARE(group->id(setting), 2);
    QCOMPARE(group->id(mode), 3);
    QCOMPARE(group->id(info), 4);

    // At the start only Settings shows its selected "_h" icon.
    QVERIFY(showsIcon(setting, tabIcon("setting", true)));
    QVERIFY(showsIcon(mode, tabIcon("mode", false)));
    QVERIFY(showsIcon(info, tabIcon("info", false)));
}

// Two clicks must hide and then restore the tab panel, swap the arrow icon each time and log each
// state exactly once, hiding first.
void tst_MainwindowShell::hideButtonTwice()
{
    WindowBench bench;
    LogCapture log;
    bench.start();
    auto *hide = bench.widget<QPushButton>("hideBtn");
    auto *tabs = bench.widget("tabWidget");
    auto *preview = bench.widget("verticalGroupBox");
    const int previewWidth = preview->width();

    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(!tabs->isVisible());
    QVERIFY(showsIcon(hide, QStringLiteral(":/icons/arrow_right.png")));
    // QTRY polls because the preview widens only after the layout handles the hide.
    QTRY_VERIFY(preview->width() > previewWidth);

    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(tabs->isVisible());
    QVERIFY(showsIcon(hide, QStringLiteral(":/icons/arrow_back.png")));
    QTRY_COMPARE(preview->width(), previewWidth);

    QCOMPARE(log.count("hiddenBtnClicked 1\n"), 1);
    QCOMPARE(log.count("hiddenBtnClicked 0\n"), 1);
    QVERIFY(log.text().find("hiddenBtnClicked 1\n") < log.text().find("hiddenBtnClicked 0\n"));
}

// atRest lists the buttons that must go back to their unselected icons. The chosen button keeps
// its "_h" icon, and with id 7 no icon changes.
void tst_MainwindowShell::tabSelected_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("panelHidden");
    QTest::addColumn<int>("page"); // -1: the page stays
    QTest::addColumn<QStringList>("atRest");

    // Id 3 is the Mode button: page 1 becomes current, and Settings and Info go back to rest.
    QTest::addRow("Mode") << 3 << false << 1 << QStringList {"setting", "info"};
    QTest::addRow("Info") << 4 << false << 2 << QStringList {"setting", "mode"};
    QTest::addRow("Settings, from Info") << 2 << false << 0 << QStringList {"mode", "info"};
    QTest::addRow("another id") << 7 << false << -1 << QStringList {};
    // Choosing a tab does not bring a hidden panel back.
    QTest::addRow("Info, panel hidden") << 4 << true << 2 << QStringList {"setting", "mode"};
}

void tst_MainwindowShell::tabSelected()
{
    QFETCH(int, id);
    QFETCH(bool, panelHidden);
    QFETCH(int, page);
    QFETCH(QStringList, atRest);

    WindowBench bench;
    // Debug on, so the Mode button is shown and can take a mouse press in the Mode row.
    AppConfig::instance().debug = true;
    LogCapture log;
    mainwindow &window = bench.start();
    auto *tabs = bench.widget<QTabWidget>("tabWidget");
    // Every button shows its selected icon first, and the Info page is current.
    for (const char *name : {"settingBtn", "modeBtn", "infoBtn"})
        bench.widget<TabButton>(name)->select();
    tabs->setCurrentIndex(2);
    if (panelHidden)
        window.hiddenBtnClicked();

    // Ids 2 to 4 belong to the button group and are pressed with the mouse. Any other id calls the
    // slot directly, since no button has it.
    if (id >= 2 && id <= 4) {
        // As the user does it: the group reports the pressed button.
        auto *group = window.findChild<QButtonGroup *>();
        QTest::mousePress(group->button(id), Qt::LeftButton);
        QTest::mouseRelease(group->button(id), Qt::LeftButton);
    } else {
        window.tabSelected(id);
    }

    // The second number is 1 while the panel is shown and 0 when it is hidden, e.g. "tabSelected
    // 4, 0\n" for Info with the panel hidden.
    QVERIFY(log.contains(
        QStringLiteral("tabSelected %1, %2\n").arg(id).arg(panelHidden ? 0 : 1).toStdString()));
    // For id 7 the page set up before the press, Info at index 2, must still be current.
    QCOMPARE(tabs->currentIndex(), page == -1 ? 2 : page);
    QCOMPARE(tabs->isVisible(), !panelHidden);
    const struct
    {
        const char *button;
        const char *icon;
    } buttons[] = {{"settingBtn", "setting"}, {"modeBtn", "mode"}, {"infoBtn", "info"}};
    for (const auto &button : buttons) {
        // A button listed in atRest must show its plain icon; any other button its "_h" icon.
        const bool rests = atRest.contains(QLatin1String(button.icon));
        QVERIFY2(showsIcon(bench.widget<TabButton>(button.button), tabIcon(button.icon, !rests)),
            button.button);
    }
}

// Starts at 96 DPI. Moving to 144 gives scale 144 / 96 = 1.5, so the 310-pixel tab widget becomes
// 465.
void tst_MainwindowShell::dpiChangeRescales()
{
    WindowBench bench(96);
    LogCapture log;
    mainwindow &window = bench.start();
    auto *tabs = bench.widget<QTabWidget>("tabWidget");
    const int settingWidth = bench.settingTab()->width();
    // Enlarged first, so the check that the window returns to its minimum size after the DPI
    // change shows something.
    window.resize(1500, 800);
    QCOMPARE(tabs->width(), 310);

    bench.display.setDpi(144, 144);
    // The fake display's DPI is changed first; the signal is then emitted by hand, as a real
    // screen would emit it.
    Q_EMIT QGuiApplication::primaryScreen()->logicalDotsPerInchChanged(144.0);

    QVERIFY(log.contains("logicalDotsPerInchChanged: 144.000000\n"));
    QCOMPARE(window.size(), window.minimumSize());
    QCOMPARE(tabs->width(), 465);
    // The Settings tab's width is compared after truncating width * 1.5 to int.
    QCOMPARE(bench.settingTab()->width(), int(settingWidth * 1.5));
    QCOMPARE(bench.modeTab()->width(), 465);
    QCOMPARE(bench.infoTab()->width(), 465);
    const std::string text = log.text();
    QVERIFY(text.find("SettingTab heightAddtion ") < text.find("ModeTab heightAddtion "));
    QVERIFY(text.find("ModeTab heightAddtion ") < text.find("InfoTab heightAddtion "));
    QCOMPARE(AppConfig::instance().appliedScale.load(), 1.5);

    // Widths are taken relative to the scale last applied: going back gives the form's widths.
    bench.display.setDpi(96, 96);
    Q_EMIT QGuiApplication::primaryScreen()->logicalDotsPerInchChanged(96.0);
    // Rescaling by 1.0 / 1.5 from the applied 1.5 gives 465 / 1.5 = 310, the form's width.
    QCOMPARE(tabs->width(), 310);
    QCOMPARE(bench.settingTab()->width(), settingWidth);
    QCOMPARE(AppConfig::instance().appliedScale.load(), 1.0);
}

void tst_MainwindowShell::defaultFrameSize_data()
{
    QTest::addColumn<int>("defaultWidth");
    QTest::addColumn<int>("defaultHeight");
    QTest::addColumn<QSize>("frame");

    // Only a row with both defaults non-zero overrides 1920x1080; a lone width or height is
    // ignored.
    QTest::addRow("none") << 0 << 0 << QSize(1920, 1080);
    QTest::addRow("width only") << 1280 << 0 << QSize(1920, 1080);
    QTest::addRow("height only") << 0 << 720 << QSize(1920, 1080);
    QTest::addRow("both") << 1280 << 720 << QSize(1280, 720);
}

void tst_MainwindowShell::defaultFrameSize()
{
    QFETCH(int, defaultWidth);
    QFETCH(int, defaultHeight);
    QFETCH(QSize, frame);

    WindowBench bench;
    AppConfig::instance().defaultWidth = defaultWidth;
    AppConfig::instance().defaultHeight = defaultHeight;
    // The camera is away: the open fails, and the holder takes the default size all the same.
    bench.camera->unplug();
    LogCapture quiet;
    mainwindow &window = bench.start();
    bench.connectTick();

    // The holder takes the chosen size even though the open failed, as the camera is unplugged.
    QCOMPARE(QSize(window.frameHolder().width(), window.frameHolder().height()), frame);
    QCOMPARE(window.frameHolder().bytesPerPixel(), 4);
    // Byte size is width * height * 4 bytes per pixel, e.g. 1280 * 720 * 4 = 3686400 for the
    // "both" row.
    QCOMPARE(window.frameHolder().byteSize(), frame.width() * frame.height() * 4);
}

// Each row carries a function that emits one SettingTab signal, the line that slot must log, and
// the jobs it must queue in order.
void tst_MainwindowShell::tabSignalsBecomeJobs_data()
{
    QTest::addColumn<Emitter>("sender");
    QTest::addColumn<QString>("line");
    QTest::addColumn<std::vector<SettingJob>>("jobs");

    using C = ControlId;
    using S = SettingTab;
    // Qt signals are member functions, so calling one through the pointer to member emits it with
    // the given value.
    const auto slider = [](void (S::*signal)(int), int value) {
        return Emitter([signal, value](S &tab) { (tab.*signal)(value); });
    };
    const auto toggle = [](void (S::*signal)(bool), bool on) {
        return Emitter([signal, on](S &tab) { (tab.*signal)(on); });
    };
    // Ordinary rows queue a job with force 0; the forced signals' rows pass 1.
    const auto job = [](C id, int value, uint8_t force = 0) {
        return std::vector<SettingJob> {SettingJob {id, value, force}};
    };

    QTest::addRow("zoom") << slider(&S::eptzSliderChange, 150) << "controlEptzSlider 150 \n"
                          << job(C::EPTZ_ZOOM, 150);
    QTest::addRow("pan") << slider(&S::panClicked, -3) << "controlPan -3 \n" << job(C::DSV_PAN, -3);
    QTest::addRow("tilt") << slider(&S::tiltClicked, 4) << "controlTilt 4 \n"
                          << job(C::DSV_TILT, 4);
    QTest::addRow("exposure automatic") << toggle(&S::expModeChange, true) << "controlExpMode 1 \n"
                                        << job(C::EXP_SWITCH, 1);
    QTest::addRow("exposure manual") << toggle(&S::expModeChange, false) << "controlExpMode 0 \n"
                                     << job(C::EXP_SWITCH, 0);
    QTest::addRow("gain") << slider(&S::gainSliderChange, 40) << "controlGain 40 \n"
                          << job(C::EXP_GAIN, 40);
    QTest::addRow("exposure time") << slider(&S::expSliderChange, -6) << "controlExpValue -6 \n"
                                   << job(C::EXP_TIME, -6);
    QTest::addRow("white balance automatic") << toggle(&S::wbModeChange,
        true) << "controlWBMode 1 \n" << job(C::WB_SWITCH, 1);
    QTest::addRow("white balance") << slider(&S::wbSliderChange, 5000) << "controlWBValue 5000 \n"
                                   << job(C::WB_VALUE, 5000);
    QTest::addRow("brightness") << slider(&S::brightnessSliderChange, 120)
                                << "controlBrightness 120 \n"
                                << job(C::ADJ_BRIGHTNESS, 120);
    QTest::addRow("contrast") << slider(&S::contrastSliderChange, 30) << "controlContrast 30 \n"
                              << job(C::ADJ_CONTRAST, 30);
    QTest::addRow("hue") << slider(&S::hueSliderChange, -20) << "controlHue -20 \n"
                         << job(C::ADJ_HUE, -20);
    QTest::addRow("saturation") << slider(&S::saturationSliderChange, 64)
                                << "controlSaturation 64 \n"
                                << job(C::ADJ_SATURATION, 64);
    QTest::addRow("sharpness") << slider(&S::sharpnessSliderChange, 3) << "controlSharpness 3 \n"
                               << job(C::ADJ_SHAPNESS, 3);
    QTest::addRow("gamma") << slider(&S::gammaSliderChange, 22) << "controlGamma 22 \n"
                           << job(C::ADJ_GAMMA, 22);
    QTest::addRow("backlight") << toggle(&S::BCModeChange, true) << "controlBCMode 1 \n"
                               << job(C::ADJ_BACKLIGHT, 1);
    QTest::addRow("anti-flicker") << slider(&S::antiFlickerModeChange, 1)
                                  << "controlAntiFlickerMode 1 \n"
                                  << job(C::ADJ_ANTIFLICKER, 1);

    QTest::addRow("forced zoom") << slider(&S::forceZoom, 150) << "forceZoom: 150 \n"
                                 << job(C::EPTZ_ZOOM, 150, 1);
    // One forced signal gives two jobs, pan first and then tilt, and the comparison below checks
    // that order.
    QTest::addRow("forced pan and tilt")
        << Emitter([](S &tab) { Q_EMIT tab.forcePanTilt(-3, 4); })
        << "forcePanTilt pan: -3, tilt: 4 \n"
        << std::vector<SettingJob> {{C::DSV_PAN, -3, 1}, {C::DSV_TILT, 4, 1}};
    QTest::addRow("forced gain") << slider(&S::forceGain, 40) << "forceGain: 40 \n"
                                 << job(C::EXP_GAIN, 40, 1);
    QTest::addRow("forced exposure time") << slider(&S::forceExp, -6) << "forceExp: -6 \n"
                                          << job(C::EXP_TIME, -6, 1);
    QTest::addRow("forced white balance") << slider(&S::forceWb, 5000) << "forceWb: 5000 \n"
                                          << job(C::WB_VALUE, 5000, 1);
    QTest::addRow("forced brightness")
        << slider(&S::forceBrightnessm, 120) << "forceBrightnessm: 120 \n"
        << job(C::ADJ_BRIGHTNESS, 120, 1);
    QTest::addRow("forced contrast") << slider(&S::forceContrast, 30) << "forceContrast: 30 \n"
                                     << job(C::ADJ_CONTRAST, 30, 1);
    QTest::addRow("forced hue") << slider(&S::forceHue, -20) << "forceHue: -20 \n"
                                << job(C::ADJ_HUE, -20, 1);
    QTest::addRow("forced saturation") << slider(&S::forceSaturation,
        64) << "forceSaturation: 64 \n" << job(C::ADJ_SATURATION, 64, 1);
    QTest::addRow("forced sharpness") << slider(&S::forceSharpness, 3) << "forceSharpness: 3 \n"
                                      << job(C::ADJ_SHAPNESS, 3, 1);
    QTest::addRow("forced gamma") << slider(&S::forceGamma, 22) << "forceGamma: 22 \n"
                                  << job(C::ADJ_GAMMA, 22, 1);
}

void tst_MainwindowShell::tabSignalsBecomeJobs()
{
    QFETCH(Emitter, sender);
    QFETCH(QString, line);
    QFETCH(std::vector<SettingJob>, jobs);

    // One window for every row: building one is what costs, and no row changes it.
    if (!m_sharedBench) {
        // The window's construction logs go to this capture, so the row's own capture holds only
        // what the signal triggers.
        LogCapture quiet;
        m_sharedBench = std::make_unique<WindowBench>();
        m_sharedBench->start();
    }
    LogCapture log;
    // No camera is connected, so no worker takes the jobs: they wait in the queue.
    SettingJobQueue &queue = SettingJobQueue::instance();
    // Called before the signal and again at the end, so queuedJobs holds only this row's jobs, as
    // the exact size comparison needs.
    queue.deleteCamera();

    sender(*m_sharedBench->settingTab());

    // On failure the whole captured log is printed, showing what the slot wrote instead.
    QVERIFY2(log.contains(line.toStdString()), log.text().c_str());
    const std::vector<SettingJob> queued = queue.queuedJobs();
    QCOMPARE(queued.size(), jobs.size());
    // Compared field by field in queue order, so both the value and the force flag of each job
    // must match.
    for (size_t i = 0; i < jobs.size(); ++i) {
        QCOMPARE(queued[i].controlId, jobs[i].controlId);
        QCOMPARE(queued[i].value, jobs[i].value);
        QCOMPARE(queued[i].force, jobs[i].force);
    }
    queue.deleteCamera();
}

// Shows that a dialog closing while no camera is connected still lifts the overlay, until the next
// connect tick puts it back.
void tst_MainwindowShell::dialogClosingWhileDisconnectedLiftsTheOverlay()
{
    WindowBench bench;
    bench.camera->unplug();
    LogCapture log;
    bench.start();
    QVERIFY(bench.showsNotConnected());

    // A notice shown while no camera is connected; closing it lifts the overlay, as the window
    // states do not look at the connection.
    auto *dialog = new GeneralDialog;
    // Closing the dialog frees it, so it is not left among the top-level windows for cleanup to
    // report.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init(
        QStringLiteral("Title"), QStringLiteral("Content"), QString(), QStringLiteral("OK"));
    dialog->show();
    // A shown dialog raises the overlay without its text and dims the content, logged as
    // "disableWindowWithoutText".
    QVERIFY(bench.overlayUp());
    QVERIFY(bench.dimmed());
    QVERIFY(log.contains("disableWindowWithoutText \n"));

    dialog->close();
    QVERIFY(!bench.overlayUp());
    QVERIFY(!bench.dimmed());
    QVERIFY(log.contains("enableWindow \n"));

    // The next connection attempt fails and puts it back, with its text.
    bench.connectTick();
    // The failed open logs its line, and the overlay comes back with its not-connected text.
    QVERIFY(log.contains("\n*******open camera failed*******\n"));
    QVERIFY(bench.showsNotConnected());
}

// Expands to the main function, which creates the application object and runs every slot of
// tst_MainwindowShell.
QTEST_MAIN(tst_MainwindowShell)
#include "tst_mainwindowshell.moc"
