// The Info tab: versions, the firmware-update dialogue around the updater, the reset and the
// notices. The dialogue runs on the GUI thread; the updater's signals arrive queued.
#include "ui/tabs/InfoTab.h"
#include "ui_InfoTab.h"

#include "app/AppConfig.h"
#include "app/ExecutablePath.h"
#include "app/Log.h"
#include "mainwindow/CameraSettingCache.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/PopupLicenseLayout.h"
#include "ui/style/StyleSheets.h"
#include "ui/tabs/QueuedHandOver.h"
#include "uvcxu/UVCXUCommand.h"

#include <QFile>
#include <QFileDialog>
#include <QScrollBar>
#include <QTimer>

#include <cstring>
#include <string>

namespace {

// The progress rises one percent per tick, so a full bar takes at least 100 ticks, which is ten
// seconds.
constexpr int TickMs = 100;
// Each camera status s lets the progress rise to (s + 1) * 12.5 percent: status 7, the camera
// waiting for the go, reaches 100.
constexpr double PercentPerStatus = 12.5;
// onUpdateStatus keeps only statuses from 0 up to this one as the ceiling of the progress.
constexpr int LastProgressStatus = UpdateFWbyUsbFunc::StatusFlashing;

// showNotice looks these files up under m_noticeFolder, which is the executable's directory unless
// setNoticeFolder changed it.
constexpr const char *ToolNotice = "OPEN SOURCE SOFTWARE NOTICE (PC_TOOL)_LEGAL COMMENT.htm";
constexpr const char *CameraNotice = "OPEN SOURCE SOFTWARE NOTICE (Camera)_LEGAL COMMENT.htm";

// One for the program, as the dialogue's state between the updater's signals and the tick.
int lastUpdateStatus = 0;
// Set once the camera has taken the reset command. The next refreshValues clears it and shows the
// done notice.
bool resetRequested = false;
// The QPointer turns null when the viewer is deleted, so showNotice only touches a viewer that is
// still alive.
QPointer<PopupLicenseLayout> licenseViewer;

// dialogTexts indexes this table by Dialog's value, so the rows have to stay in the enum's order.
// Each row holds the title, content, left and right texts. QT_TRANSLATE_NOOP only marks the texts
// for translation, and ask translates them with tr when they are used.
const InfoTab::DialogTexts dialogs[] = {
    {QT_TRANSLATE_NOOP("InfoTab", "Firmware Update"),
        QT_TRANSLATE_NOOP("InfoTab",
            "The firmware update will take a while and\n the device will reboot.\n Are you sure "
            "want to update?"),
        QT_TRANSLATE_NOOP("InfoTab", "Cancel"), QT_TRANSLATE_NOOP("InfoTab", "Update Now")},
    {QT_TRANSLATE_NOOP("InfoTab", "Firmware Update Failed"),
        QT_TRANSLATE_NOOP("InfoTab", "Please check if it is the lastest version."),
        QT_TRANSLATE_NOOP("InfoTab", "Cancel"), QT_TRANSLATE_NOOP("InfoTab", "Try Again")},
    {QT_TRANSLATE_NOOP("InfoTab", "Transmission Failed"),
        QT_TRANSLATE_NOOP("InfoTab", "The file is damaged, please try again."),
        QT_TRANSLATE_NOOP("InfoTab", "Cancel"), QT_TRANSLATE_NOOP("InfoTab", "Try Again")},
    {QT_TRANSLATE_NOOP("InfoTab", "Start Firmware Update"),
        QT_TRANSLATE_NOOP("InfoTab",
            "The device will reboot for firmware update,\n please do not unplug the USB cable "
            "during\n the camera update process."),
        "", QT_TRANSLATE_NOOP("InfoTab", "OK")},
    {QT_TRANSLATE_NOOP("InfoTab", "Reset"),
        QT_TRANSLATE_NOOP(
            "InfoTab", "Reset all settings to default. \nAre you sure you want to reset ?"),
        QT_TRANSLATE_NOOP("InfoTab", "Cancel"), QT_TRANSLATE_NOOP("InfoTab", "Reset")},
    {QT_TRANSLATE_NOOP("InfoTab", "Reset succesfully"),
        QT_TRANSLATE_NOOP("InfoTab", "All settings have been reset to default values."), "",
        QT_TRANSLATE_NOOP("InfoTab", "OK")},
};

// The cache's text fields are NUL-padded and not always terminated.
template<size_t size> std::string fieldText(const char (&field)[size])
{
    // strnlen stops at the first NUL or at the field's size, so a full 8-byte field gives eight
    // characters without reading past its end.
    return std::string(field, strnlen(field, size));
}

InfoTab::FileChoice chooseWithFileDialog(QWidget *parent)
{
    QFileDialog dialog(parent, InfoTab::tr("Choose firmware file"), QStringLiteral("."),
        InfoTab::tr("firmware file(*.bin)"));
    InfoTab::FileChoice choice;
    choice.result = dialog.exec();
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with no file selected leaves file empty, which selectFileFlow treats as
    // no choice.
    if (choice.result == QDialog::Accepted && !files.isEmpty())
        choice.file = files.first();
    return choice;
}

std::thread startPlainThread(std::function<void()> body)
{
    // This is the default starter; setWorkerStarter swaps it for any callable that returns a
    // std::thread.
    return std::thread(std::move(body));
}

} // namespace

const InfoTab::DialogTexts &InfoTab::dialogTexts(Dialog dialog)
{
    return dialogs[static_cast<int>(dialog)];
}

InfoTab::InfoTab(QWidget *parent, const QString &localeName)
    : BaseTab(parent)
    , ui(new Ui::InfoTab)
    , updater(this)
    , m_chooseFile(chooseWithFileDialog)
    , m_startWorker(startPlainThread)
    , m_noticeFolder(QString::fromStdString(ExecutablePath::directory()))
{
    ui->setupUi(this);
    ui->scrollArea->setStyleSheet(StyleSheets::verticalScrollBar);
    // The area's own bar loses the area's sheet to one an ancestor had set before.
    ui->scrollArea->verticalScrollBar()->setStyleSheet(StyleSheets::verticalScrollBar);
    // The content's children are the rows, which are panels, and the lines between sections.
    for (QWidget *row : ui->scrollAreaWidgetContents->findChildren<QWidget *>(
             QString(), Qt::FindDirectChildrenOnly)) {
        // Direct children that are QFrames get the separator sheet, and all the other rows get the
        // panel background.
        row->setStyleSheet(
            qobject_cast<QFrame *>(row) ? StyleSheets::separatorLine : StyleSheets::panel);
    }
    for (QWidget *bar : {ui->toolTitleBar, ui->fwTitleBar, ui->resetTitleBar, ui->infoTitleBar,
             ui->licenseTitleBar})
        bar->setStyleSheet(StyleSheets::sectionTitleBar);
    for (QLabel *title :
        {ui->ToolTitle, ui->FWTitle, ui->ResetTitle, ui->InfoTitle, ui->LincenseTitle})
        title->setStyleSheet(StyleSheets::sectionTitle);
    for (QLabel *label : {ui->toolVersionLabel, ui->versionLabel, ui->resetLabel, ui->SNLabel_title,
             ui->SNLabel_content})
        label->setStyleSheet(StyleSheets::settingLabel);
    for (QPushButton *button :
        {ui->fwUpdateButton, ui->resetButton, ui->toolLicenseButton, ui->camLicenseButton})
        button->setStyleSheet(StyleSheets::secondaryButton);
    // Because the call is made from InfoTab's own constructor, the virtual call reaches
    // InfoTab::rescale. It runs after the sheets have been set.
    rescale();

    ui->toolVersionLabel->setText(QStringLiteral("Ver.") + tr(AP_VERSION));
    // The serial number is kept up to date but never shown.
    ui->DeviceInfoWidget->hide();
    ui->DeviceInfoWidget_2->hide();
    ui->line_DeviceInfo->hide();

    connect(ui->fwUpdateButton, &QPushButton::released, this, &InfoTab::fwUpdateBtnClicked);
    connect(ui->resetButton, &QPushButton::released, this, &InfoTab::resetBtnClicked);
    // QT_TR_NOOP only marks the title for translation; showNotice translates it with tr.
    connect(ui->toolLicenseButton, &QPushButton::released, this, [this] {
        Log::printf("toolLicenseButton released\n");
        showNotice(QT_TR_NOOP("Open Source Licenses (PC Tool)"), ToolNotice);
    });
    connect(ui->camLicenseButton, &QPushButton::released, this, [this] {
        Log::printf("camLicenseButton released\n");
        showNotice(QT_TR_NOOP("Open Source Licenses (Camera)"), CameraNotice);
    });
    // The updater emits on its worker and polling threads; each signal is posted on to the GUI
    // thread from there.
    connect(
        &updater, &UpdateFWbyUsbFunc::waitForUpdateStart, this,
        [this] { QueuedHandOver::post(this, [this] { onWaitForUpdateStart(); }); },
        Qt::DirectConnection);
    // result is captured by value because the posted call runs after the emission has returned.
    connect(
        &updater, &UpdateFWbyUsbFunc::updateEnd, this,
        [this](int result) { QueuedHandOver::post(this, [this, result] { onUpdateEnd(result); }); },
        Qt::DirectConnection);
    connect(
        &updater, &UpdateFWbyUsbFunc::updateStatus, this,
        [this](
            int status) { QueuedHandOver::post(this, [this, status] { onUpdateStatus(status); }); },
        Qt::DirectConnection);

    // The Japanese text is longer than the button.
    if (localeName == QLatin1String("ja_JP")) {
        QFont font = ui->fwUpdateButton->font();
        Log::stream() << "fwUpdateButton pointSize : " << font.pointSize() << "\n";
        // The font is made one point smaller, for this button only.
        font.setPointSize(font.pointSize() - 1);
        ui->fwUpdateButton->setFont(font);
    }
}

InfoTab::~InfoTab()
{
    // Only an unjoined worker needs this. The join blocks destruction until the worker returns,
    // because the worker's lambda uses this tab's updater.
    if (workerThread.joinable()) {
        updater.closeUpdate();
        workerThread.join();
    }
    delete ui;
}

void InfoTab::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

void InfoTab::setWorkerStarter(WorkerStarter starter)
{
    m_startWorker = std::move(starter);
}

void InfoTab::setNoticeFolder(const QString &folder)
{
    m_noticeFolder = folder;
}

InfoTab::Answer InfoTab::ask(Dialog which, QPointer<GeneralDialog> *shown)
{
    const DialogTexts &texts = dialogTexts(which);
    // A modal dialog on the stack, parented to the tab's parent. exec blocks until a button or a
    // close ends it.
    GeneralDialog dialog(parentWidget());
    dialog.init(tr(texts.title), tr(texts.content), tr(texts.left), tr(texts.right));
    Answer answer = Answer::None;
    // answer is captured by reference, which holds because exec returns before answer leaves
    // scope. Closing the dialog without pressing a button leaves answer at None.
    connect(&dialog, &GeneralDialog::leftBtnClicked, this, [&answer] { answer = Answer::Left; });
    connect(&dialog, &GeneralDialog::rightBtnClicked, this, [&answer] { answer = Answer::Right; });
    // Through the QPointer the caller can close the dialog while exec runs; the pointer turns null
    // when the dialog is destroyed on return.
    if (shown)
        *shown = &dialog;
    dialog.exec();
    return answer;
}

void InfoTab::fwUpdateBtnClicked()
{
    Log::printf("fwUpdateBtnClicked \n");
    // startAttempt sets this flag and only onUpdateEnd clears it, so a cancel alone does not
    // reopen the button.
    if (m_attemptRunning) {
        Log::printf("fwUpdateBtnClicked: the last update has not ended yet\n");
        return;
    }
    offerFileChoice(Dialog::UpdateConfirmation);
}

InfoTab::Answer InfoTab::offerFileChoice(Dialog dialog)
{
    const Answer answer = ask(dialog);
    // None, meaning a dialog closed without a button, does nothing.
    if (answer == Answer::Left)
        Log::printf("Cenceled \n");
    else if (answer == Answer::Right)
        selectFileFlow();
    return answer;
}

void InfoTab::selectFileFlow()
{
    Log::printf("Start select file \n");
    const FileChoice choice = selectFile();
    if (choice.file.isEmpty())
        return;
    Log::printf("file selected: %s\n", choice.file.toUtf8().constData());

    // encodeName gives the file name in the local 8-bit encoding, and the path is built from that.
    const std::filesystem::path path = QFile::encodeName(choice.file).toStdString();
    // Compares the file with the cached camera firmware version, and passes the debug setting
    // along.
    const bool need = updater.checkNeedFwUpdate(
        path, fieldText(CameraSettingCache::instance().fwVer), AppConfig::instance().debug);
    Log::stream() << "checkNeedFwUpdate " << (need ? 1 : 0) << "\n";
    if (need) {
        firmwareFilePath = path;
        startAttempt();
    } else {
        // Offers the choice again through the NotNewer dialog; each new choice nests one level
        // deeper in this flow.
        showReSelectDialog();
    }
}

InfoTab::FileChoice InfoTab::selectFile()
{
    Log::printf("selectFile \n");
    FileChoice choice = m_chooseFile(this);
    Log::printf("selectFile exec:%d \n", choice.result);
    if (choice.result != QDialog::Accepted)
        choice.file.clear();
    return choice;
}

void InfoTab::startAttempt()
{
    // The last attempt's worker has reported its end and returns at once.
    joinWorker();
    // Listeners hear of the start and the flags are set before the worker begins.
    Q_EMIT fwUpdateStart();
    AppConfig::instance().fwUpdating = true;
    m_attemptRunning = true;
    // From here on a cancel holds, even one pressed before the worker has begun.
    updater.openAttempt();
    // The path is copied into the lambda, so a later choice cannot change the file this worker
    // runs on.
    workerThread = m_startWorker([this, path = firmwareFilePath] { updater.run(path); });

    Log::printf("startProgressTimer \n");
    // The dialog's exec below runs a nested loop, and the tick, the cancel and the updater's
    // posted signals are all handled inside it.
    auto *dialog = new CustomProgressDialog(parentWidget());
    auto *timer = new QTimer(this);
    progressDialog = dialog;
    progressTimer = timer;
    connect(dialog, &CustomProgressDialog::cancelBtnClicked, this, &InfoTab::cancelAttempt);
    connect(timer, &QTimer::timeout, this, &InfoTab::progressTick);
    timer->setInterval(TickMs);
    timer->start();
    dialog->exec();
}

void InfoTab::progressTick()
{
    // Shows the value before stepping it. At status 3 the ceiling is (3 + 1) * 12.5 = 50, so the
    // bar climbs to 50 and then waits for the next status.
    progressDialog->setProgress(updateProgress);
    if ((lastUpdateStatus + 1) * PercentPerStatus > updateProgress)
        ++updateProgress;
    // Only status 7 lets the bar reach 100; at status 6 the ceiling of 87.5 stops it at 88.
    if (updateProgress < 100)
        return;
    Log::printf("stopProgressTimer \n");
    progressTimer->stop();
    progressDialog->closeDialog();
    // Asked once the progress window's loop has returned, not from inside it.
    QMetaObject::invokeMethod(this, &InfoTab::showUpdateSuccessDialog, Qt::QueuedConnection);
}

void InfoTab::cancelAttempt()
{
    Log::printf("Cenceled \n");
    // The timer stops and the window closes at once, but the attempt itself ends only when the
    // updater reports updateEnd.
    updater.cancelUpdate();
    Log::printf("stopProgressTimer \n");
    progressTimer->stop();
    progressDialog->closeDialog();
    Q_EMIT fwUpdateCancel();
}

void InfoTab::showUpdateSuccessDialog()
{
    // An attempt that ended before its go dialog came up needs no go.
    if (!m_attemptRunning)
        return;
    Log::printf("showUpdateSuccessDialog \n");
    // Storing the go dialog in m_goDialog lets onUpdateEnd close it if the attempt ends while it
    // is up.
    if (ask(Dialog::UserGo, &m_goDialog) != Answer::Right)
        return;
    Log::printf("Start update \n");
    Q_EMIT fwUpdateStarted();
    updater.startUpdate();
    // The busy window stays up until onUpdateEnd closes it.
    busyProgress()->exec();
}

void InfoTab::showReSelectDialog()
{
    Log::printf("showReSelectDialog \n");
    offerFileChoice(Dialog::NotNewer);
}

void InfoTab::showUpdateFailDialog()
{
    Log::printf("showUpdateFailDialog \n");
    // Only Cancel clears fwUpdating; Try Again leads into a new file choice.
    if (offerFileChoice(Dialog::UpdateFailed) == Answer::Left)
        AppConfig::instance().fwUpdating = false;
}

void InfoTab::joinWorker()
{
    if (workerThread.joinable())
        workerThread.join();
}

void InfoTab::onWaitForUpdateStart()
{
    Log::printf("waitForUpdateStart \n");
    Q_EMIT fwUpdateWaitUpdate();
}

void InfoTab::onUpdateStatus(int status)
{
    Log::printf("updateStatus %d\n", status);
    // A failure or an unreadable status is no step forward.
    if (status >= 0 && status <= LastProgressStatus)
        lastUpdateStatus = status;
}

void InfoTab::onUpdateEnd(int result)
{
    Log::printf("updateEnd %d \n", result);
    Log::printf("resetUpdateStatus \n");
    // Reset so that the next attempt's bar starts at zero; lastUpdateStatus below is reset
    // likewise.
    updateProgress = 0;
    Log::printf("stopProgressTimer \n");
    if (progressTimer) {
        progressTimer->stop();
        // deleteLater defers the deletion to the event loop, after the current event has been
        // handled.
        progressTimer->deleteLater();
    }
    if (progressDialog) {
        progressDialog->closeDialog();
        progressDialog->deleteLater();
    }
    lastUpdateStatus = 0;
    m_attemptRunning = false;
    // The attempt's other windows go with it.
    if (m_goDialog)
        m_goDialog->close();
    busyProgress()->close();

    AppConfig &config = AppConfig::instance();
    bool failed = false;
    // NoDecision leaves fwUpdating set, while DeviceMissed, UpdateStarted and Cancelled clear it.
    // Any other code counts as a failure, which keeps fwUpdating set and asks the user again.
    switch (result) {
    case UpdateFWbyUsbFunc::NoDecision:
        Log::printf("default fail, disconnected \n");
        break;
    case UpdateFWbyUsbFunc::DeviceMissed:
        Log::printf("device lost \n");
        config.fwUpdating = false;
        break;
    case UpdateFWbyUsbFunc::UpdateStarted:
        config.fwUpdating = false;
        break;
    case UpdateFWbyUsbFunc::Cancelled:
        Log::printf("canceled \n");
        config.fwUpdating = false;
        break;
    default:
        failed = true;
        break;
    }
    // Emitted before the fail dialog is queued, so listeners learn the result first.
    Q_EMIT fwUpdateDone(result);
    if (failed)
        QMetaObject::invokeMethod(this, &InfoTab::showUpdateFailDialog, Qt::QueuedConnection);
}

void InfoTab::resetBtnClicked()
{
    Log::printf("resetBtnClicked \n");
    if (ask(Dialog::ResetConfirmation) != Answer::Right)
        return;
    // false means the camera did not take the command.
    const bool ok = UVCXUCommand::instance().resetToDefault();
    Log::printf("resetBtnClicked res:%d\n", ok ? 1 : 0);
    // A camera that did not take the command does not restart: waiting for it would end in
    // "Reset succesfully" over settings that were never reset.
    if (!ok)
        return;
    resetRequested = true;
    // Once this flag is set, refreshValues closes the busy window and shows the done notice.
    Q_EMIT resetAllSettings();
}

void InfoTab::clearResetRequest()
{
    // Drops a pending reset notice, so the next refreshValues shows none.
    resetRequested = false;
}

void InfoTab::refreshValues()
{
    // Every refresh scrolls back to the top.
    ui->scrollArea->verticalScrollBar()->setValue(0);
    CameraSettingCache &cache = CameraSettingCache::instance();
    const std::string version = fieldText(cache.fwVer);
    Log::printf("setVersion: %s\n", version.c_str());
    ui->versionLabel->setText(QStringLiteral("Ver.") + QString::fromStdString(version));
    const std::string serialNumber = fieldText(cache.sn);
    Log::printf("setSN: %s\n", serialNumber.c_str());
    ui->SNLabel_content->setText(QString::fromStdString(serialNumber));

    if (resetRequested) {
        busyProgress()->close();
        // Cleared first: a refresh while the notice is up shows it only once.
        resetRequested = false;
        ask(Dialog::ResetDone);
    }
}

void InfoTab::rescale()
{
    // No maximum size is given, so the content grows by everything the rows added.
    rescaleTab(ui->scrollAreaWidgetContents);
}

void InfoTab::showNotice(const char *title, const char *fileName)
{
    // The last viewer is not needed any more.
    if (licenseViewer) {
        licenseViewer->close();
        licenseViewer->deleteLater();
    }
    // The viewer is parented to the scroll area, so it is deleted with the tab if it is not closed
    // before then.
    licenseViewer = new PopupLicenseLayout(ui->scrollArea);
    // The parts are joined with a forward slash, which Qt's file classes accept on every platform.
    const QString path = m_noticeFolder + QLatin1Char('/') + QLatin1String(fileName);
    Log::printf("open file: %s \n", path.toUtf8().constData());
    licenseViewer->showNotice(tr(title), path);
}
