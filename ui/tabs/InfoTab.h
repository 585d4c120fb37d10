// The Info tab: the program's and the camera's versions, the firmware update with its whole
// dialogue, the reset of the camera's settings, and the two open-source notices. It owns the
// firmware updater and tells the main window through its signals when to step aside.
#pragma once

#include "fwupdate/UpdateFWbyUsbFunc.h"
#include "ui/tabs/BaseTab.h"

#include <QLocale>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <thread>

namespace Ui {
class InfoTab;
}
class CustomProgressDialog;
class GeneralDialog;
class QTimer;

class InfoTab : public BaseTab
{
    Q_OBJECT

public:
    // The outcome of the firmware file choice: the dialog's result and the chosen file (empty
    // when none was chosen).
    struct FileChoice
    {
        int result = 0;
        QString file;
    };
    // GUI thread. Asks the user for a firmware image; parent is the tab.
    using FileChooser = std::function<FileChoice(QWidget *parent)>;
    // GUI thread. Starts a thread running body.
    using WorkerStarter = std::function<std::thread(std::function<void()> body)>;

    // The texts of one of the tab's dialogs, untranslated; an empty button text hides it.
    struct DialogTexts
    {
        const char *title;
        const char *content;
        const char *left;
        const char *right;
    };
    enum class Dialog {
        UpdateConfirmation,
        NotNewer,
        UpdateFailed,
        UserGo,
        ResetConfirmation,
        ResetDone,
    };
    static const DialogTexts &dialogTexts(Dialog dialog);

    // GUI thread. localeName chooses the "FW Update" button's font; the program passes the
    // system's.
    explicit InfoTab(
        QWidget *parent = nullptr, const QString &localeName = QLocale::system().name());
    // GUI thread, outside the tab's own dialogs (the program's loops have ended). Closes an
    // update under way (a camera already flashing is left alone) and joins its worker thread, so
    // that no thread outlives the tab.
    ~InfoTab() override;

    // GUI thread. Shows the camera's version and serial number from the settings cache, and the
    // reset notice when a reset was asked for.
    void refreshValues() override;
    void rescale() override;

    // GUI thread. Forgets a reset asked for: the camera went away after it.
    static void clearResetRequest();

    // GUI thread. Replaces the modal file dialog of the file choice.
    void setFileChooser(FileChooser chooser);
    // GUI thread. Replaces how the worker of an attempt is started (a plain thread).
    void setWorkerStarter(WorkerStarter starter);
    // GUI thread. The folder of the notice files; the executable's unless set.
    void setNoticeFolder(const QString &folder);

Q_SIGNALS:
    // The reset command has been sent; the camera restarts.
    void resetAllSettings();
    // An update attempt begins: the camera is about to leave for mass-storage mode.
    void fwUpdateStart();
    // The user's go has been sent: the camera flashes and leaves.
    void fwUpdateStarted();
    // The attempt has ended with result (UpdateFWbyUsbFunc::Result).
    void fwUpdateDone(int result);
    // The user cancelled the attempt; fwUpdateDone(-1) follows.
    void fwUpdateCancel();
    // The camera waits for the user's go.
    void fwUpdateWaitUpdate();

public Q_SLOTS:
    void fwUpdateBtnClicked();
    void resetBtnClicked();

private:
    enum class Answer { Left, Right, None };
    // Runs the dialog modally over the tab's parent and returns the button that closed it.
    Answer ask(Dialog dialog, QPointer<GeneralDialog> *shown = nullptr);
    // Runs a dialog whose right button leads to a new file choice.
    Answer offerFileChoice(Dialog dialog);

    void selectFileFlow();
    FileChoice selectFile();
    void startAttempt();
    void progressTick();
    void cancelAttempt();
    void showUpdateSuccessDialog();
    void showReSelectDialog();
    void showUpdateFailDialog();
    void joinWorker();

    // From the updater, queued on the GUI thread.
    void onWaitForUpdateStart();
    void onUpdateStatus(int status);
    void onUpdateEnd(int result);

    void showNotice(const char *title, const char *fileName);

    Ui::InfoTab *ui;
    int updateProgress = 0;
    // The current attempt's progress window and its tick; freed when the attempt ends.
    QPointer<QTimer> progressTimer;
    QPointer<CustomProgressDialog> progressDialog;
    UpdateFWbyUsbFunc updater;
    std::thread workerThread;
    std::filesystem::path firmwareFilePath;

    // From the attempt's start until its updateEnd has been handled.
    bool m_attemptRunning = false;
    // The go dialog while it is up, so that an attempt ending under it takes it down.
    QPointer<GeneralDialog> m_goDialog;
    FileChooser m_chooseFile;
    WorkerStarter m_startWorker;
    QString m_noticeFolder;
};
