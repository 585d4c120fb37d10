// The Settings tab: its form, the signals its controls become, the vendor jobs it queues, the
// interlocks with their questions, and the scroll content that follows the hidden rows.
#include "ui/tabs/SettingTab.h"
#include "ui_SettingTab.h"

#include "app/Log.h"
#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/SettingJobQueue.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/style/StyleSheets.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// Every setting this tab reads or writes goes through the one shared CameraSettingCache.
CameraSettingCache &cache()
{
    return CameraSettingCache::instance();
}

// For example, logRelease("forceGain", 40) logs "********forceGain, 40 ********" between blank
// lines.
void logRelease(const char *name, int value)
{
    Log::printf("\n********%s, %d ********\n", name, value);
}

// A value outside the slider's range (a failed read leaves -1) shows as the nearest one.
void showValue(CustomSlider *slider, int value)
{
    // For example, on a slider from 0 to 100, -1 shows as 0 and 150 shows as 100.
    slider->setSliderValue(std::clamp(value, slider->minimum(), slider->maximum()));
}

// "Cancel" and closing a question by other means both leave things as they were.
template<typename Action> void onDeclined(GeneralDialog *question, QObject *context, Action action)
{
    // The tab is the connections' context, so a question that outlives the tab no longer reaches
    // it.
    QObject::connect(question, &GeneralDialog::leftBtnClicked, context, action);
    QObject::connect(question, &GeneralDialog::canceled, context, action);
}

// Switches stand for "not 0"; a failed read (-1) shows as off.
bool switchedOn(int value)
{
    return value > 0;
}

} // namespace

SettingTab::SettingTab(QWidget *parent)
    : BaseTab(parent)
    , ui(new Ui::SettingTab)
{
    // The style is applied before the size is measured and before anything is connected. Whatever
    // the sliders do on the style change therefore reaches no handler.
    ui->setupUi(this);
    applyStyle();
    // This is the contents' height with every row shown; checkScrollAreaSize subtracts the hidden
    // rows from it and never goes above it.
    m_maxScrollAreaSize = ui->scrollAreaWidgetContents->size();
    rescale();

    connectControls();
    connectReleaseHandlers();

    // These ratios match the scaling elsewhere: white balance travels at 100 times the slider
    // value, and the cache holds gamma at 10 times it.
    ui->wbSlider->setDisplayRatio(100);
    ui->gammaSlider->setDisplayRatio(10);
    ui->autoFrameHintBtn->setHint(tr("Auto Zoom"),
        tr("Auto Zoom will automatically detect the \nhuman figure on the screen and zoom in on "
           "it.\t\t\n"));
    ui->TASHintBtn->setHint(tr("Tracking Active Speakers"),
        tr("Tracking Active Speakers will track the speaker \nand display a voice animation "
           "next to it.\t\t\t\t\t\t\t\t\t\n*Notice: When there are multiple voices of \npeople, "
           "Tracking Active Speaker will only \ncapture the person who emits the largest "
           "\ndecibel.\n"));
    ui->antiFlickerSwitcher->setButtonTexts(tr("50Hz"), tr("60Hz"));
}

SettingTab::~SettingTab()
{
    // Confirmations have no parent, so the tab deletes the ones still open. Those already closed
    // have deleted themselves, their pointers read null, and deleting null does nothing.
    for (const QPointer<GeneralDialog> &dialog : qAsConst(m_confirmations))
        delete dialog.data();
    delete ui;
}

void SettingTab::applyStyle()
{
    ui->scrollArea->setStyleSheet(StyleSheets::verticalScrollBar);
    // The scroll area shows the tab's background between the rows and the scroll bar.
    ui->scrollArea->viewport()->setAutoFillBackground(false);
    ui->scrollAreaWidgetContents->setAutoFillBackground(false);

    // Only the direct children are rows; those whose names begin with "line_" are separators and
    // get the separator sheet instead of the panel one.
    const QList<QWidget *> rows = ui->scrollAreaWidgetContents->findChildren<QWidget *>(
        QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *row : rows) {
        const bool separator = row->objectName().startsWith(QLatin1String("line_"));
        row->setStyleSheet(separator ? StyleSheets::separatorLine : StyleSheets::panel);
    }
    for (QWidget *bar :
        {ui->eptzTitleBar, ui->exposureTitleBar, ui->wbTitleBar, ui->imageAdjustmentTitleBar,
            ui->antiFlickerTitleBar, ui->autoFrameTitleBar, ui->TASTitleBar})
        bar->setStyleSheet(StyleSheets::sectionTitleBar);
    for (QLabel *title : {ui->eptzTitle, ui->exposureTitle, ui->wbTitle, ui->imageAdjustmentTitle,
             ui->antiFlickerTitle, ui->autoFrameTitle, ui->TASTitle})
        title->setStyleSheet(StyleSheets::sectionTitle);
    for (QLabel *label : {ui->eptzLabel, ui->gainLabel, ui->expLabel, ui->wbLabel,
             ui->brightnessLabel, ui->contrastLabel, ui->hueLabel, ui->saturationLabel,
             ui->sharpnessLabel, ui->gammaLabel, ui->BCLabel, ui->HDRLabel, ui->LCDLabel,
             ui->sensitivityLabel, ui->zoomLevelLabel})
        label->setStyleSheet(StyleSheets::settingLabel);
    // Setting a sheet is a style change, on which a slider takes its form value as committed.
    const QList<CustomSlider *> sliders = findChildren<CustomSlider *>();
    for (CustomSlider *slider : sliders)
        slider->setStyleSheet(StyleSheets::slider);
    ui->ezptResetBtn->setStyleSheet(StyleSheets::enabledAwareButton);
    ui->autoFrameHintBtn->setStyleSheet(StyleSheets::hintButton);
    ui->TASHintBtn->setStyleSheet(StyleSheets::hintButton);
}

void SettingTab::connectControls()
{
    connect(
        ui->eptzSlider, &CustomSlider::sliderValueChanged, this, &SettingTab::eptzSliderChanged);
    connect(
        ui->gainSlider, &CustomSlider::sliderValueChanged, this, &SettingTab::gainSliderChanged);
    connect(
        ui->expSlider, &CustomSlider::sliderValueChanged, this, &SettingTab::expTimeSliderChanged);
    connect(ui->wbSlider, &CustomSlider::sliderValueChanged, this, &SettingTab::wbSliderChanged);
    connect(ui->brightnessSlider, &CustomSlider::sliderValueChanged, this,
        &SettingTab::brightnessSliderChanged);
    connect(ui->contrastSlider, &CustomSlider::sliderValueChanged, this,
        &SettingTab::contrastSliderChanged);
    connect(ui->hueSlider, &CustomSlider::sliderValueChanged, this, &SettingTab::hueSliderChanged);
    connect(ui->saturationSlider, &CustomSlider::sliderValueChanged, this,
        &SettingTab::saturationSliderChanged);
    connect(ui->sharpnessSlider, &CustomSlider::sliderValueChanged, this,
        &SettingTab::sharpnessSliderChanged);
    connect(
        ui->gammaSlider, &CustomSlider::sliderValueChanged, this, &SettingTab::gammaSliderChanged);
    // A click runs the interlock checks: with auto framing or backlight compensation on, it asks
    // before the slider may move.
    connect(ui->eptzSlider, &CustomSlider::sliderClicked, this, &SettingTab::eptzSliderClicked);
    connect(ui->gammaSlider, &CustomSlider::sliderClicked, this, &SettingTab::gammaSliderClicked);

    connect(ui->eptzController, &RangeEptzController::positionChanged, this,
        &SettingTab::eptzPositionChanged);
    connect(
        ui->eptzController, &RangeEptzController::forcePanTilt, this, [this](int pan, int tilt) {
            Log::printf("\n********eptzforcePanTilt, %d, %d ********\n", pan, tilt);
            Q_EMIT forcePanTilt(pan, tilt);
        });
    connect(ui->ezptResetBtn, &QPushButton::released, this, &SettingTab::eptzResetBtnClicked);
    // Reset starts disabled; eptzSliderChanged and refreshValues enable it once the zoom goes
    // above 100.
    ui->ezptResetBtn->setEnabled(false);

    connect(ui->exposureSwitch, &SwitchButton::switchChanged, this, &SettingTab::exposureSwitch);
    connect(ui->wbSwitch, &SwitchButton::switchChanged, this, &SettingTab::wbSwitch);
    connect(ui->autoFrameSwitch, &SwitchButton::switchChanged, this, &SettingTab::autoFrameSwitch);
    connect(ui->BCSwitch, &SwitchButton::switchChanged, this, &SettingTab::BCSwitch);
    connect(ui->HDRSwitch, &SwitchButton::switchChanged, this, &SettingTab::hdrSwitch);
    connect(ui->LCDSwitch, &SwitchButton::switchChanged, this, &SettingTab::lcdSwitch);
    connect(ui->TASSwitch, &SwitchButton::switchChanged, this, &SettingTab::TASSwitch);
    // The click, apart from the state change, is what may bring up the HDR power notice.
    connect(ui->HDRSwitch, &SwitchButton::switchClicked, this, &SettingTab::showHdrPowerNotice);
    connect(ui->antiFlickerSwitcher, &CustomModeSwitcher::modeChanged, this,
        &SettingTab::antiFlickerModeChanged);
    connect(
        ui->autoFrameHintBtn, &QPushButton::released, this, &SettingTab::autoFrameHintBtnClicked);
    connect(ui->TASHintBtn, &QPushButton::released, this, &SettingTab::TASHintBtnClicked);

    // The vendor settings are queued directly on every change without the forced flag; their
    // releases queue the same values forced.
    connect(ui->sensitivitySlider, &CustomSlider::sliderValueChanged, this, [](int value) {
        Log::printf("controlExpValue %d \n", value);
        SettingJobQueue::instance().addJob(ControlId::AUTO_FRAME_SENSITIVE, value);
    });
    connect(ui->zoomLevelSlider, &CustomSlider::sliderValueChanged, this, [](int value) {
        Log::printf("controlZoomLevel %d \n", value);
        SettingJobQueue::instance().addJob(ControlId::AUTO_FRAME_ZOOM_LEVEL, value);
    });
}

void SettingTab::connectReleaseHandlers()
{
    // A release logs its line and sends the final value once more, for the main window to
    // queue it forced.
    const struct
    {
        CustomSlider *slider;
        const char *name;
        void (SettingTab::*signal)(int);
        // For example, white balance released at 50 sends forceWb(5000), the same scale that
        // wbSliderChanged uses.
        int factor;
    } forwarded[] = {
        {ui->gainSlider, "forceGain", &SettingTab::forceGain, 1},
        {ui->expSlider, "forceExp", &SettingTab::forceExp, 1},
        {ui->wbSlider, "forceWb", &SettingTab::forceWb, 100},
        {ui->brightnessSlider, "forceBrightnessm", &SettingTab::forceBrightnessm, 1},
        {ui->contrastSlider, "forceContrast", &SettingTab::forceContrast, 1},
        {ui->hueSlider, "forceHue", &SettingTab::forceHue, 1},
        {ui->saturationSlider, "forceSaturation", &SettingTab::forceSaturation, 1},
        {ui->sharpnessSlider, "forceSharpness", &SettingTab::forceSharpness, 1},
        {ui->gammaSlider, "forceGamma", &SettingTab::forceGamma, 1},
    };
    for (const auto &handler : forwarded) {
        // The row is captured by value because the table lives only until this function returns.
        connect(handler.slider, &CustomSlider::sliderReleased, this, [this, handler](int value) {
            logRelease(handler.name, value);
            // The member-signal pointer emits the row's own force signal.
            Q_EMIT(this->*handler.signal)(value * handler.factor);
        });
    }

    // The vendor settings are queued here, forced.
    const struct
    {
        CustomSlider *slider;
        const char *name;
        ControlId control;
    } queued[] = {
        {ui->sensitivitySlider, "forceAutoFrame", ControlId::AUTO_FRAME_SENSITIVE},
        {ui->zoomLevelSlider, "forceZoomLevel", ControlId::AUTO_FRAME_ZOOM_LEVEL},
    };
    for (const auto &handler : queued) {
        connect(handler.slider, &CustomSlider::sliderReleased, this, [handler](int value) {
            logRelease(handler.name, value);
            // The third argument marks the job forced, as the comment above this table says.
            SettingJobQueue::instance().addJob(handler.control, value, 1);
        });
    }

    // While auto framing holds the zoom, a release of the zoom slider says nothing at all.
    connect(ui->eptzSlider, &CustomSlider::sliderReleased, this, [this](int value) {
        // Auto framing holds the zoom, so a release sends no forceZoom.
        if (cache().autoFrame == 1)
            return;
        logRelease("forceZoom", value);
        Q_EMIT forceZoom(value);
    });
}

void SettingTab::eptzSliderChanged(int zoom)
{
    // While auto framing is on, a zoom change puts the view back to full and sends nothing.
    if (cache().autoFrame == 1) {
        showFullView();
        return;
    }
    // Zoom 100 or below means no digital zoom, so pan and tilt return to centre and are sent, and
    // Reset is disabled. For example, 100 disables Reset and 150 enables it.
    if (zoom < 101) {
        ui->ezptResetBtn->setEnabled(false);
        ui->eptzController->setPanTilt(0, 0);
        Q_EMIT panClicked(0);
        Q_EMIT tiltClicked(0);
    } else {
        ui->ezptResetBtn->setEnabled(true);
    }
    ui->eptzController->setScaleSize(zoom);
    Q_EMIT eptzSliderChange(zoom);
}

void SettingTab::eptzSliderClicked()
{
    Log::printf("eptzSliderClicked\n");
    // The question comes only while auto framing is on; otherwise the drag goes on as usual.
    if (cache().autoFrame != 1)
        return;

    // Disabling the slider ends the drag before it moves anything.
    ui->eptzSlider->setEnabled(false);
    GeneralDialog *question = confirmation(tr("Digital Zoom will be Activated"),
        tr("Activating Digital Zoom will turn off Auto Zoom. \t\t\t\t\t\t\nAre you sure you want "
           "to enable Digital Zoom ?"));
    // Declining only re-enables the slider; auto framing stays on.
    onDeclined(question, this, [this] { ui->eptzSlider->setEnabled(true); });
    connect(question, &GeneralDialog::rightBtnClicked, this, [this] {
        // The cache is cleared before the switch is turned off. If the switch reports that change,
        // autoFrameSwitch(false) finds autoFrame already 0 and queues no second job.
        cache().autoFrame = 0;
        ui->autoFrameSwitch->setSwitchState(false);
        enableAutoFrameControl(false);
        SettingJobQueue::instance().addJob(ControlId::AUTO_FRAME, 0);
        ui->eptzSlider->setEnabled(true);
    });
    // The question is not modal; show returns at once, and its handlers run when a button is
    // pressed.
    question->show();
}

void SettingTab::eptzPositionChanged(int pan, int tilt)
{
    Log::printf("\n********eptzPositionChanged, %d, %d ********\n", pan, tilt);
    Q_EMIT panClicked(pan);
    Q_EMIT tiltClicked(tilt);
}

void SettingTab::eptzResetBtnClicked()
{
    Log::printf("eptzResetBtnClicked\n");
    // Reset puts the view back to full and sends centred pan, centred tilt and zoom 100.
    showFullView();
    Q_EMIT panClicked(0);
    Q_EMIT tiltClicked(0);
    Q_EMIT eptzSliderChange(100);
}

void SettingTab::exposureSwitch(bool automatic)
{
    // Automatic exposure hides the gain and exposure rows, and manual exposure shows them.
    enableExposureControl(!automatic);
    Q_EMIT expModeChange(automatic);
}

void SettingTab::gainSliderChanged(int gain)
{
    Q_EMIT gainSliderChange(gain);
}

void SettingTab::expTimeSliderChanged(int exposure)
{
    Q_EMIT expSliderChange(exposure);
}

void SettingTab::wbSwitch(bool automatic)
{
    enableWBControl(!automatic);
    Q_EMIT wbModeChange(automatic);
}

void SettingTab::wbSliderChanged(int value)
{
    // For example, slider value 50 goes out as 5000.
    Q_EMIT wbSliderChange(value * 100);
}

void SettingTab::autoFrameHintBtnClicked()
{
    Log::printf("autoFrameHintBtnClicked \n");
}

void SettingTab::autoFrameSwitch(bool on)
{
    Log::printf("autoFrameSwitch %d, %d \n", on ? 1 : 0, static_cast<int>(cache().autoFrame));
    // "Reset" is enabled exactly while the digital zoom is above 100.
    const bool zoomed = ui->ezptResetBtn->isEnabled();
    Log::printf("ezptResetBtn isEnabled %d \n", zoomed ? 1 : 0);

    // Turning the switch off queues a job only when the cache still says it is on, so repeated
    // offs send nothing.
    if (!on) {
        if (cache().autoFrame != 0) {
            cache().autoFrame = 0;
            SettingJobQueue::instance().addJob(ControlId::AUTO_FRAME, 0);
            enableAutoFrameControl(false);
        }
        return;
    }
    // Without digital zoom there is nothing to give up, so auto framing turns on without a
    // question.
    if (!zoomed) {
        turnAutoFrameOn();
        return;
    }

    GeneralDialog *question = confirmation(tr("Auto Zoom will be Activated"),
        tr("Activating Auto Zoom will turn off Digital \nZoom and restore it to the default "
           "value. \t\t\t\t\t\t\nAre you sure you want to enable Auto Zoom ?"));
    // Declining puts the switch back off; the cache and the camera are left as they were.
    onDeclined(question, this, [this] { ui->autoFrameSwitch->setSwitchState(false); });
    connect(question, &GeneralDialog::rightBtnClicked, this, &SettingTab::turnAutoFrameOn);
    question->show();
}

void SettingTab::brightnessSliderChanged(int value)
{
    Q_EMIT brightnessSliderChange(value);
}

void SettingTab::contrastSliderChanged(int value)
{
    Q_EMIT contrastSliderChange(value);
}

void SettingTab::hueSliderChanged(int value)
{
    Q_EMIT hueSliderChange(value);
}

void SettingTab::saturationSliderChanged(int value)
{
    Q_EMIT saturationSliderChange(value);
}

void SettingTab::sharpnessSliderChanged(int value)
{
    Q_EMIT sharpnessSliderChange(value);
}

void SettingTab::gammaSliderChanged(int value)
{
    // Backlight compensation holds gamma at its default.
    if (cache().backlight != 0) {
        // Slider value 10 is gamma 100 in the cache, the default that BCSwitch checks against.
        ui->gammaSlider->setSliderValue(10);
        return;
    }
    Q_EMIT gammaSliderChange(value);
}

void SettingTab::gammaSliderClicked()
{
    Log::printf("gammaSliderClicked %d \n", static_cast<int>(cache().backlight));
    // With backlight compensation off the drag goes on with no question.
    if (cache().backlight == 0)
        return;

    ui->gammaSlider->setEnabled(false);
    GeneralDialog *question = confirmation(tr("Gamma will be Activated"),
        tr("Activating Gamma will turn off \nBacklight Compensation. \t\t\t\t\t\t\nAre you sure "
           "you want to activate Gamma ?"));
    // Here the two ways of declining differ. Closing the question only re-enables the slider,
    // while "Cancel" also puts gamma back to its default.
    connect(
        question, &GeneralDialog::canceled, this, [this] { ui->gammaSlider->setEnabled(true); });
    connect(question, &GeneralDialog::leftBtnClicked, this, [this] {
        ui->gammaSlider->setSliderValue(10);
        ui->gammaSlider->setEnabled(true);
    });
    connect(question, &GeneralDialog::rightBtnClicked, this, [this] {
        // Only the switch and the cache change here; the gamma value goes out with the slider's
        // next change.
        ui->BCSwitch->setSwitchState(false);
        cache().backlight = 0;
        ui->gammaSlider->setEnabled(true);
    });
    question->show();
}

void SettingTab::BCSwitch(bool on)
{
    Log::printf("BCSwitch, gamma %d \n", static_cast<int>(cache().gamma));
    // Turning the switch off, or turning it on with gamma at or below its default of 100, needs no
    // question. For example, gamma 150 with the switch turned on asks first.
    if (!on || cache().gamma <= 100) {
        Q_EMIT BCModeChange(on);
        return;
    }

    GeneralDialog *question = confirmation(tr("Backlight Compensation will be Activated"),
        tr("Activating Backlight Compensation will \nrestore Gamma to the default value. "
           "\t\t\t\t\t\t\nAre you sure you want to enable \nBacklight Compensation ?"));
    onDeclined(question, this, [this] { ui->BCSwitch->setSwitchState(false); });
    // on is always true here, because the off case returned above.
    connect(question, &GeneralDialog::rightBtnClicked, this, [this, on] {
        cache().gamma = 100;
        // Slider value 10 is the cache's gamma of 100 divided by 10, as refreshValues shows it.
        ui->gammaSlider->setSliderValue(10);
        Q_EMIT BCModeChange(on);
    });
    question->show();
}

void SettingTab::hdrSwitch(bool on)
{
    Log::printf("hdrSwitch %d \n", on ? 1 : 0);
    // The camera's USB port cannot power HDR.
    if (cache().info[0] != 0)
        return;
    // The bool goes into the job as 1 or 0.
    SettingJobQueue::instance().addJob(ControlId::HDR, on);
}

void SettingTab::lcdSwitch(bool on)
{
    Log::printf("lcdSwitch %d \n", on ? 1 : 0);
    SettingJobQueue::instance().addJob(ControlId::LCD, on);
}

void SettingTab::antiFlickerModeChanged(int id)
{
    Q_EMIT antiFlickerModeChange(id);
}

void SettingTab::TASHintBtnClicked()
{
    Log::printf("TASHintBtnClicked \n");
}

void SettingTab::TASSwitch(bool on)
{
    Log::printf("TASSwitch %d \n", on ? 1 : 0);
    SettingJobQueue::instance().addJob(ControlId::TRACKING_ACTIVE, on);
}

void SettingTab::refreshValues()
{
    const CameraSettingCache &values = cache();
    // Each refresh starts from the top of the scroll area.
    ui->scrollArea->verticalScrollBar()->setValue(0);

    showValue(ui->eptzSlider, values.zoom);
    // The position is read back after clamping, so the controller and Reset follow the value
    // actually shown. Reset is enabled for every zoom other than 100.
    const int zoom = ui->eptzSlider->sliderPosition();
    ui->eptzController->setScaleSize(zoom);
    ui->eptzController->setPanTilt(values.pan, values.tilt);
    ui->ezptResetBtn->setEnabled(zoom != 100);

    // expMode 1 means automatic: the switch is on and the manual rows are hidden.
    ui->exposureSwitch->setSwitchState(values.expMode == 1);
    enableExposureControl(values.expMode != 1);
    showValue(ui->gainSlider, values.gain);
    showValue(ui->expSlider, values.expTime);

    ui->wbSwitch->setSwitchState(values.wbMode == 1);
    enableWBControl(values.wbMode != 1);
    // The cache holds white balance at 100 times the slider value; for example, 5000 shows as 50.
    showValue(ui->wbSlider, values.wbValue / 100);

    ui->autoFrameSwitch->setSwitchState(switchedOn(values.autoFrame));
    enableAutoFrameControl(switchedOn(values.autoFrame));
    showValue(ui->sensitivitySlider, values.autoFrameSensitive);
    showValue(ui->zoomLevelSlider, values.autoFrameZoomLevel);

    showValue(ui->brightnessSlider, values.brightness);
    showValue(ui->contrastSlider, values.contrast);
    showValue(ui->hueSlider, values.hue);
    showValue(ui->saturationSlider, values.saturation);
    showValue(ui->sharpnessSlider, values.sharpness);
    // For example, gamma 100 shows as 10.
    showValue(ui->gammaSlider, values.gamma / 10);

    ui->BCSwitch->setSwitchState(switchedOn(values.backlight));
    ui->HDRSwitch->setSwitchState(switchedOn(values.hdr));
    ui->LCDSwitch->setSwitchState(switchedOn(values.lcd));
    // frequency 1 selects button 1; every other value, including a failed read of -1, selects
    // button 2.
    ui->antiFlickerSwitcher->checkButton(values.frequency == 1 ? 1 : 2);
    ui->TASSwitch->setSwitchState(switchedOn(values.trackingActive));
}

void SettingTab::rescale()
{
    rescaleTab(ui->scrollAreaWidgetContents, &m_maxScrollAreaSize);
}

void SettingTab::enableExposureControl(bool show)
{
    Log::printf("enableExposureControl %d \n", show ? 1 : 0);
    for (QWidget *row : {ui->gainWidget, ui->gainWidget_2, ui->expWidget, ui->expWidget_2})
        row->setVisible(show);
    // Each change of visibility re-runs checkScrollAreaSize, so the contents' height follows the
    // rows at once.
    checkScrollAreaSize();
}

void SettingTab::enableWBControl(bool show)
{
    Log::printf("enableWBControl %d \n", show ? 1 : 0);
    ui->wbWidget->setVisible(show);
    ui->wbWidget_2->setVisible(show);
    checkScrollAreaSize();
}

void SettingTab::enableAutoFrameControl(bool show)
{
    for (QWidget *row : {ui->sensitivityWidget, ui->sensitivityWidget_2, ui->zoomLevelWidget,
             ui->zoomLevelWidget_2})
        row->setVisible(show);
    checkScrollAreaSize();
}

void SettingTab::checkScrollAreaSize()
{
    // The full height is reduced by the height of each hidden row. For example, 1200 with the four
    // exposure rows of 40 hidden gives 1040.
    int height = m_maxScrollAreaSize.height();
    Log::printf("maxScrollAreaSize.height %d \n", height);
    // A row's own hidden state, not whether it is on screen: the tab may be refreshed while
    // another tab is showing.
    for (QWidget *row : {ui->gainWidget, ui->gainWidget_2, ui->expWidget, ui->expWidget_2,
             ui->wbWidget, ui->wbWidget_2, ui->sensitivityWidget, ui->sensitivityWidget_2,
             ui->zoomLevelWidget, ui->zoomLevelWidget_2}) {
        if (row->isHidden())
            height -= row->height();
    }
    Log::printf("checkScrollAreaSize %d \n", height);
    // The result never goes above the full height.
    height = std::min(height, m_maxScrollAreaSize.height());
    // The width is kept; fixing the height makes the scroll range end at the last visible row.
    ui->scrollAreaWidgetContents->setFixedSize(ui->scrollAreaWidgetContents->width(), height);
}

void SettingTab::showFullView()
{
    // Full view means zoom 100, centred, with Reset disabled; this function itself sends no pan,
    // tilt or zoom.
    ui->eptzSlider->setSliderValue(100);
    ui->eptzController->setScaleSize(100);
    ui->eptzController->setPanTilt(0, 0);
    ui->ezptResetBtn->setEnabled(false);
}

void SettingTab::turnAutoFrameOn()
{
    // The cache is set before the job goes out, so the zoom handlers see auto framing as on from
    // now.
    cache().autoFrame = 1;
    SettingJobQueue::instance().addJob(ControlId::AUTO_FRAME, 1);
    enableAutoFrameControl(true);
    // The camera restores its zoom itself; no zoom job goes out.
    showFullView();
}

void SettingTab::showHdrPowerNotice()
{
    Log::printf("\n********switchClicked: %d ********\n", cache().info[0]);
    if (cache().info[0] != 1)
        return;

    // The notice is modal and lives on the stack, so exec blocks until it closes; its "OK" turns
    // the HDR switch back off.
    GeneralDialog notice(parentWidget());
    notice.init(tr("HDR cannot be Turned On"),
        tr("Depending on the power supply capacity of the \t\t\t\t\t\t\t\ncurrently connected PC "
           "USB Port, HDR may not be\n turned on. To enable HDR, you need to connect "
           "the\t\t\t\t\t\t\t\ncamera to a USB Type-C port that can provide "
           "1.5A\t\t\t\t\t\t\t\nor more. "),
        QString(), tr("OK"));
    connect(&notice, &GeneralDialog::rightBtnClicked, this,
        [this] { ui->HDRSwitch->setSwitchState(false); });
    notice.exec();
}

GeneralDialog *SettingTab::confirmation(const QString &title, const QString &content)
{
    // No parent: while the question is open the main window disables its content, this tab
    // included, and the question must stay usable.
    auto *dialog = new GeneralDialog;
    // The dialog deletes itself on close, and its QPointer in the list then reads null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init(title, content, tr("Cancel"), tr("Enable"));
    // Pointers to closed dialogs are dropped before each append, so the list does not grow with
    // every question asked.
    m_confirmations.removeAll(nullptr);
    m_confirmations.append(dialog);
    return dialog;
}
