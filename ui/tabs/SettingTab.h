// The Settings tab: one scrolling list of every image setting of the camera. Gestures become
// signals for the main window, which turns them into camera jobs; the vendor settings (auto
// framing, HDR, distortion correction, speaker tracking) are queued here. The tab keeps the
// settings that exclude each other consistent: digital zoom and auto framing, gamma and
// backlight compensation, HDR and a USB port too weak for it. GUI thread only.
#pragma once

#include "ui/tabs/BaseTab.h"

#include <QList>
#include <QPointer>
#include <QSize>

class CustomSlider;
class GeneralDialog;
class QWidget;

namespace Ui {
class SettingTab;
}

class SettingTab : public BaseTab
{
    Q_OBJECT

public:
    explicit SettingTab(QWidget *parent = nullptr);
    ~SettingTab() override;

    // Loads CameraSettingCache into the widgets without emitting a signal or queueing a job. A
    // field holding -1 (a failed read) shows as the nearest value of a slider's range, a switch
    // off and anti-flicker at 60 Hz.
    void refreshValues() override;
    void rescale() override;

    // The largest size the scroll content may take: its form size, raised by the rescale.
    QSize maxScrollAreaSize() const { return m_maxScrollAreaSize; }

Q_SIGNALS:
    void eptzSliderChange(int zoom);
    void forceZoom(int zoom);
    void panClicked(int pan);
    void tiltClicked(int tilt);
    void forcePanTilt(int pan, int tilt);
    void expModeChange(bool automatic);
    void gainSliderChange(int gain);
    void forceGain(int gain);
    void expSliderChange(int exposure);
    void forceExp(int exposure);
    void wbModeChange(bool automatic);
    void wbSliderChange(int temperature);
    void forceWb(int temperature);
    // For the main window; the tab never emits it.
    void changeDefaultResolution();
    void brightnessSliderChange(int value);
    void forceBrightnessm(int value);
    void contrastSliderChange(int value);
    void forceContrast(int value);
    void hueSliderChange(int value);
    void forceHue(int value);
    void saturationSliderChange(int value);
    void forceSaturation(int value);
    void sharpnessSliderChange(int value);
    void forceSharpness(int value);
    // The slider's value; the camera's gamma is ten times it.
    void gammaSliderChange(int value);
    void forceGamma(int value);
    void BCModeChange(bool on);
    // 1: 50 Hz, 2: 60 Hz.
    void antiFlickerModeChange(int id);

public Q_SLOTS:
    void eptzSliderChanged(int zoom);
    void eptzSliderClicked();
    void eptzPositionChanged(int pan, int tilt);
    void eptzResetBtnClicked();
    void exposureSwitch(bool automatic);
    void gainSliderChanged(int gain);
    void expTimeSliderChanged(int exposure);
    void wbSwitch(bool automatic);
    void wbSliderChanged(int value);
    void autoFrameHintBtnClicked();
    void autoFrameSwitch(bool on);
    void brightnessSliderChanged(int value);
    void contrastSliderChanged(int value);
    void hueSliderChanged(int value);
    void saturationSliderChanged(int value);
    void sharpnessSliderChanged(int value);
    void gammaSliderChanged(int value);
    void gammaSliderClicked();
    void BCSwitch(bool on);
    void hdrSwitch(bool on);
    void lcdSwitch(bool on);
    void antiFlickerModeChanged(int id);
    void TASHintBtnClicked();
    void TASSwitch(bool on);

private:
    void applyStyle();
    void connectControls();
    void connectReleaseHandlers();

    void enableExposureControl(bool show);
    void enableWBControl(bool show);
    void enableAutoFrameControl(bool show);
    // Fits the scroll content to the rows that are not hidden.
    void checkScrollAreaSize();

    // Zoom back to 100 %, the pad centred, "Reset" disabled; nothing is sent.
    void showFullView();
    void turnAutoFrameOn();
    // The modal notice shown when HDR is pressed on a USB port too weak for it.
    void showHdrPowerNotice();
    // A "Cancel" / "Enable" question, not modal; the caller connects it and shows it.
    GeneralDialog *confirmation(const QString &title, const QString &content);

    Ui::SettingTab *ui;
    QSize m_maxScrollAreaSize;
    // Questions still open; they have no parent, so the tab closes them when it goes.
    QList<QPointer<GeneralDialog>> m_confirmations;
};
