// The main window's construction in its fixed order, its side column and DPI handling, the
// connection controller and the turning of tab signals into camera jobs.
#include "mainwindow/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/ControlId.h"
#include "mainwindow/CurrentValueReader.h"
#include "mainwindow/JpegDecoder.h"
#include "mainwindow/SettingJobQueue.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/style/ApplicationFont.h"
#include "ui/style/DisplayScale.h"
#include "ui/style/StyleSheets.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/tabs/SettingTab.h"
#include "uvcxu/UVCXUCommand.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTranslator>

#include <cstring>
#include <string>

namespace {

// The side column's button ids.
enum TabButtonId : int { SettingButton = 2, ModeButton = 3, InfoButton = 4 };

// An extension-unit node may show up a little after the stream: it is looked for this often,
// this far apart, before the connection is given up.
constexpr int ExtensionUnitRetries = 20;
// Twenty retries 500 ms apart add up to at most 10 seconds of sleeping inside streamResult before
// the connection is given up.
constexpr uint32_t ExtensionUnitRetryMs = 500;

// The picture is shown at least this many lines high.
constexpr int PreviewLines = 1080;

// A damaged frame's header can make a picture of one line and tens of thousands of columns,
// which the decoder's bound lets pass; grown to the preview's lines it would take hundreds of
// megabytes. Such a picture is not shown.
bool tooWideToGrow(const QSize &picture)
{
    // A picture with no height, or one already at least 1080 lines high, is never enlarged, so it
    // is never refused here.
    if (picture.height() <= 0 || picture.height() >= PreviewLines)
        return false;
    // Computed in long long so that width times 1080 cannot overflow int. For example, 30000×1
    // grows to 32,400,000 columns, and times 1080 that is far above 7680×4320 = 33,177,600, so it
    // is refused. 1280×720 grows to 1920 columns, giving 2,073,600 pixels, so it is shown.
    const long long grownWidth
        = static_cast<long long>(picture.width()) * PreviewLines / picture.height();
    return grownWidth * PreviewLines > JpegDecoder::MaxPixels;
}

// strnlen caps the read at size, so a field that fills its whole array with no terminator yields
// all size characters and nothing beyond the array.
std::string fieldText(const char *field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Builds a resource path from name and suffix. For example, "setting" with "_h" gives
// ":/icons/tab_icon_setting_h.png".
QIcon tabIcon(const char *name, const char *suffix = "")
{
    return QIcon(QStringLiteral(":/icons/tab_icon_%1%2.png")
                     .arg(QLatin1String(name), QLatin1String(suffix)));
}

// The "_h" icon serves as both the second and the third icon state.
void setTabIcons(TabButton *button, const char *name)
{
    const QIcon selected = tabIcon(name, "_h");
    button->setIcons(tabIcon(name), selected, selected);
}

// An exact string match. Any other format takes the raw-frame path in updateImage.
bool isMjpg(const RESOLUTION_LIST &mode)
{
    return mode.format == "MJPG";
}

} // namespace

mainwindow::mainwindow(QWidget *parent, const QString &localeName)
    : QMainWindow(parent)
    , ui(new Ui::mainwindowClass)
    , m_tabButtons(new QButtonGroup(this))
    , m_previewTimer(this)
    , m_connectTimer(this)
    , m_streamCallback(this)
{
    // Must come first, because every step below uses the widgets it creates.
    ui->setupUi(this);
    Log::printf("AP_VERSION %s \n", AP_VERSION);

    // The profile is read before the config is filled, since the device name written into
    // AppConfig comes from it.
    m_profile = getModelProfileData();
    logModelProfile();

    // The translator is installed before any tr() call below and before the tabs are built, so
    // their texts come out translated.
    chooseLanguageAndFont(localeName);

    AppConfig &config = AppConfig::instance();
    config.setDeviceName(fieldText(m_profile.deviceName, sizeof m_profile.deviceName).c_str());

    setWindowIcon(QIcon(QStringLiteral(":/appicon/ic_logo.png")));
    setWindowTitle(tr("KORA-ZT51MV Setting Software"));
    applyStyle();

    // Only the screen that is primary now is followed.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::logicalDotsPerInchChanged, this,
            &mainwindow::onLogicalDotsPerInchChanged);

    // The overlay must exist before disableWindow runs at the end of construction, because that
    // call shows it.
    m_overlay = new ProtectLayout(ui->centralWidget);
    m_overlay->setText(tr("Camera is Not Connected"));

    // The tabs must exist before connectTabs, which connects to them, and before the timers start,
    // since their slots lead to tab refreshes.
    createTabs(localeName);
    connectTabs();
    setUpSideColumn();
    startCameraObjects();

    // Starting disabled sets m_needConnect, so the first connect-timer tick opens the stream.
    disableWindow();

    const double ratio = DisplayScale();
    Log::printf("getScaleSize %f\n", ratio);
    // The preview area takes what the side column and the tabs leave of the window's width.
    ui->verticalGroupBox->setMinimumSize(
        ui->centralWidget->width() - ui->tabWidget->width() - ui->verticalWidget->width(),
        ui->centralWidget->height());
    ui->verticalGroupBox->showMinimized();

    // Applied last so that it reaches every widget created above.
    ApplicationFont::applyToAllWidgets();
}

mainwindow::~mainwindow()
{
    // Teardown order: the callback is cleared first, and the settings worker is joined before
    // releaseStream frees the camera that worker uses. The extension unit is switched off after
    // that.
    m_stream.setCallback(nullptr);
    SettingJobQueue::instance().deleteCamera();
    releaseStream();
    UVCXUCommand::instance().setEnableCommand(false);
    delete ui;
}

void mainwindow::logModelProfile() const
{
    const ModelProfileRecord &p = m_profile;
    Log::stream() << "Manufacture : " << fieldText(p.manufacturer, sizeof p.manufacturer)
                  << ", Product : " << fieldText(p.product, sizeof p.product)
                  << ", DeviceName : " << fieldText(p.deviceName, sizeof p.deviceName) << "\n";
    Log::stream() << "UVC VID: " << p.uvcVid << ", PID : " << p.uvcPid << "\n";
    Log::stream() << "UAC VID: " << p.uacVid << ", PID : " << p.uacPid << "\n";
    Log::stream() << "MassStorage VID: " << p.massStorageVid << ", PID : " << p.massStoragePid
                  << "\n";
}

void mainwindow::chooseLanguageAndFont(const QString &locale)
{
    Log::stream() << "locale: " << locale.toStdString() << "\n";
    // When choose returns false, no translator is loaded and the texts stay as written in the
    // source.
    if (!ApplicationFont::choose(locale))
        return;

    // Parented to the window, so it is deleted along with it.
    m_translator = new QTranslator(this);
    const bool loaded = m_translator->load(
        QCoreApplication::applicationDirPath() + QStringLiteral("/languages/mx47k32_ja.qm"));
    Log::stream() << "load mx47k32_ja.qm: " << (loaded ? 1 : 0) << "\n";
    const bool installed = QCoreApplication::installTranslator(m_translator);
    Log::stream() << "loinstallTranslatorale: " << (installed ? 1 : 0) << "\n";
    // setupUi ran before the translator was installed, so the designer texts are set again here.
    ui->retranslateUi(this);
}

void mainwindow::applyStyle()
{
    // Each area's sheet names its own object, so that it does not reach the tabs and dialogs
    // inside it.
    const auto own = [](QWidget *widget, const char *sheet) {
        widget->setAttribute(Qt::WA_StyledBackground);
        widget->setStyleSheet(
            QStringLiteral("#%1 { %2 }").arg(widget->objectName(), QLatin1String(sheet)));
    };
    own(ui->centralWidget, StyleSheets::windowBackground);
    own(ui->verticalWidget, StyleSheets::sideColumn);
    ui->verticalGroupBox->setStyleSheet(
        QStringLiteral("#verticalGroupBox { %1 border: none; margin: 0px; }")
            .arg(QLatin1String(StyleSheets::previewArea)));
    // The tabs' own rows carry the panel colour; what they leave free is the side column's.
    ui->tabWidget->setStyleSheet(
        QStringLiteral("QWidget { %1 }\n%2")
            .arg(QLatin1String(StyleSheets::sideColumn), QLatin1String(StyleSheets::tabWidget)));
    // The other three buttons are TabButton, so they are cast to give the initializer list a
    // single element type.
    for (QPushButton *button : {ui->hideBtn, static_cast<QPushButton *>(ui->settingBtn),
             static_cast<QPushButton *>(ui->modeBtn), static_cast<QPushButton *>(ui->infoBtn)})
        button->setStyleSheet(StyleSheets::sideTabButton);
}

void mainwindow::createTabs(const QString &localeName)
{
    AppConfig &config = AppConfig::instance();
    QTabWidget *tabs = ui->tabWidget;
    tabs->setTabPosition(QTabWidget::West);
    // The fixed width comes from the designer width and the current display scale. appliedScale
    // below records which scale the tabs were built at.
    tabs->setFixedWidth(relativeWidth(tabs->width(), DisplayScale()));
    // The tab bar is hidden; pages are chosen through the side-column buttons in tabSelected.
    tabs->tabBar()->hide();

    m_settingTab = new SettingTab(tabs);
    m_modeTab = new ModeTab(tabs);
    m_infoTab = new InfoTab(tabs, localeName);
    // The insertion order fixes the indices 0, 1 and 2 that tabSelected and selectSettingTab
    // depend on.
    tabs->addTab(m_settingTab, QString());
    tabs->addTab(m_modeTab, QString());
    tabs->addTab(m_infoTab, QString());

    config.appliedScale = DisplayScale();
}

void mainwindow::connectTabs()
{
    SettingTab *s = m_settingTab;
    connect(s, &SettingTab::eptzSliderChange, this, &mainwindow::controlEptzSlider);
    connect(s, &SettingTab::panClicked, this, &mainwindow::controlPan);
    connect(s, &SettingTab::tiltClicked, this, &mainwindow::controlTilt);
    connect(s, &SettingTab::expModeChange, this, &mainwindow::controlExpMode);
    connect(s, &SettingTab::gainSliderChange, this, &mainwindow::controlGain);
    connect(s, &SettingTab::expSliderChange, this, &mainwindow::controlExpValue);
    connect(s, &SettingTab::wbModeChange, this, &mainwindow::controlWBMode);
    connect(s, &SettingTab::wbSliderChange, this, &mainwindow::controlWBValue);
    connect(s, &SettingTab::brightnessSliderChange, this, &mainwindow::controlBrightness);
    connect(s, &SettingTab::contrastSliderChange, this, &mainwindow::controlContrast);
    connect(s, &SettingTab::hueSliderChange, this, &mainwindow::controlHue);
    connect(s, &SettingTab::saturationSliderChange, this, &mainwindow::controlSaturation);
    connect(s, &SettingTab::sharpnessSliderChange, this, &mainwindow::controlSharpness);
    connect(s, &SettingTab::gammaSliderChange, this, &mainwindow::controlGamma);
    connect(s, &SettingTab::BCModeChange, this, &mainwindow::controlBCMode);
    connect(s, &SettingTab::antiFlickerModeChange, this, &mainwindow::controlAntiFlickerMode);
    connect(m_modeTab, &ModeTab::onModeChanged, this, &mainwindow::channgeMode);
    connect(m_modeTab, &ModeTab::onResolutionChanged, this, &mainwindow::channgeResolution);
    connect(m_infoTab, &InfoTab::resetAllSettings, this, &mainwindow::resetSettings);

    // A released slider or pad sends its value again, marked forced.
    const auto forced = [](const char *name, ControlId id) {
        return [name, id](int value) {
            Log::printf("%s: %d \n", name, value);
            SettingJobQueue::instance().addJob(id, value, 1);
        };
    };
    connect(s, &SettingTab::forceZoom, this, forced("forceZoom", ControlId::EPTZ_ZOOM));
    // Pan and tilt go in as two forced jobs, pan first. setUVCStandard still skips either one when
    // it equals its cached value.
    connect(s, &SettingTab::forcePanTilt, this, [](int pan, int tilt) {
        Log::printf("forcePanTilt pan: %d, tilt: %d \n", pan, tilt);
        SettingJobQueue &queue = SettingJobQueue::instance();
        queue.addJob(ControlId::DSV_PAN, pan, 1);
        queue.addJob(ControlId::DSV_TILT, tilt, 1);
    });
    connect(s, &SettingTab::forceGain, this, forced("forceGain", ControlId::EXP_GAIN));
    connect(s, &SettingTab::forceExp, this, forced("forceExp", ControlId::EXP_TIME));
    connect(s, &SettingTab::forceWb, this, forced("forceWb", ControlId::WB_VALUE));
    connect(s, &SettingTab::forceBrightnessm, this,
        forced("forceBrightnessm", ControlId::ADJ_BRIGHTNESS));
    connect(s, &SettingTab::forceContrast, this, forced("forceContrast", ControlId::ADJ_CONTRAST));
    connect(s, &SettingTab::forceHue, this, forced("forceHue", ControlId::ADJ_HUE));
    connect(s, &SettingTab::forceSaturation, this,
        forced("forceSaturation", ControlId::ADJ_SATURATION));
    connect(
        s, &SettingTab::forceSharpness, this, forced("forceSharpness", ControlId::ADJ_SHAPNESS));
    connect(s, &SettingTab::forceGamma, this, forced("forceGamma", ControlId::ADJ_GAMMA));

    connect(m_infoTab, &InfoTab::fwUpdateStart, this, &mainwindow::fwUpdateStart);
    connect(m_infoTab, &InfoTab::fwUpdateStarted, this, &mainwindow::fwUpdateStarted);
    connect(m_infoTab, &InfoTab::fwUpdateDone, this, &mainwindow::fwUpdateDone);
    connect(m_infoTab, &InfoTab::fwUpdateCancel, this, &mainwindow::fwUpdateCancel);
    connect(m_infoTab, &InfoTab::fwUpdateWaitUpdate, this, &mainwindow::fwUpdateWaitUpdate);
}

void mainwindow::setUpSideColumn()
{
    ui->hideBtn->setIcon(QIcon(QStringLiteral(":/icons/arrow_back.png")));
    setTabIcons(ui->settingBtn, "setting");
    setTabIcons(ui->modeBtn, "mode");
    setTabIcons(ui->infoBtn, "info");

    // These ids must match the cases handled in tabSelected.
    m_tabButtons->addButton(ui->settingBtn, SettingButton);
    m_tabButtons->addButton(ui->modeBtn, ModeButton);
    m_tabButtons->addButton(ui->infoBtn, InfoButton);
    m_tabButtons->setExclusive(true);

    // When the mode button is hidden, the Mode tab still exists at index 1; it just cannot be
    // reached from the side column.
    if (!AppConfig::instance().debug)
        ui->modeBtn->hide();

    connect(ui->hideBtn, &QPushButton::released, this, &mainwindow::hiddenBtnClicked);
    // idPressed is Qt 5.15's name for the group's buttonPressed(int).
    connect(m_tabButtons, &QButtonGroup::idPressed, this, &mainwindow::tabSelected);
}

void mainwindow::startCameraObjects()
{
    // The callback is installed before the connect timer starts, since the first tick may open the
    // stream.
    m_stream.setCallback(&m_streamCallback);

    m_previewTimer.setObjectName(QStringLiteral("previewTimer"));
    connect(&m_previewTimer, &QTimer::timeout, this, &mainwindow::updateImage);
    m_previewTimer.start(PreviewIntervalMs);

    m_connectTimer.setObjectName(QStringLiteral("connectTimer"));
    connect(&m_connectTimer, &QTimer::timeout, this, &mainwindow::connectCamera);
    m_connectTimer.start(ConnectIntervalMs);
}

void mainwindow::hiddenBtnClicked()
{
    Log::printf("hiddenBtnClicked %d\n", m_panelShown ? 1 : 0);
    // m_panelShown mirrors whether the tab widget is visible; each release flips both the
    // visibility and the arrow icon.
    if (m_panelShown) {
        ui->tabWidget->hide();
        ui->hideBtn->setIcon(QIcon(QStringLiteral(":/icons/arrow_right.png")));
        m_panelShown = false;
    } else {
        ui->tabWidget->show();
        ui->hideBtn->setIcon(QIcon(QStringLiteral(":/icons/arrow_back.png")));
        m_panelShown = true;
    }
}

void mainwindow::tabSelected(int id)
{
    Log::printf("tabSelected %d, %d\n", id, m_panelShown ? 1 : 0);
    // The pressed button shows its selected icon by itself.
    switch (id) {
    case SettingButton:
        ui->tabWidget->setCurrentIndex(0);
        ui->modeBtn->deselect();
        ui->infoBtn->deselect();
        break;
    case ModeButton:
        ui->tabWidget->setCurrentIndex(1);
        ui->settingBtn->deselect();
        ui->infoBtn->deselect();
        break;
    case InfoButton:
        ui->tabWidget->setCurrentIndex(2);
        ui->settingBtn->deselect();
        ui->modeBtn->deselect();
        break;
    default:
        break;
    }
}

void mainwindow::onLogicalDotsPerInchChanged(qreal dpi)
{
    Log::printf("logicalDotsPerInchChanged: %f\n", dpi);
    resize(minimumSize());
    const double ratio = DisplayScale();
    ui->tabWidget->setFixedWidth(relativeWidth(ui->tabWidget->width(), ratio));
    m_settingTab->rescale();
    m_modeTab->rescale();
    m_infoTab->rescale();
    // Recorded only after every tab has rescaled.
    AppConfig::instance().appliedScale = ratio;
}

// Window states.

void mainwindow::selectSettingTab()
{
    // tabSelected runs only on a press, so a selection made in code has to set the page and
    // deselect the other buttons itself.
    ui->settingBtn->select();
    ui->tabWidget->setCurrentIndex(0);
    ui->modeBtn->deselect();
    ui->infoBtn->deselect();
}

void mainwindow::showDisconnected()
{
    // Of an overlay already up, showOver only follows the size, and a dialog may have put it up
    // without its text.
    m_overlay->showOver(ui->centralWidget);
    m_overlay->showText();
    selectSettingTab();
    // Each call installs a new effect. QWidget deletes any effect it already had, so repeated
    // calls do not pile up.
    ui->horizontalWidget->setGraphicsEffect(new DarkenEffect);
}

void mainwindow::disableWindow()
{
    Log::printf("disableWindow \n");
    // m_valuesLoaded false makes the next successful connection read the camera values again, and
    // m_needConnect true makes connectCamera open the stream.
    m_valuesLoaded = false;
    m_needConnect = true;
    showDisconnected();
}

void mainwindow::disableWindowWithoutText()
{
    Log::printf("disableWindowWithoutText \n");
    // Leaves m_needConnect and m_valuesLoaded as they were; only the overlay and the dimming
    // change.
    m_overlay->showOverWithoutText(ui->centralWidget);
    ui->horizontalWidget->setGraphicsEffect(new DarkenEffect);
}

void mainwindow::enableWindow()
{
    Log::printf("enableWindow \n");
    m_overlay->hideOverlay();
    ui->horizontalWidget->setGraphicsEffect(nullptr);
}

void mainwindow::closeAllDialogs()
{
    Log::printf("closeAllDialogs \n");
    // Closing one dialog may delete another.
    QList<QPointer<QDialog>> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            dialogs << dialog;
    }
    for (const QPointer<QDialog> &dialog : dialogs) {
        if (!dialog || !dialog->isVisible())
            continue;
        dialog->close();
        // This clears an effect set on the main window itself, once per dialog closed; the dimming
        // of horizontalWidget is left in place.
        setGraphicsEffect(nullptr);
    }
}

// The connection controller.

void mainwindow::setDefaultFrameSize()
{
    const AppConfig &config = AppConfig::instance();
    const int width = config.defaultWidth;
    const int height = config.defaultHeight;
    // Falls back to 1920×1080 when either configured dimension is 0. The third argument is 4, the
    // same value every setSize call here passes.
    if (width != 0 && height != 0)
        m_frameHolder.setSize(width, height, 4);
    else
        m_frameHolder.setSize(1920, 1080, 4);
}

void mainwindow::releaseStream()
{
    m_stream.release();
    m_frameHolder.dropFrame();
}

void mainwindow::connectCamera()
{
    // Only a disabled window reopens the stream, and a stream that is already open is left alone.
    if (m_needConnect) {
        Log::printf("\n******connectStart*****\n");
        ui->streamLabel->clear();
        if (!m_stream.isOpen()) {
            Log::printf("\n-----open RGB-----\n");
            // The window was disabled, so the tabs are about to show the MJPG default: the
            // stream opens in MJPG too, whatever mode the last connection had chosen.
            m_stream.resetModeType();
            m_stream.openAsRgbStream();
            setDefaultFrameSize();
        }
    }

    // While a firmware update is awaited, each tick checks for the device. Once it has gone,
    // dialogs are closed and the disconnected overlay with its text comes back.
    if (m_fwWaitUpdate) {
        Log::printf("\n******fwUpdating*****:%d \n", m_fwWaitUpdate ? 1 : 0);
        const bool exists = UVCXUCommand::checkUVCDeviceExist();
        Log::printf("checkUVCDeviceExist: %d \n", exists ? 1 : 0);
        if (!exists) {
            m_fwWaitUpdate = false;
            closeAllDialogs();
            Log::printf("disableWindow \n");
            showDisconnected();
        }
    }

    // After a reset request, the same polling waits for the device to disappear before it ends the
    // busy dialog and clears the request.
    if (m_waitResetConnection) {
        Log::printf("\n******waitResetConnection*****:%d \n", m_waitResetConnection ? 1 : 0);
        const bool exists = UVCXUCommand::checkUVCDeviceExist();
        Log::printf("checkUVCDeviceExist: %d \n", exists ? 1 : 0);
        if (!exists) {
            m_waitResetConnection = false;
            closeAllDialogs();
            // Closing the busy window took the overlay and the dimming away with it.
            showDisconnected();
            InfoTab::clearResetRequest();
        }
    }
}

void mainwindow::streamResult(int result)
{
    Log::printf("streamResult:%d \n", result);
    // A negative result means the stream did not open.
    if (result < 0) {
        Log::printf("\n*******open camera failed*******\n");
        // An open that failed after its control part leaves the slot taken: released here, or
        // the stream would count as open and no later tick would try again.
        if (m_stream.isOpen())
            releaseStream();
        disableWindow();
        return;
    }

    UVCXUCommand &xu = UVCXUCommand::instance();
    xu.setEnableCommand(true);
    bool found = xu.haveDevice();
    // Each retry switches the extension unit off, sleeps and switches it on again. This blocks the
    // calling thread for up to 10 seconds, and the log counts retries from 0 to 19.
    for (int retries = 0; !found && retries < ExtensionUnitRetries; ++retries) {
        Log::printf("setEnableCommand streamResult S\n");
        xu.setEnableCommand(false);
        Log::printf("setEnableCommand streamResult E\n");
        Platform::clock().sleep(ExtensionUnitRetryMs);
        Log::printf("\n*******No device, check again with count: %d *******\n", retries);
        xu.setEnableCommand(true);
        found = xu.haveDevice();
    }

    SettingJobQueue &queue = SettingJobQueue::instance();
    // Torn down in the same order as a lost device: extension unit off, worker joined, then the
    // stream released.
    if (!found) {
        Log::printf("\n*******out of 20 times, end flow*******\n");
        Log::printf("setEnableCommand streamResult out of 20 times\n");
        xu.setEnableCommand(false);
        Log::printf("deleteCamera streamResult\n");
        queue.deleteCamera();
        releaseStream();
        ui->streamLabel->clear();
        disableWindow();
    } else {
        // The worker starts on the stream's camera and discards any jobs queued before it began.
        queue.setCamera(m_stream.getCamera());
        m_needConnect = false;
        // Values are read and the window enabled only once per disabled period. A reopen after a
        // mode switch keeps the tabs' current values.
        if (!m_valuesLoaded) {
            m_valuesLoaded = true;
            getDefaultValue();
            enableWindow();
        }
        m_switchingStream = false;
    }
    // Cleared on every successful result, found or not.
    m_waitResetConnection = false;
}

void mainwindow::getDefaultValue()
{
    // With no open stream nothing is read, and the tabs keep what they show.
    if (!m_stream.isOpen())
        return;
    CurrentValueReader::read(m_stream);

    SettingJobQueue &queue = SettingJobQueue::instance();
    // While paused, the signals the tabs emit as they refresh are dropped instead of coming back
    // as jobs.
    queue.pauseJobAdding();
    m_settingTab->refreshValues();
    m_modeTab->refreshValues();
    m_infoTab->refreshValues();
    queue.resumeJobAdding();

    // This sets the format updateImage reads, so frames are decoded as MJPG from now on.
    CameraSettingCache::instance().currentResolution = m_modeTab->setMJPGDefault();
}

void mainwindow::updateImage()
{
    // A pending stream event is treated as the device being lost: extension unit off, worker
    // joined, stream released, in that order.
    if (m_stream.getEvent()) {
        Log::printf("\n******DeviceLost!! release all uvc camera***** %d\n",
            AppConfig::instance().fwUpdating ? 1 : 0);
        Log::printf("setEnableCommand DeviceLost\n");
        UVCXUCommand::instance().setEnableCommand(false);
        Log::printf("deleteCamera DeviceLost\n");
        SettingJobQueue::instance().deleteCamera();
        releaseStream();
        ui->streamLabel->clear();
        // During a mode switch or a firmware update, dialogs stay open and the window stays
        // enabled.
        if (!m_switchingStream && !AppConfig::instance().fwUpdating) {
            closeAllDialogs();
            disableWindow();
        }
    }

    // Only a new frame is handed over: the label keeps the last one, and a label cleared by a
    // teardown stays clear.
    bool newFrame = false;
    // Read on every tick, so after a mode change frames take the decode path that matches the new
    // format.
    const bool mjpg = isMjpg(CameraSettingCache::instance().currentResolution);
    if (m_stream.newFrameCount() > 0) {
        unsigned char *frame = nullptr;
        const int bytes = m_stream.getFrame(&frame);
        // A frame of zero bytes or a null pointer counts as no frame.
        if (bytes > 0 && frame) {
            if (mjpg)
                m_frameHolder.setJpegFrame(frame, bytes);
            else
                m_frameHolder.setFrame(frame, bytes);
            newFrame = true;
        }
    }
    // A disabled label still has its frames consumed into the holder; they are just not shown.
    if (!newFrame || !ui->streamLabel->isEnabled())
        return;

    if (mjpg) {
        QPixmap pixmap = m_frameHolder.pixmap();
        // A null pixmap means the decode produced nothing to show.
        if (pixmap.isNull() || tooWideToGrow(pixmap.size()))
            return;
        // Pictures are only ever enlarged; for example, 1280×720 becomes 1920×1080, while taller
        // pictures are shown as decoded.
        if (pixmap.height() < PreviewLines)
            pixmap = pixmap.scaledToHeight(PreviewLines, Qt::FastTransformation);
        ui->streamLabel->setFramePixmap(pixmap);
    } else {
        QImage image = m_frameHolder.image();
        if (tooWideToGrow(image.size()))
            return;
        if (image.height() < PreviewLines)
            image = image.scaledToHeight(PreviewLines, Qt::FastTransformation);
        ui->streamLabel->setImage(image);
    }
}

void mainwindow::channgeMode(int mode)
{
    Log::printf("\n ***********channgeMode************** %d \n", mode);
    CameraSettingCache &cache = CameraSettingCache::instance();
    // Any mode other than these two is logged and changes nothing.
    if (mode == ModeTab::H264) {
        cache.currentResolution = m_modeTab->setH264Default();
    } else if (mode == ModeTab::MJPG) {
        cache.currentResolution = m_modeTab->setMJPGDefault();
    } else {
        Log::printf("mode error with %d \n", mode);
        return;
    }
    // With the stream closed, only the cache is updated and no stream is reopened.
    if (!m_stream.isOpen())
        return;

    // Set before the teardown, so updateImage's lost-device path neither closes dialogs nor
    // disables the window.
    m_switchingStream = true;
    Log::printf("setEnableCommand channgeMode\n");
    // The worker is joined before the stream is released, because it applies jobs on the stream's
    // camera.
    UVCXUCommand::instance().setEnableCommand(false);
    Log::printf("deleteCamera channgeMode\n");
    SettingJobQueue::instance().deleteCamera();
    releaseStream();
    const RESOLUTION_LIST &current = cache.currentResolution;
    Log::printf("new resolution %dx%d, %d, %s \n", current.width, current.height, current.fps,
        current.format.c_str());
    m_stream.openAsRgbStream(current);
    m_frameHolder.setSize(current.width, current.height, 4);
}

void mainwindow::channgeResolution(RESOLUTION_LIST resolution)
{
    CameraSettingCache &cache = CameraSettingCache::instance();
    Log::printf("\n ************channgeResolution************* \n");
    Log::printf("RESOLUTION_LIST: %dx%d, fps:%d %s\n", resolution.width, resolution.height,
        resolution.fps, resolution.format.c_str());
    Log::printf("fps: %d, current fps: %d \n", resolution.fps, cache.currentResolution.fps);
    if (!m_stream.isOpen())
        return;
    const RESOLUTION_LIST &current = cache.currentResolution;
    // Compares pixel count and frame rate only, so 1920×1080 and 1080×1920 at the same fps count
    // as unchanged, and the format is never compared.
    if (resolution.width * resolution.height == current.width * current.height
        && resolution.fps == current.fps) {
        Log::printf("Nothing changed. \n");
        return;
    }

    cache.currentResolution = resolution;
    m_switchingStream = true;
    Log::printf("setEnableCommand channgeResolution\n");
    UVCXUCommand::instance().setEnableCommand(false);
    Log::printf("deleteCamera channgeResolution\n");
    SettingJobQueue::instance().deleteCamera();
    releaseStream();
    m_stream.openAsRgbStream(resolution);
    m_frameHolder.setSize(resolution.width, resolution.height, 4);
}

void mainwindow::resetSettings()
{
    Log::printf("resetSettings \n");
    SettingJobQueue &queue = SettingJobQueue::instance();
    // Queued just before deleteCamera, which discards it if the worker has not taken it yet.
    queue.addJob(ControlId::ADJ_ANTIFLICKER, 2);

    // The worker may be applying the anti-flicker job on the stream's camera: it is stopped
    // before that camera is released.
    Log::printf("deleteCamera resetSettings\n");
    queue.deleteCamera();
    releaseStream();
    ui->streamLabel->clear();
    UVCXUCommand::instance().setEnableCommand(false);

    selectSettingTab();
    // Together these make connectCamera wait for the device to go, then reopen the stream and
    // reload the values.
    m_waitResetConnection = true;
    m_needConnect = true;
    m_valuesLoaded = false;
    // The overlay goes up without its text, since the busy dialog is shown over it.
    disableWindowWithoutText();
    setDefaultFrameSize();

    // Closed by connectCamera once the camera has gone away, or by the Info tab's refresh when
    // it is back first.
    m_infoTab->busyProgress()->exec();
}

// The firmware-update hooks.

void mainwindow::fwUpdateStart()
{
    Log::printf("deleteCamera fwUpdateStart\n");
    // Only the worker stops here; the stream stays open until fwUpdateDone or a lost-device event.
    SettingJobQueue::instance().deleteCamera();
}

void mainwindow::fwUpdateStarted()
{
    // Ends connectCamera's polling for the device to disappear.
    m_fwWaitUpdate = false;
    selectSettingTab();
}

void mainwindow::fwUpdateWaitUpdate()
{
    m_fwWaitUpdate = true;
}

void mainwindow::fwUpdateCancel()
{
    disableWindowWithoutText();
}

void mainwindow::fwUpdateDone(int result)
{
    Log::printf("setEnableCommand fwUpdateDone\n");
    // Cleared first, so that a later lost device disables the window again.
    AppConfig::instance().fwUpdating = false;
    UVCXUCommand::instance().setEnableCommand(false);
    Log::printf("deleteCamera fwUpdateDone\n");
    SettingJobQueue::instance().deleteCamera();
    // An attempt that ended before the camera left (cancelled at once, refused the storage
    // mode) leaves the stream open, and an open stream is never reconnected.
    if (m_stream.isOpen()) {
        releaseStream();
        ui->streamLabel->clear();
    }
    Log::printf("\n*******fwUpdateDone*******: %d\n", result);
    // Resets the flags so the next connect tick reopens the stream and reloads the values.
    disableWindow();
}

// The Settings tab's gestures become jobs.

void mainwindow::addControlJob(const char *slot, ControlId id, int value)
{
    // Every gesture routed here is queued unforced.
    Log::printf("%s %d \n", slot, value);
    SettingJobQueue::instance().addJob(id, value);
}

void mainwindow::controlEptzSlider(int value)
{
    addControlJob("controlEptzSlider", ControlId::EPTZ_ZOOM, value);
}

void mainwindow::controlPan(int value)
{
    addControlJob("controlPan", ControlId::DSV_PAN, value);
}

void mainwindow::controlTilt(int value)
{
    addControlJob("controlTilt", ControlId::DSV_TILT, value);
}

void mainwindow::controlExpMode(bool automatic)
{
    // The standard AutoOrManual call turns 1 into setAuto and 0 into setManual.
    addControlJob("controlExpMode", ControlId::EXP_SWITCH, automatic ? 1 : 0);
}

void mainwindow::controlGain(int value)
{
    addControlJob("controlGain", ControlId::EXP_GAIN, value);
}

void mainwindow::controlExpValue(int value)
{
    addControlJob("controlExpValue", ControlId::EXP_TIME, value);
}

void mainwindow::controlWBMode(bool automatic)
{
    addControlJob("controlWBMode", ControlId::WB_SWITCH, automatic ? 1 : 0);
}

void mainwindow::controlWBValue(int value)
{
    addControlJob("controlWBValue", ControlId::WB_VALUE, value);
}

void mainwindow::controlBrightness(int value)
{
    addControlJob("controlBrightness", ControlId::ADJ_BRIGHTNESS, value);
}

void mainwindow::controlContrast(int value)
{
    addControlJob("controlContrast", ControlId::ADJ_CONTRAST, value);
}

void mainwindow::controlHue(int value)
{
    addControlJob("controlHue", ControlId::ADJ_HUE, value);
}

void mainwindow::controlSaturation(int value)
{
    addControlJob("controlSaturation", ControlId::ADJ_SATURATION, value);
}

void mainwindow::controlSharpness(int value)
{
    addControlJob("controlSharpness", ControlId::ADJ_SHAPNESS, value);
}

void mainwindow::controlGamma(int value)
{
    addControlJob("controlGamma", ControlId::ADJ_GAMMA, value);
}

void mainwindow::controlBCMode(bool on)
{
    // On and off become 1 and 0 and are passed through setValue.
    addControlJob("controlBCMode", ControlId::ADJ_BACKLIGHT, on ? 1 : 0);
}

void mainwindow::controlAntiFlickerMode(int mode)
{
    // The mode goes through unchanged to setKsValue with property 13.
    addControlJob("controlAntiFlickerMode", ControlId::ADJ_ANTIFLICKER, mode);
}
