// The program's one window and the hub of everything: the side column that chooses the tab, the
// three tabs, the preview, and the connection controller that keeps the camera connected without
// any action from the user, shows its frames, switches its stream mode, steps aside for a reset
// or a firmware update, and turns the Settings tab's gestures into camera jobs. GUI thread only.
#pragma once

#include "app/ModelProfileRecord.h"
#include "app/ResolutionList.h"
#include "capture/StreamCallback.h"
#include "capture/UvcStream.h"
#include "mainwindow/FrameHolder.h"
#include "ui/dialogs/MainWindowStates.h"

#include <QLocale>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>

namespace Ui {
class mainwindowClass;
}
class InfoTab;
class ModeTab;
class ProtectLayout;
class QButtonGroup;
class QTranslator;
class SettingTab;
enum class ControlId : int32_t;

class mainwindow : public QMainWindow, public MainWindowStates
{
    Q_OBJECT

public:
    // How often the preview takes a frame and the controller tries to connect.
    static constexpr int PreviewIntervalMs = 33;
    static constexpr int ConnectIntervalMs = 2000;

    // localeName chooses the language; tests pass one, the program takes the system's. The
    // window starts disabled under the "Camera is Not Connected" overlay; the first connection
    // is tried at the first tick of the connect timer.
    explicit mainwindow(
        QWidget *parent = nullptr, const QString &localeName = QLocale::system().name());
    // Leaves the camera as it found it: the settings worker is stopped before the stream it uses
    // is released, and the vendor channel is closed.
    ~mainwindow() override;

    // The window states; dialogs call them as they show and close.
    void disableWindow() override;
    void disableWindowWithoutText() override;
    void enableWindow() override;
    // Closes every open dialog.
    void closeAllDialogs();

    // The outcome of every stream open, called by the stream from inside the open call: the slot
    // number, or negative on failure.
    void streamResult(int result);
    // Reads the camera's current values and loads them into the tabs without sending anything
    // back; nothing while the stream is closed.
    void getDefaultValue();

    // The preview's frame, for tests and the preview benchmark.
    const FrameHolder &frameHolder() const { return m_frameHolder; }

public Q_SLOTS:
    void hiddenBtnClicked();
    void tabSelected(int id);
    void updateImage();
    void connectCamera();
    void controlEptzSlider(int value);
    void controlPan(int value);
    void controlTilt(int value);
    void controlExpMode(bool automatic);
    void controlGain(int value);
    void controlExpValue(int value);
    void controlWBMode(bool automatic);
    void controlWBValue(int value);
    void controlBrightness(int value);
    void controlContrast(int value);
    void controlHue(int value);
    void controlSaturation(int value);
    void controlSharpness(int value);
    void controlGamma(int value);
    void controlBCMode(bool on);
    void controlAntiFlickerMode(int mode);
    void channgeMode(int mode);
    void channgeResolution(RESOLUTION_LIST resolution);
    void resetSettings();

private:
    // Reports each open's outcome back to the window.
    class CStreamCallback : public StreamCallback
    {
    public:
        explicit CStreamCallback(mainwindow *window)
            : m_window(window)
        {
        }
        void streamResult(int result) override { m_window->streamResult(result); }

    private:
        mainwindow *m_window;
    };

    void logModelProfile() const;
    void chooseLanguageAndFont(const QString &locale);
    void applyStyle();
    void createTabs(const QString &localeName);
    void connectTabs();
    void setUpSideColumn();
    void startCameraObjects();

    void onLogicalDotsPerInchChanged(qreal dpi);

    // The firmware-update hooks, from the Info tab.
    void fwUpdateStart();
    void fwUpdateStarted();
    void fwUpdateDone(int result);
    void fwUpdateCancel();
    void fwUpdateWaitUpdate();

    // What the user sees while no camera is connected: the overlay with its text, the Settings
    // tab chosen, the content dimmed. Flags untouched.
    void showDisconnected();
    // The Settings tab and its button chosen, the other two buttons at rest.
    void selectSettingTab();
    void addControlJob(const char *slot, ControlId id, int value);
    // Releases the stream; the frame holder lets go of its bytes with it.
    void releaseStream();
    void setDefaultFrameSize();

    Ui::mainwindowClass *ui;
    QButtonGroup *m_tabButtons;
    QTimer m_previewTimer;
    QTimer m_connectTimer;
    FrameHolder m_frameHolder;
    UvcStream m_stream;
    CStreamCallback m_streamCallback;

    ModelProfileRecord m_profile;
    QTranslator *m_translator = nullptr;
    SettingTab *m_settingTab = nullptr;
    ModeTab *m_modeTab = nullptr;
    InfoTab *m_infoTab = nullptr;
    ProtectLayout *m_overlay = nullptr;

    // The controller's state; one window per program, so these are the program's.
    bool m_needConnect = true; // the connect timer must open the stream
    bool m_valuesLoaded = false; // getDefaultValue has run for this connection
    bool m_switchingStream = false; // a mode or resolution change is reopening the stream
    bool m_fwWaitUpdate = false; // a firmware update waits for the camera to leave
    bool m_waitResetConnection = false; // a reset waits for the camera to restart
    bool m_panelShown = true;
};
