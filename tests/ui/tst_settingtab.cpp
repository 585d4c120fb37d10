// The Settings tab: what each gesture becomes (signals for the main window, vendor jobs in the
// queue), the interlocks and their questions, the scroll content that follows the hidden rows,
// the refresh from the settings cache, the rescale and the translation.
#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/SettingJobQueue.h"
#include "tests/common/LogCapture.h"
#include "tests/ui/PointerEvents.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/PopupWindow.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomModeSwitcher.h"
#include "ui/widgets/CustomSlider.h"
#include "ui/widgets/HoverHintBtn.h"
#include "ui/widgets/RangeEptzController.h"
#include "ui/widgets/SwitchButton.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every signal of the tab in the order emitted, as "name(arguments)".
class Emissions
{
public:
    // Connects all 28 signals, so the list records whatever the tab emits in emission order,
    // whatever the order of these calls; signalsAndSlotsInTheirOrder checks the same 28 names
    // against the meta object.
    explicit Emissions(SettingTab &tab)
    {
        record(tab, &SettingTab::eptzSliderChange, "eptzSliderChange");
        record(tab, &SettingTab::forceZoom, "forceZoom");
        record(tab, &SettingTab::panClicked, "panClicked");
        record(tab, &SettingTab::tiltClicked, "tiltClicked");
        record(tab, &SettingTab::forcePanTilt, "forcePanTilt");
        record(tab, &SettingTab::expModeChange, "expModeChange");
        record(tab, &SettingTab::gainSliderChange, "gainSliderChange");
        record(tab, &SettingTab::forceGain, "forceGain");
        record(tab, &SettingTab::expSliderChange, "expSliderChange");
        record(tab, &SettingTab::forceExp, "forceExp");
        record(tab, &SettingTab::wbModeChange, "wbModeChange");
        record(tab, &SettingTab::wbSliderChange, "wbSliderChange");
        record(tab, &SettingTab::forceWb, "forceWb");
        record(tab, &SettingTab::changeDefaultResolution, "changeDefaultResolution");
        record(tab, &SettingTab::brightnessSliderChange, "brightnessSliderChange");
        record(tab, &SettingTab::forceBrightnessm, "forceBrightnessm");
        record(tab, &SettingTab::contrastSliderChange, "contrastSliderChange");
        record(tab, &SettingTab::forceContrast, "forceContrast");
        record(tab, &SettingTab::hueSliderChange, "hueSliderChange");
        record(tab, &SettingTab::forceHue, "forceHue");
        record(tab, &SettingTab::saturationSliderChange, "saturationSliderChange");
        record(tab, &SettingTab::forceSaturation, "forceSaturation");
        record(tab, &SettingTab::sharpnessSliderChange, "sharpnessSliderChange");
        record(tab, &SettingTab::forceSharpness, "forceSharpness");
        record(tab, &SettingTab::gammaSliderChange, "gammaSliderChange");
        record(tab, &SettingTab::forceGamma, "forceGamma");
        record(tab, &SettingTab::BCModeChange, "BCModeChange");
        record(tab, &SettingTab::antiFlickerModeChange, "antiFlickerModeChange");
    }

    // One entry per emission, e.g. "forcePanTilt(4, -2)"; tests clear it between gestures so that
    // each comparison sees only one gesture's signals.
    QStringList list;

private:
    // Overload resolution picks this for int arguments; any other argument type must convert to
    // int or bool, or record does not compile.
    static QString text(int value) { return QString::number(value); }
    // Booleans print as words, so a mode switch reads "expModeChange(true)" rather than
    // "expModeChange(1)".
    static QString text(bool value)
    {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    }

    // Args is deduced from the signal's pointer-to-member, and the lambda takes the same
    // arguments; text(args)... picks an overload per argument, so changeDefaultResolution records
    // "changeDefaultResolution()" and forcePanTilt(4, -2) records "forcePanTilt(4, -2)".
    template<typename... Args>
    void record(SettingTab &tab, void (SettingTab::*signal)(Args...), const char *name)
    {
        QObject::connect(&tab, signal, &m_context, [this, name](Args... args) {
            const QStringList values {text(args)...};
            list << QStringLiteral("%1(%2)").arg(
                QLatin1String(name), values.join(QStringLiteral(", ")));
        });
    }

    // Context object of every connection: when the recorder is destroyed Qt drops the connections
    // with it, so the lambdas, which capture this, are not called afterwards.
    QObject m_context;
};

// The jobs waiting in the queue, as "NAME=value", forced ones marked.
QStringList queuedJobs()
{
    // Only the vendor controls these tests expect get readable names; any other id prints in hex,
    // e.g. an id of 26 becomes "0x1a".
    const struct
    {
        ControlId id;
        const char *name;
    } names[] = {
        {ControlId::AUTO_FRAME, "AUTO_FRAME"},
        {ControlId::AUTO_FRAME_SENSITIVE, "AUTO_FRAME_SENSITIVE"},
        {ControlId::AUTO_FRAME_ZOOM_LEVEL, "AUTO_FRAME_ZOOM_LEVEL"},
        {ControlId::HDR, "HDR"},
        {ControlId::TRACKING_ACTIVE, "TRACKING_ACTIVE"},
        {ControlId::LCD, "LCD"},
    };
    QStringList jobs;
    // Jobs are listed in queue order, so comparisons check the order of queued jobs too, not just
    // their set.
    for (const SettingJob &job : SettingJobQueue::instance().queuedJobs()) {
        QString name = QStringLiteral("0x%1").arg(static_cast<int>(job.controlId), 0, 16);
        for (const auto &known : names) {
            if (known.id == job.controlId)
                name = QLatin1String(known.name);
        }
        // Builds e.g. "AUTO_FRAME_SENSITIVE=-2 forced" for a forced job, or "HDR=1" for a plain
        // one.
        jobs << QStringLiteral("%1=%2%3").arg(name).arg(job.value).arg(
            job.force ? QStringLiteral(" forced") : QString());
    }
    return jobs;
}

// Empties the shared job queue through deleteCamera, run under its own LogCapture, both before and
// after each test.
void dropQueuedJobs()
{
    LogCapture quiet;
    SettingJobQueue::instance().deleteCamera();
}

// A camera as the current-value reader leaves it in the cache.
struct CameraValues
{
    // Defaults match the form: zoom 100 is the zoom slider's minimum, expTime -5 and hue 90 its
    // form values, wbValue 4600 shows as 46, and gamma 100 shows as 10.
    int zoom = 100, pan = 0, tilt = 0;
    int expMode = 0, gain = 0, expTime = -5;
    int wbMode = 0, wbValue = 4600;
    int autoFrame = 0, autoFrameSensitive = 0, autoFrameZoomLevel = 0;
    int brightness = 100, contrast = 100, hue = 90, saturation = 100, sharpness = 100;
    int gamma = 100, backlight = 0, hdr = 0, lcd = 0, frequency = 2, trackingActive = 0;
    // Copied to cache.info[0]; 0 lets HDR switch normally, while 1 makes the HDR switch open the
    // notice tested in hdrOnAWeakUsbPort.
    uint8_t info0 = 0;

    // Writes all fields into the singleton cache that refreshValues reads; tests that need a cache
    // differing from the tab write single fields directly after the refresh.
    void store() const
    {
        CameraSettingCache &cache = CameraSettingCache::instance();
        cache.zoom = zoom;
        cache.pan = pan;
        cache.tilt = tilt;
        cache.expMode = expMode;
        cache.gain = gain;
        cache.expTime = expTime;
        cache.wbMode = wbMode;
        cache.wbValue = wbValue;
        cache.autoFrame = autoFrame;
        cache.autoFrameSensitive = autoFrameSensitive;
        cache.autoFrameZoomLevel = autoFrameZoomLevel;
        cache.brightness = brightness;
        cache.contrast = contrast;
        cache.hue = hue;
        cache.saturation = saturation;
        cache.sharpness = sharpness;
        cache.gamma = gamma;
        cache.backlight = backlight;
        cache.hdr = hdr;
        cache.lcd = lcd;
        cache.frequency = frequency;
        cache.trackingActive = trackingActive;
        cache.info[0] = info0;
    }
};

// Sets -1 in the sixteen fields of the standard reads only; the auto framing, HDR, distortion and
// tracking fields keep their defaults, which is why refreshValues expects 0 on the sensitivity and
// zoom level sliders in that case.
CameraValues failedReads()
{
    CameraValues values;
    for (int *field : {&values.zoom, &values.pan, &values.tilt, &values.expMode, &values.gain,
             &values.expTime, &values.wbMode, &values.wbValue, &values.brightness, &values.contrast,
             &values.hue, &values.saturation, &values.sharpness, &values.gamma, &values.backlight,
             &values.frequency})
        *field = -1;
    return values;
}

// A tab in a shown window, refreshed from values.
class ShownTab
{
public:
    // The tab is created with the window as parent, so the window owns and deletes it; the cache
    // is filled before refreshValues, because the refresh reads it, and the window shows only
    // after the refresh.
    explicit ShownTab(const CameraValues &values = CameraValues())
        : tab(*new SettingTab(&window))
    {
        values.store();
        tab.refreshValues();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Looks the name up anywhere under the tab; a missing name logs a warning and yields null, so
    // a renamed widget shows up in the output.
    template<typename T = QWidget> T *child(const char *name) const
    {
        T *found = tab.findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no child %s", name);
        return found;
    }
    CustomSlider *slider(const char *name) const { return child<CustomSlider>(name); }
    SwitchButton *switchButton(const char *name) const { return child<SwitchButton>(name); }
    RangeEptzController *pad() const { return child<RangeEptzController>("eptzController"); }
    QPushButton *resetButton() const { return child<QPushButton>("ezptResetBtn"); }
    // The tab resizes this content widget as rows are hidden and shown, so its height measures
    // which rows are present.
    int contentHeight() const { return child("scrollAreaWidgetContents")->height(); }

    // Declared before tab so that it is constructed first; the initializer of tab passes its
    // address to the new SettingTab.
    QWidget window;
    SettingTab &tab;
};

// A drag of the handle through the values, as the slider reports it.
void drag(CustomSlider *slider, std::initializer_list<int> values)
{
    // While the handle is held down, each position is a drag step; setSliderDown(false) is the
    // release, after which the tests expect the force signal with the last value.
    slider->setSliderDown(true);
    for (int value : values)
        slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// Presses without releasing; the tests expect the tab to react to the press itself, and disabling
// the slider ends the press, so isSliderDown reads false afterwards.
void press(CustomSlider *slider)
{
    slider->setSliderDown(true);
}

// Enable clicks the right button, Cancel the left one, and Closed shuts the dialog without any
// button.
enum Answer { Enable, Cancel, Closed };

// The one question the tab has open, or null.
GeneralDialog *openQuestion()
{
    // Returns null both when no GeneralDialog is visible and when more than one is, so a QVERIFY
    // on the result fails unless exactly one question is up.
    GeneralDialog *open = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<GeneralDialog *>(window);
        if (dialog && dialog->isVisible()) {
            if (open)
                return nullptr;
            open = dialog;
        }
    }
    return open;
}

// The name must belong to a QLabel or a QPushButton of the dialog; labels are tried first.
QString textOf(QWidget *dialog, const char *name)
{
    if (auto *label = dialog->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    return dialog->findChild<QPushButton *>(QLatin1String(name))->text();
}

// Buttons are found by object name, "rightButton" for Enable and "leftButton" for Cancel, and
// clicked with the left mouse button.
void answer(GeneralDialog *question, Answer answer)
{
    switch (answer) {
    case Enable:
        QTest::mouseClick(
            question->findChild<QPushButton *>(QStringLiteral("rightButton")), Qt::LeftButton);
        break;
    case Cancel:
        QTest::mouseClick(
            question->findChild<QPushButton *>(QStringLiteral("leftButton")), Qt::LeftButton);
        break;
    case Closed:
        // As the window manager closes it.
        static_cast<QWidget *>(question)->close();
        break;
    }
}

// Runs action, which opens a modal dialog, and hands that dialog to respond inside its loop.
void whileModal(const std::function<void()> &action, const std::function<void(QWidget *)> &respond)
{
    // The zero timer fires inside the modal event loop that action starts, so respond gets the
    // dialog while action is still blocked; if action returns without opening a modal loop,
    // responded stays false and the check below fails.
    bool responded = false;
    QTimer::singleShot(0, [&] {
        responded = true;
        respond(QApplication::activeModalWidget());
    });
    action();
    QVERIFY(responded);
}

// The four rows the exposure switch hides in automatic mode; at 96 dpi they take 4 * 51 = 204
// pixels of content.
const char *const exposureRows[] = {"gainWidget", "gainWidget_2", "expWidget", "expWidget_2"};
// Hidden while auto framing is off; turning it on adds 4 * 51 = 204 pixels at 96 dpi.
const char *const autoFrameRows[]
    = {"sensitivityWidget", "sensitivityWidget_2", "zoomLevelWidget", "zoomLevelWidget_2"};

} // namespace

// Lets Answer serve as a QTest data column type in the _data functions.
Q_DECLARE_METATYPE(Answer)

class tst_SettingTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signalsAndSlotsInTheirOrder();
    void formLayout();
    void slidersForwardTheirValues();
    void autoFrameSlidersQueueJobs_data();
    void autoFrameSlidersQueueJobs();
    void zoomDraggedBackTo100();
    void resetRestoresTheFullView();
    void padMovesBecomePanAndTilt();
    void pressingZoomWhileAutoFraming_data();
    void pressingZoomWhileAutoFraming();
    void turningAutoFramingOn_data();
    void turningAutoFramingOn();
    void turningAutoFramingOff_data();
    void turningAutoFramingOff();
    void gammaHeldWhileBacklightCompensationIsOn();
    void pressingGammaWhileBacklightCompensationIsOn_data();
    void pressingGammaWhileBacklightCompensationIsOn();
    void turningBacklightCompensationOn_data();
    void turningBacklightCompensationOn();
    void vendorSwitches_data();
    void vendorSwitches();
    void hdrOnAWeakUsbPort();
    void modeSwitchesCollapseTheirRows_data();
    void modeSwitchesCollapseTheirRows();
    void antiFlicker();
    void hintButtons();
    void refreshValues_data();
    void refreshValues();
    void refreshWhileHiddenThenShown();
    void rescaleAt168Dpi();
    void everyTextHasItsJapanese();

private:
    std::unique_ptr<ScopedDisplay> m_display;
    std::unique_ptr<LogCapture> m_log;
};

// Each test starts on a 96 dpi display with an empty queue, job adding resumed, the cache at
// CameraValues defaults, and a log capture that begins only after that setup.
void tst_SettingTab::init()
{
    m_display = std::make_unique<ScopedDisplay>(96);
    dropQueuedJobs();
    SettingJobQueue::instance().resumeJobAdding();
    CameraValues().store();
    m_log = std::make_unique<LogCapture>();
}

// The log capture ends first, then the queue is emptied and the display restored; any top-level
// window still open, such as an unanswered question, fails the test by name.
void tst_SettingTab::cleanup()
{
    m_log.reset();
    dropQueuedJobs();
    m_display.reset();
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

// Pins the declaration order of signals and public slots, since the recorder and moc-based
// connections depend on these exact signatures.
void tst_SettingTab::signalsAndSlotsInTheirOrder()
{
    const QStringList signalOrder = {"eptzSliderChange(int)", "forceZoom(int)", "panClicked(int)",
        "tiltClicked(int)", "forcePanTilt(int,int)", "expModeChange(bool)", "gainSliderChange(int)",
        "forceGain(int)", "expSliderChange(int)", "forceExp(int)", "wbModeChange(bool)",
        "wbSliderChange(int)", "forceWb(int)", "changeDefaultResolution()",
        "brightnessSliderChange(int)", "forceBrightnessm(int)", "contrastSliderChange(int)",
        "forceContrast(int)", "hueSliderChange(int)", "forceHue(int)",
        "saturationSliderChange(int)", "forceSaturation(int)", "sharpnessSliderChange(int)",
        "forceSharpness(int)", "gammaSliderChange(int)", "forceGamma(int)", "BCModeChange(bool)",
        "antiFlickerModeChange(int)"};
    const QStringList slotOrder = {"eptzSliderChanged(int)", "eptzSliderClicked()",
        "eptzPositionChanged(int,int)", "eptzResetBtnClicked()", "exposureSwitch(bool)",
        "gainSliderChanged(int)", "expTimeSliderChanged(int)", "wbSwitch(bool)",
        "wbSliderChanged(int)", "autoFrameHintBtnClicked()", "autoFrameSwitch(bool)",
        "brightnessSliderChanged(int)", "contrastSliderChanged(int)", "hueSliderChanged(int)",
        "saturationSliderChanged(int)", "sharpnessSliderChanged(int)", "gammaSliderChanged(int)",
        "gammaSliderClicked()", "BCSwitch(bool)", "hdrSwitch(bool)", "lcdSwitch(bool)",
        "antiFlickerModeChanged(int)", "TASHintBtnClicked()", "TASSwitch(bool)"};

    const QMetaObject &meta = SettingTab::staticMetaObject;
    QStringList signalList;
    QStringList slotList;
    // Starting at methodOffset skips the QObject and base-class methods, so only SettingTab's own
    // methods are listed, in declaration order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // methodSignature has no spaces, which is why these read "forcePanTilt(int,int)" while the
        // recorder writes "forcePanTilt(4, -2)"; non-public slots are left out.
        if (method.methodType() == QMetaMethod::Signal)
            signalList << QString::fromLatin1(method.methodSignature());
        else if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public)
            slotList << QString::fromLatin1(method.methodSignature());
    }
    QCOMPARE(signalList, signalOrder);
    QCOMPARE(slotList, slotOrder);
}

// Built without refreshValues, so every size and value below is the form's own.
void tst_SettingTab::formLayout()
{
    // Unrefreshed, as the form builds it.
    QWidget window;
    SettingTab &tab = *new SettingTab(&window);
    QCOMPARE(tab.minimumSize(), QSize(310, 650));
    QWidget *content = tab.findChild<QScrollArea *>(QStringLiteral("scrollArea"))->widget();
    QCOMPARE(content->objectName(), QStringLiteral("scrollAreaWidgetContents"));
    QCOMPARE(content->size(), QSize(311, 2053));
    // The maximum starts equal to the content's initial size, 311 by 2053.
    QCOMPARE(tab.maxScrollAreaSize(), QSize(311, 2053));
    QCOMPARE(tab.findChild<QScrollArea *>()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!tab.findChild<QScrollArea *>()->widgetResizable());

    // The rows fill the content exactly, none narrower than 301 or lower than 51.
    int bottom = 0;
    const QList<QWidget *> rows
        = content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Each direct child must start where the previous one ended, so the rows have no gaps or
    // overlaps; "line_" separators count toward the total but are exempt from the 301 by 51
    // minimum.
    for (QWidget *row : rows) {
        QCOMPARE(row->y(), bottom);
        bottom += row->height();
        if (row->objectName().startsWith(QLatin1String("line_")))
            continue;
        QVERIFY2(row->width() >= 301 && row->height() >= 51, qPrintable(row->objectName()));
    }
    // Sum of all row heights equals the content height, 2053.
    QCOMPARE(bottom, 2053);

    QCOMPARE(tab.findChild<RangeEptzController *>()->size(), QSize(265, 151));
    auto *reset = tab.findChild<QPushButton *>(QStringLiteral("ezptResetBtn"));
    QVERIFY(!reset->isEnabled());
    QCOMPARE(reset->minimumSize(), QSize(160, 30));
    QCOMPARE(reset->maximumWidth(), 160);
    for (auto *button : tab.findChildren<SwitchButton *>())
        QCOMPARE(button->width(), 40);

    // Ranges and form values; painting must not move a form value.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Expected range, form value and page step per slider; the single step is 1 for every slider.
    const struct
    {
        const char *slider;
        int minimum, maximum, formValue, pageStep;
    } sliders[] = {
        {"eptzSlider", 100, 500, 100, 10},
        {"gainSlider", 0, 6, 0, 10},
        {"expSlider", -8, -1, -5, 10},
        {"wbSlider", 20, 75, 46, 1},
        {"brightnessSlider", 0, 200, 100, 10},
        {"contrastSlider", 0, 200, 100, 10},
        {"hueSlider", 0, 180, 90, 10},
        {"saturationSlider", 0, 200, 100, 10},
        {"sharpnessSlider", 0, 200, 100, 10},
        {"gammaSlider", 10, 22, 10, 1},
        {"sensitivitySlider", -2, 2, 0, 1},
        {"zoomLevelSlider", 0, 4, 0, 1},
    };
    for (const auto &expected : sliders) {
        auto *slider = tab.findChild<CustomSlider *>(QLatin1String(expected.slider));
        QVERIFY2(slider, expected.slider);
        // Forces a synchronous paint before reading the position.
        slider->repaint();
        const QVector<int> actual {slider->minimum(), slider->maximum(), slider->sliderPosition(),
            slider->singleStep(), slider->pageStep()};
        const QVector<int> wanted {
            expected.minimum, expected.maximum, expected.formValue, 1, expected.pageStep};
        // Comparing all five numbers as one vector keeps the failure message to the slider's name.
        QVERIFY2(actual == wanted, expected.slider);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
    }
}

// Each one-step drag must produce the change signal and then, on release, the force signal, plus a
// release line in the log; only the white-balance signals scale the slider value, 46 becoming
// 4600.
void tst_SettingTab::slidersForwardTheirValues()
{
    const struct
    {
        const char *slider;
        int value;
        QStringList emitted;
        const char *releaseLine;
    } drags[] = {
        {"eptzSlider", 250, {"eptzSliderChange(250)", "forceZoom(250)"},
            "\n********forceZoom, 250 ********\n"},
        {"gainSlider", 3, {"gainSliderChange(3)", "forceGain(3)"},
            "\n********forceGain, 3 ********\n"},
        {"expSlider", -7, {"expSliderChange(-7)", "forceExp(-7)"},
            "\n********forceExp, -7 ********\n"},
        // The white-balance slider counts hundreds of the camera's unit.
        {"wbSlider", 46, {"wbSliderChange(4600)", "forceWb(4600)"},
            "\n********forceWb, 46 ********\n"},
        {"brightnessSlider", 120, {"brightnessSliderChange(120)", "forceBrightnessm(120)"},
            "\n********forceBrightnessm, 120 ********\n"},
        {"contrastSlider", 0, {"contrastSliderChange(0)", "forceContrast(0)"},
            "\n********forceContrast, 0 ********\n"},
        {"hueSlider", 180, {"hueSliderChange(180)", "forceHue(180)"},
            "\n********forceHue, 180 ********\n"},
        {"saturationSlider", 55, {"saturationSliderChange(55)", "forceSaturation(55)"},
            "\n********forceSaturation, 55 ********\n"},
        {"sharpnessSlider", 200, {"sharpnessSliderChange(200)", "forceSharpness(200)"},
            "\n********forceSharpness, 200 ********\n"},
        // The main window multiplies gamma by ten, not the tab.
        {"gammaSlider", 16, {"gammaSliderChange(16)", "forceGamma(16)"},
            "\n********forceGamma, 16 ********\n"},
    };

    CameraValues values;
    values.wbValue = 3000; // so that 46 is a move
    // The tab reads the cache here, so the white-balance slider starts at 30 rather than 46.
    ShownTab shown(values);
    Emissions emissions(shown.tab);
    for (const auto &gesture : drags) {
        emissions.list.clear();
        drag(shown.slider(gesture.slider), {gesture.value});
        QVERIFY2(emissions.list == gesture.emitted,
            qPrintable(emissions.list.join(QStringLiteral(", "))));
        // The release line carries the slider's own value, so the white-balance line reads 46, not
        // 4600.
        QVERIFY2(m_log->contains(gesture.releaseLine), gesture.slider);
    }
    // Standard controls reach the camera only through the signals, so nothing lands in the vendor
    // job queue.
    QCOMPARE(queuedJobs(), QStringList());
}

// A two-step drag queues one job per step and a forced job on release with the last value, and
// logs a line for each.
void tst_SettingTab::autoFrameSlidersQueueJobs_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("sensitivity") << "sensitivitySlider"
                                 << QStringList {"AUTO_FRAME_SENSITIVE=-1",
                                        "AUTO_FRAME_SENSITIVE=-2", "AUTO_FRAME_SENSITIVE=-2 forced"}
                                 << QStringList {"controlExpValue -1 \n", "controlExpValue -2 \n",
                                        "\n********forceAutoFrame, -2 ********\n"};
    // Zoom level drags upwards to 1 and 2, since the form value 0 is its minimum; sensitivity
    // drags down to -1 and -2 within -2..2.
    QTest::newRow("zoom level") << "zoomLevelSlider"
                                << QStringList {"AUTO_FRAME_ZOOM_LEVEL=1",
                                       "AUTO_FRAME_ZOOM_LEVEL=2", "AUTO_FRAME_ZOOM_LEVEL=2 forced"}
                                << QStringList {"controlZoomLevel 1 \n", "controlZoomLevel 2 \n",
                                       "\n********forceZoomLevel, 2 ********\n"};
}

void tst_SettingTab::autoFrameSlidersQueueJobs()
{
    QFETCH(QString, slider);
    QFETCH(QStringList, jobs);
    QFETCH(QStringList, lines);

    // With auto framing on in the cache, refreshValues shows its rows.
    CameraValues values;
    values.autoFrame = 1;
    ShownTab shown(values);
    Emissions emissions(shown.tab);
    const bool downwards = slider == QLatin1String("sensitivitySlider");
    drag(shown.slider(qPrintable(slider)), {downwards ? -1 : 1, downwards ? -2 : 2});

    QCOMPARE(queuedJobs(), jobs);
    // Auto framing sliders queue vendor jobs and emit no signal.
    QCOMPARE(emissions.list, QStringList());
    for (const QString &line : lines)
        QVERIFY2(m_log->contains(line.toStdString()), qPrintable(line));
}

// A drag out to 300 and back to 100 in a single press must leave the view as if it had never
// zoomed.
void tst_SettingTab::zoomDraggedBackTo100()
{
    ShownTab shown;
    Emissions emissions(shown.tab);
    CustomSlider *zoom = shown.slider("eptzSlider");

    zoom->setSliderDown(true);
    zoom->setSliderPosition(300);
    // Mid-drag, the pad already follows the slider: 300 gives scale 300 / 100 = 3.0 and enables
    // reset.
    QVERIFY(shown.resetButton()->isEnabled());
    QCOMPARE(shown.pad()->scale(), 3.0);
    zoom->setSliderPosition(100);
    zoom->setSliderDown(false);

    // Only one forceZoom is expected, on release, carrying the final 100; the pan and tilt zeros
    // come in between.
    QCOMPARE(emissions.list,
        (QStringList {"eptzSliderChange(300)", "panClicked(0)", "tiltClicked(0)",
            "eptzSliderChange(100)", "forceZoom(100)"}));
    QVERIFY(!shown.resetButton()->isEnabled());
    QCOMPARE(shown.pad()->scale(), 1.0);
    QCOMPARE(shown.pad()->pan(), 0.0);
    QCOMPARE(shown.pad()->tilt(), 0.0);
}

// Starts zoomed to 300 and panned to (4, -6) from the cache, so reset is enabled.
void tst_SettingTab::resetRestoresTheFullView()
{
    CameraValues values;
    values.zoom = 300;
    values.pan = 4;
    values.tilt = -6;
    ShownTab shown(values);
    QVERIFY(shown.resetButton()->isEnabled());
    Emissions emissions(shown.tab);

    QTest::mouseClick(shown.resetButton(), Qt::LeftButton);

    // Reset emits zero pan and tilt, then zoom 100, and no forceZoom.
    QCOMPARE(
        emissions.list, (QStringList {"panClicked(0)", "tiltClicked(0)", "eptzSliderChange(100)"}));
    QCOMPARE(shown.slider("eptzSlider")->sliderPosition(), 100);
    QCOMPARE(shown.pad()->scale(), 1.0);
    QCOMPARE(shown.pad()->pan(), 0.0);
    QVERIFY(!shown.resetButton()->isEnabled());
    QVERIFY(m_log->contains("eptzResetBtnClicked\n"));
}

// The pad's own signals are emitted directly; a position change splits into pan then tilt, while
// forcePanTilt passes through unchanged.
void tst_SettingTab::padMovesBecomePanAndTilt()
{
    ShownTab shown;
    Emissions emissions(shown.tab);

    Q_EMIT shown.pad()->positionChanged(3, -2);
    Q_EMIT shown.pad()->forcePanTilt(4, -2);

    QCOMPARE(
        emissions.list, (QStringList {"panClicked(3)", "tiltClicked(-2)", "forcePanTilt(4, -2)"}));
    QVERIFY(m_log->contains("\n********eptzPositionChanged, 3, -2 ********\n"));
    QVERIFY(m_log->contains("\n********eptzforcePanTilt, 4, -2 ********\n"));
}

// Enable turns auto framing off and queues AUTO_FRAME=0; Cancel and closing leave it on with
// nothing queued.
void tst_SettingTab::pressingZoomWhileAutoFraming_data()
{
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<int>("autoFrame");
    QTest::addColumn<QStringList>("jobs");

    QTest::newRow("Enable") << Enable << 0 << QStringList {"AUTO_FRAME=0"};
    QTest::newRow("Cancel") << Cancel << 1 << QStringList();
    QTest::newRow("closed") << Closed << 1 << QStringList();
}

void tst_SettingTab::pressingZoomWhileAutoFraming()
{
    QFETCH(Answer, reply);
    QFETCH(int, autoFrame);
    QFETCH(QStringList, jobs);

    CameraValues values;
    values.autoFrame = 1;
    ShownTab shown(values);
    Emissions emissions(shown.tab);
    CustomSlider *zoom = shown.slider("eptzSlider");

    // Pressing the zoom slider while auto framing is on opens the question instead of zooming.
    press(zoom);
    // The drag ends at once, and its release says nothing while auto framing holds the zoom.
    QVERIFY(!zoom->isEnabled());
    QVERIFY(!zoom->isSliderDown());
    QVERIFY(!m_log->contains("forceZoom"));
    GeneralDialog *question = openQuestion();
    QVERIFY(question);
    QCOMPARE(textOf(question, "headerLabel"), QStringLiteral("Digital Zoom will be Activated"));
    QCOMPARE(textOf(question, "leftButton"), QStringLiteral("Cancel"));
    QCOMPARE(textOf(question, "rightButton"), QStringLiteral("Enable"));
    // The question is not modal, so the test carries on after it opens and answers it by clicking.
    QVERIFY(!question->isModal());

    answer(question, reply);

    // Whatever the answer, the zoom slider is enabled again.
    QVERIFY(zoom->isEnabled());
    QCOMPARE(static_cast<int>(CameraSettingCache::instance().autoFrame), autoFrame);
    QCOMPARE(shown.switchButton("autoFrameSwitch")->isOn(), autoFrame == 1);
    for (const char *row : autoFrameRows)
        QCOMPARE(shown.child(row)->isHidden(), autoFrame == 0);
    QCOMPARE(queuedJobs(), jobs);
    QCOMPARE(emissions.list, QStringList());
}

// At zoom 100 the switch turns on without asking; at 250 a question decides.
void tst_SettingTab::turningAutoFramingOn_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<bool>("on");

    QTest::newRow("zoom 100: at once") << 100 << false << Enable << true;
    QTest::newRow("zoom 250, Enable") << 250 << true << Enable << true;
    QTest::newRow("zoom 250, Cancel") << 250 << true << Cancel << false;
    QTest::newRow("zoom 250, closed") << 250 << true << Closed << false;
}

void tst_SettingTab::turningAutoFramingOn()
{
    QFETCH(int, zoom);
    QFETCH(bool, asks);
    QFETCH(Answer, reply);
    QFETCH(bool, on);

    CameraValues values;
    values.zoom = zoom;
    ShownTab shown(values);
    Emissions emissions(shown.tab);
    const int contentBefore = shown.contentHeight();

    // The switch logs its own line, then a line with the reset button's state, which is enabled
    // only when zoomed and which decides whether to ask.
    QTest::mouseClick(shown.switchButton("autoFrameSwitch"), Qt::LeftButton);
    QVERIFY(m_log->contains("autoFrameSwitch 1, 0 \n"));
    QVERIFY(m_log->contains(asks ? "ezptResetBtn isEnabled 1 \n" : "ezptResetBtn isEnabled 0 \n"));
    GeneralDialog *question = openQuestion();
    QCOMPARE(question != nullptr, asks);
    if (question) {
        QCOMPARE(textOf(question, "headerLabel"), QStringLiteral("Auto Zoom will be Activated"));
        // Nothing is queued while the question is open.
        QCOMPARE(queuedJobs(), QStringList());
        answer(question, reply);
    }

    QCOMPARE(shown.switchButton("autoFrameSwitch")->isOn(), on);
    QCOMPARE(static_cast<int>(CameraSettingCache::instance().autoFrame), on ? 1 : 0);
    QCOMPARE(queuedJobs(), on ? QStringList {"AUTO_FRAME=1"} : QStringList());
    for (const char *row : autoFrameRows)
        QCOMPARE(shown.child(row)->isHidden(), !on);
    // Turning on shows the four rows, 204 pixels more at 96 dpi.
    QCOMPARE(shown.contentHeight(), on ? contentBefore + 4 * 51 : contentBefore);
    // Turning auto framing on shows the full view; the camera restores its own zoom.
    QCOMPARE(shown.slider("eptzSlider")->sliderPosition(), on ? 100 : zoom);
    QCOMPARE(shown.pad()->scale(), on ? 1.0 : zoom / 100.0);
    // Reset stays enabled only when auto framing stayed off at a zoom other than 100.
    QCOMPARE(shown.resetButton()->isEnabled(), !on && zoom != 100);
    QCOMPARE(emissions.list, QStringList());
}

void tst_SettingTab::turningAutoFramingOff_data()
{
    QTest::addColumn<int>("cached");
    QTest::addColumn<QStringList>("jobs");

    QTest::newRow("on in the cache") << 1 << QStringList {"AUTO_FRAME=0"};
    QTest::newRow("already off in the cache") << 0 << QStringList();
}

// The switch shows on from the refresh, but the cache may already say off.
void tst_SettingTab::turningAutoFramingOff()
{
    QFETCH(int, cached);
    QFETCH(QStringList, jobs);

    CameraValues values;
    values.autoFrame = 1;
    ShownTab shown(values);
    // Written after the refresh, so only the cache changes and the switch still shows on.
    CameraSettingCache::instance().autoFrame = cached;

    QTest::mouseClick(shown.switchButton("autoFrameSwitch"), Qt::LeftButton);

    QVERIFY(!openQuestion());
    QCOMPARE(queuedJobs(), jobs);
    QCOMPARE(static_cast<int>(CameraSettingCache::instance().autoFrame), 0);
    // Only a change hides the rows.
    for (const char *row : autoFrameRows)
        QCOMPARE(shown.child(row)->isHidden(), cached != 0);
}

// With backlight compensation on, a direct gamma change is ignored: the slider stays at 10, from
// the cached 100, and nothing is emitted.
void tst_SettingTab::gammaHeldWhileBacklightCompensationIsOn()
{
    CameraValues values;
    values.backlight = 1;
    ShownTab shown(values);
    Emissions emissions(shown.tab);

    shown.tab.gammaSliderChanged(16);

    QCOMPARE(shown.slider("gammaSlider")->sliderPosition(), 10);
    QCOMPARE(emissions.list, QStringList());
}

void tst_SettingTab::pressingGammaWhileBacklightCompensationIsOn_data()
{
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<int>("gammaShown");
    QTest::addColumn<int>("backlight");

    QTest::newRow("Enable: compensation off") << Enable << 15 << 0;
    QTest::newRow("Cancel: gamma back to its default") << Cancel << 10 << 1;
    QTest::newRow("closed: as it was") << Closed << 15 << 1;
}

// Cached gamma 150 shows as 15; Enable turns compensation off and keeps 15, Cancel returns gamma
// to 10 with compensation on, and closing changes nothing.
void tst_SettingTab::pressingGammaWhileBacklightCompensationIsOn()
{
    QFETCH(Answer, reply);
    QFETCH(int, gammaShown);
    QFETCH(int, backlight);

    CameraValues values;
    values.backlight = 1;
    values.gamma = 150;
    ShownTab shown(values);
    Emissions emissions(shown.tab);
    CustomSlider *gamma = shown.slider("gammaSlider");
    QCOMPARE(gamma->sliderPosition(), 15);

    press(gamma);
    // The press logs a line and disables the slider while the question is open.
    QVERIFY(m_log->contains("gammaSliderClicked 1 \n"));
    QVERIFY(!gamma->isEnabled());
    GeneralDialog *question = openQuestion();
    QVERIFY(question);
    QCOMPARE(textOf(question, "headerLabel"), QStringLiteral("Gamma will be Activated"));

    answer(question, reply);

    QVERIFY(gamma->isEnabled());
    QCOMPARE(gamma->sliderPosition(), gammaShown);
    QCOMPARE(static_cast<int>(CameraSettingCache::instance().backlight), backlight);
    QCOMPARE(shown.switchButton("BCSwitch")->isOn(), backlight == 1);
    // Disabling the pressed slider releases it, which sends its value once more; the tab itself
    // sends no backlight change on any answer.
    QCOMPARE(emissions.list, QStringList {"forceGamma(15)"});
}

// Gamma 100 or below turns compensation on without asking; 150 asks, and Enable resets the cached
// gamma to 100.
void tst_SettingTab::turningBacklightCompensationOn_data()
{
    QTest::addColumn<int>("gamma");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<int>("gammaAfter");

    QTest::newRow("gamma 100: at once")
        << 100 << false << Enable << QStringList {"BCModeChange(true)"} << 100;
    QTest::newRow("gamma 80: at once")
        << 80 << false << Enable << QStringList {"BCModeChange(true)"} << 80;
    QTest::newRow("gamma 150, Enable")
        << 150 << true << Enable << QStringList {"BCModeChange(true)"} << 100;
    QTest::newRow("gamma 150, Cancel") << 150 << true << Cancel << QStringList() << 150;
    QTest::newRow("gamma 150, closed") << 150 << true << Closed << QStringList() << 150;
}

void tst_SettingTab::turningBacklightCompensationOn()
{
    QFETCH(int, gamma);
    QFETCH(bool, asks);
    QFETCH(Answer, reply);
    QFETCH(QStringList, emitted);
    QFETCH(int, gammaAfter);

    CameraValues values;
    values.gamma = gamma;
    ShownTab shown(values);
    Emissions emissions(shown.tab);

    QTest::mouseClick(shown.switchButton("BCSwitch"), Qt::LeftButton);
    // The switch logs the cached gamma it checks, e.g. "BCSwitch, gamma 150".
    QVERIFY(m_log->contains("BCSwitch, gamma " + std::to_string(gamma) + " \n"));
    GeneralDialog *question = openQuestion();
    QCOMPARE(question != nullptr, asks);
    if (question) {
        QCOMPARE(textOf(question, "headerLabel"),
            QStringLiteral("Backlight Compensation will be Activated"));
        QCOMPARE(emissions.list, QStringList());
        answer(question, reply);
    }

    QCOMPARE(emissions.list, emitted);
    QCOMPARE(shown.switchButton("BCSwitch")->isOn(), !emitted.isEmpty());
    QCOMPARE(static_cast<int>(CameraSettingCache::instance().gamma), gammaAfter);
    // The slider shows a tenth of the cached gamma but never less than its minimum 10, e.g. cached
    // 80 gives 8, shown as 10.
    QCOMPARE(shown.slider("gammaSlider")->sliderPosition(), std::max(10, gammaAfter / 10));

    // Turning it off never asks.
    emissions.list.clear();
    QTest::mouseClick(shown.switchButton("BCSwitch"), Qt::LeftButton);
    // If the question was refused, this second click tries to turn it on again; cancelling any new
    // question keeps cleanup from finding a window left open.
    if (!emitted.isEmpty()) {
        QVERIFY(!openQuestion());
        QCOMPARE(emissions.list, QStringList {"BCModeChange(false)"});
    } else if (GeneralDialog *again = openQuestion()) {
        answer(again, Cancel);
    }
}

// Two clicks turn each switch on and then off, queueing one job per click; HDR also logs the
// cached info value, 0 here.
void tst_SettingTab::vendorSwitches_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("HDR") << "HDRSwitch" << QStringList {"HDR=1", "HDR=0"}
                         << QStringList {"\n********switchClicked: 0 ********\n", "hdrSwitch 1 \n",
                                "hdrSwitch 0 \n"};
    QTest::newRow("distortion correction") << "LCDSwitch" << QStringList {"LCD=1", "LCD=0"}
                                           << QStringList {"lcdSwitch 1 \n", "lcdSwitch 0 \n"};
    QTest::newRow("speaker tracking")
        << "TASSwitch" << QStringList {"TRACKING_ACTIVE=1", "TRACKING_ACTIVE=0"}
        << QStringList {"TASSwitch 1 \n", "TASSwitch 0 \n"};
}

// None of these switches asks a question or emits a signal; they only queue vendor jobs.
void tst_SettingTab::vendorSwitches()
{
    QFETCH(QString, control);
    QFETCH(QStringList, jobs);
    QFETCH(QStringList, lines);

    ShownTab shown;
    Emissions emissions(shown.tab);
    SwitchButton *button = shown.switchButton(qPrintable(control));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(!openQuestion());
    QCOMPARE(queuedJobs(), jobs);
    QCOMPARE(emissions.list, QStringList());
    for (const QString &line : lines)
        QVERIFY2(m_log->contains(line.toStdString()), qPrintable(line));
}

// With info0 set to 1, the HDR switch opens a modal notice instead of queueing a job, and the
// logged value reads 1.
void tst_SettingTab::hdrOnAWeakUsbPort()
{
    CameraValues values;
    values.info0 = 1;
    ShownTab shown(values);
    SwitchButton *hdr = shown.switchButton("HDRSwitch");

    QString header;
    bool leftHidden = false;
    QWidget *parent = nullptr;
    // The notice runs its own modal loop inside the click, so it must be read and answered from
    // within that loop.
    whileModal([&] { QTest::mouseClick(hdr, Qt::LeftButton); },
        [&](QWidget *notice) {
            QVERIFY(notice);
            header = textOf(notice, "headerLabel");
            leftHidden = notice->findChild<QPushButton *>(QStringLiteral("leftButton"))->isHidden();
            parent = notice->parentWidget();
            QCOMPARE(textOf(notice, "rightButton"), QStringLiteral("OK"));
            QTest::mouseClick(
                notice->findChild<QPushButton *>(QStringLiteral("rightButton")), Qt::LeftButton);
        });

    QCOMPARE(header, QStringLiteral("HDR cannot be Turned On"));
    QVERIFY(leftHidden);
    // The notice is parented to the tab's window, not to the tab itself.
    QCOMPARE(parent, &shown.window);
    QVERIFY(m_log->contains("\n********switchClicked: 1 ********\n"));
    // However the switch ends up, the camera is not asked for HDR.
    QVERIFY(m_log->contains("hdrSwitch 1 \n"));
    QCOMPARE(queuedJobs(), QStringList());
}

// The line is a template, filled with 0 when the switch goes automatic.
void tst_SettingTab::modeSwitchesCollapseTheirRows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("line");

    QTest::newRow("exposure") << "exposureSwitch"
                              << QStringList {"gainWidget", "gainWidget_2", "expWidget",
                                     "expWidget_2"}
                              << "expModeChange"
                              << "enableExposureControl %1 \n";
    QTest::newRow("white balance")
        << "wbSwitch" << QStringList {"wbWidget", "wbWidget_2"} << "wbModeChange"
        << "enableWBControl %1 \n";
}

void tst_SettingTab::modeSwitchesCollapseTheirRows()
{
    QFETCH(QString, control);
    QFETCH(QStringList, rows);
    QFETCH(QString, signal);
    QFETCH(QString, line);

    ShownTab shown;
    // Heights are taken before any click, with every row of these switches shown.
    const int maximum = shown.tab.maxScrollAreaSize().height();
    const int full = shown.contentHeight();
    int rowsHeight = 0;
    for (const QString &row : rows)
        rowsHeight += shown.child(qPrintable(row))->height();
    Emissions emissions(shown.tab);
    SwitchButton *button = shown.switchButton(qPrintable(control));

    QTest::mouseClick(button, Qt::LeftButton); // automatic
    for (const QString &row : rows)
        QVERIFY(shown.child(qPrintable(row))->isHidden());
    // Content shrinks by exactly the hidden rows' heights.
    QCOMPARE(shown.contentHeight(), full - rowsHeight);
    QVERIFY(m_log->contains(line.arg(0).toStdString()));

    QTest::mouseClick(button, Qt::LeftButton); // manual
    QCOMPARE(shown.contentHeight(), full);
    QVERIFY(shown.contentHeight() <= maximum);
    QCOMPARE(emissions.list,
        (QStringList {signal + QStringLiteral("(true)"), signal + QStringLiteral("(false)")}));

    // Showing rows that are shown already never grows the content past its maximum.
    if (control == QLatin1String("exposureSwitch"))
        shown.tab.exposureSwitch(false);
    else
        shown.tab.wbSwitch(false);
    QCOMPARE(shown.contentHeight(), full);
    QVERIFY(shown.contentHeight() <= maximum);
}

// Mode1 is 50 Hz with id 1 and Mode2 is 60 Hz with id 2; the default cached frequency 2 starts on
// 60 Hz, so clicking 50 Hz then 60 Hz emits both ids.
void tst_SettingTab::antiFlicker()
{
    ShownTab shown;
    Emissions emissions(shown.tab);
    auto *switcher = shown.child<CustomModeSwitcher>("antiFlickerSwitcher");
    QPushButton *fifty = switcher->findChild<QPushButton *>(QStringLiteral("Mode1"));
    QPushButton *sixty = switcher->findChild<QPushButton *>(QStringLiteral("Mode2"));
    QCOMPARE(fifty->text(), QStringLiteral("50Hz"));
    QCOMPARE(sixty->text(), QStringLiteral("60Hz"));

    QTest::mouseClick(fifty, Qt::LeftButton);
    QTest::mouseClick(sixty, Qt::LeftButton);

    QCOMPARE(
        emissions.list, (QStringList {"antiFlickerModeChange(1)", "antiFlickerModeChange(2)"}));
    QCOMPARE(switcher->checkedId(), 2);
}

// Hovering shows a popup titled per button, and a click only logs; neither emits a signal or
// queues a job.
void tst_SettingTab::hintButtons()
{
    ShownTab shown;
    Emissions emissions(shown.tab);
    const struct
    {
        const char *button;
        const char *line;
        const char *title;
    } hints[] = {
        {"autoFrameHintBtn", "autoFrameHintBtnClicked \n", "Auto Zoom"},
        {"TASHintBtn", "TASHintBtnClicked \n", "Tracking Active Speakers"},
    };
    for (const auto &hint : hints) {
        auto *button = shown.child<HoverHintBtn>(hint.button);
        PointerEvents::enter(button);
        QVERIFY(button->popup());
        QCOMPARE(button->popup()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
            QLatin1String(hint.title));
        PointerEvents::leave(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_log->contains(hint.line));
    }
    QCOMPARE(emissions.list, QStringList());
    QCOMPARE(queuedJobs(), QStringList());
}

// The state indexes the values array in refreshValues: 0 manual, 1 automatic, 2 failed reads.
void tst_SettingTab::refreshValues_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("manual modes, zoomed, 50 Hz") << 0;
    QTest::newRow("automatic modes, auto framing, 60 Hz") << 1;
    QTest::newRow("every standard read failed") << 2;
}

void tst_SettingTab::refreshValues()
{
    QFETCH(int, state);

    CameraValues manual;
    manual.zoom = 250;
    manual.pan = 3;
    manual.tilt = -4;
    manual.gain = 4;
    manual.expTime = -3;
    manual.wbValue = 4650;
    manual.brightness = 130;
    manual.contrast = 70;
    manual.hue = 100;
    manual.saturation = 150;
    manual.sharpness = 30;
    manual.gamma = 160;
    manual.hdr = 1;
    manual.frequency = 1;
    CameraValues automatic;
    automatic.expMode = 1;
    automatic.wbMode = 1;
    automatic.autoFrame = 1;
    automatic.autoFrameSensitive = -2;
    automatic.autoFrameZoomLevel = 3;
    automatic.backlight = 1;
    automatic.lcd = 1;
    automatic.trackingActive = 1;
    // failedReads() builds the third case, -1 in all standard fields.
    const CameraValues values[] = {manual, automatic, failedReads()};
    const CameraValues &v = values[state];

    // The tab starts elsewhere: scrolled down, every row shown, a question answered.
    ShownTab shown;
    auto *scrollArea = shown.child<QScrollArea>("scrollArea");
    // Scrolled down before the refresh, which must return to the top.
    scrollArea->verticalScrollBar()->setValue(400);
    Emissions emissions(shown.tab);
    // Stored after the tab was first refreshed from defaults, and the log is cleared so only lines
    // from the refresh below are checked.
    v.store();
    m_log->clear();

    shown.tab.refreshValues();

    // Nothing leaves the tab, although the queue is not paused.
    QCOMPARE(emissions.list, QStringList());
    QCOMPARE(queuedJobs(), QStringList());
    // The refresh scrolls the content back to the top.
    QCOMPARE(scrollArea->verticalScrollBar()->value(), 0);

    // Sliders show the nearest value of their range for values they cannot show.
    const auto shows = [&](const char *slider) { return shown.slider(slider)->sliderPosition(); };
    // E.g. cached wbValue 4650 shows as 46 and gamma 160 as 16; failed reads clamp to each
    // minimum, so zoom -1 shows 100, wb -1 shows 20 and gamma -1 shows 10, while exposure -1 is
    // within range.
    const int expected[][12] = {
        // zoom, gain, exp, wb, sens, level, bright, contrast, hue, sat, sharp, gamma
        {250, 4, -3, 46, 0, 0, 130, 70, 100, 150, 30, 16},
        {100, 0, -5, 46, -2, 3, 100, 100, 90, 100, 100, 10},
        {100, 0, -1, 20, 0, 0, 0, 0, 0, 0, 0, 10},
    };
    const char *sliders[] = {"eptzSlider", "gainSlider", "expSlider", "wbSlider",
        "sensitivitySlider", "zoomLevelSlider", "brightnessSlider", "contrastSlider", "hueSlider",
        "saturationSlider", "sharpnessSlider", "gammaSlider"};
    for (int i = 0; i < 12; ++i)
        QVERIFY2(shows(sliders[i]) == expected[state][i], sliders[i]);

    const bool zoomed = state == 0;
    // The pad scale is zoom / 100, so 250 gives 2.5.
    QCOMPARE(shown.pad()->scale(), zoomed ? 2.5 : 1.0);
    // The pad takes the cached pan as it stands, -1 included after a failed read.
    QCOMPARE(shown.pad()->pan(), double(v.pan));
    QCOMPARE(shown.resetButton()->isEnabled(), zoomed);

    // Switches: a failed read (-1) is off.
    const bool automaticModes = state == 1;
    QCOMPARE(shown.switchButton("exposureSwitch")->isOn(), automaticModes);
    QCOMPARE(shown.switchButton("wbSwitch")->isOn(), automaticModes);
    QCOMPARE(shown.switchButton("autoFrameSwitch")->isOn(), automaticModes);
    QCOMPARE(shown.switchButton("BCSwitch")->isOn(), automaticModes);
    // HDR is on only in the manual case, which is the only one with hdr = 1.
    QCOMPARE(shown.switchButton("HDRSwitch")->isOn(), state == 0);
    QCOMPARE(shown.switchButton("LCDSwitch")->isOn(), automaticModes);
    QCOMPARE(shown.switchButton("TASSwitch")->isOn(), automaticModes);
    // Frequency 1 selects 50 Hz; 2 and a failed -1 both end on 60 Hz.
    QCOMPARE(
        shown.child<CustomModeSwitcher>("antiFlickerSwitcher")->checkedId(), state == 0 ? 1 : 2);

    for (const char *row : exposureRows)
        QCOMPARE(shown.child(row)->isHidden(), automaticModes);
    QCOMPARE(shown.child("wbWidget")->isHidden(), automaticModes);
    for (const char *row : autoFrameRows)
        QCOMPARE(shown.child(row)->isHidden(), !automaticModes);
    // Automatic modes hide four exposure rows and two white-balance rows, 306 pixels, giving 1747;
    // the other cases hide the four auto framing rows, 204 pixels, giving 1849.
    const int collapsed = automaticModes ? 6 * 51 : 4 * 51;
    QCOMPARE(shown.contentHeight(), 2053 - collapsed);
    QVERIFY(m_log->contains(
        automaticModes ? "enableExposureControl 0 \n" : "enableExposureControl 1 \n"));
    QVERIFY(m_log->contains(automaticModes ? "enableWBControl 0 \n" : "enableWBControl 1 \n"));
}

// The tab is refreshed before its window is ever shown, and showing it must not change the content
// height.
void tst_SettingTab::refreshWhileHiddenThenShown()
{
    QWidget window;
    auto *tab = new SettingTab(&window);
    // Manual exposure: its rows stay, though not on screen.
    CameraValues values;
    values.wbMode = 1;
    values.store();

    tab->refreshValues();
    QWidget *content = tab->findChild<QScrollArea *>()->widget();
    // White balance automatic hides two rows and auto framing off hides four: 2053 - 102 - 204 =
    // 1747.
    const int expected = 2053 - 2 * 51 - 4 * 51;
    QCOMPARE(content->height(), expected);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(content->height(), expected);
    // The last row ends where the content does.
    QWidget *last = tab->findChild<QWidget *>(QStringLiteral("TASTitleRow"));
    // QRect::bottom is top + height - 1, hence the + 1 to compare with the height.
    QCOMPARE(last->geometry().bottom() + 1, expected);
}

void tst_SettingTab::rescaleAt168Dpi()
{
    // The 96 dpi display goes first, so only one ScopedDisplay is active.
    m_display.reset();
    m_display = std::make_unique<ScopedDisplay>(168);
    ShownTab shown;

    // 22 labels: the seven section titles 55 -> 60 and fifteen setting labels 51 -> 56.
    QVERIFY(m_log->contains("SettingTab heightAddtion 110\n"));
    // Only the maximum height grows, by the logged 110; its width stays 311 while the tab and
    // content widths become 542 and 544.
    QCOMPARE(shown.tab.maxScrollAreaSize(), QSize(311, 2053 + 110));
    QCOMPARE(shown.child("exposureTitleRow")->height(), 60);
    QCOMPARE(shown.child("gainWidget")->height(), 56);
    QCOMPARE(shown.child("gainWidget_2")->height(), 51);
    QCOMPARE(shown.tab.width(), 542);
    QCOMPARE(shown.child("scrollAreaWidgetContents")->width(), 544);
    // Auto framing is off: its rows (two grown, two not) are hidden.
    QCOMPARE(shown.contentHeight(), 2163 - 2 * 56 - 2 * 51);

    QTest::mouseClick(shown.switchButton("exposureSwitch"), Qt::LeftButton);
    // Exposure automatic hides four more rows, two at 56 and two at 51: 2163 - 224 - 204 = 1735.
    QCOMPARE(shown.contentHeight(), 2163 - 4 * 56 - 4 * 51);
}

// The texts are collected once without and once with the translator, in the same order, and
// compared one by one.
void tst_SettingTab::everyTextHasItsJapanese()
{
    // Every text the tab shows: the form, the hints, and each question with its buttons.
    const auto collectTexts = [] {
        QStringList texts;
        CameraValues values;
        // Auto framing, backlight compensation and the info flag are set so that every question
        // and the HDR notice can be opened.
        values.autoFrame = 1;
        values.backlight = 1;
        values.info0 = 1;
        ShownTab shown(values);
        for (QLabel *label : shown.tab.findChildren<QLabel *>())
            texts << label->text();
        for (QPushButton *button : shown.tab.findChildren<QPushButton *>()) {
            if (!button->text().isEmpty())
                texts << button->text();
        }
        for (const char *name : {"autoFrameHintBtn", "TASHintBtn"}) {
            auto *button = shown.child<HoverHintBtn>(name);
            PointerEvents::enter(button);
            texts << button->popup()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text()
                  << button->popup()->findChild<QLabel *>(QStringLiteral("contentLabel"))->text();
            PointerEvents::leave(button);
        }
        const auto questionTexts = [&texts](QWidget *dialog, Answer reply) {
            for (const char *part : {"headerLabel", "contentLabel", "leftButton", "rightButton"}) {
                // Hidden parts are skipped, e.g. the notice's left button.
                if (!dialog->findChild<QWidget *>(QLatin1String(part))->isHidden())
                    texts << textOf(dialog, part);
            }
            answer(qobject_cast<GeneralDialog *>(dialog), reply);
        };
        // Enable here turns auto framing off, and Enable on the gamma question turns compensation
        // off; the 200 drag then makes the auto framing switch ask, the cached gamma 150 makes the
        // compensation switch ask, and both are cancelled.
        press(shown.slider("eptzSlider")); // Digital zoom against auto framing
        questionTexts(openQuestion(), Enable);
        press(shown.slider("gammaSlider")); // gamma against backlight compensation
        questionTexts(openQuestion(), Enable);
        drag(shown.slider("eptzSlider"), {200});
        QTest::mouseClick(shown.switchButton("autoFrameSwitch"), Qt::LeftButton);
        questionTexts(openQuestion(), Cancel);
        CameraSettingCache::instance().gamma = 150;
        QTest::mouseClick(shown.switchButton("BCSwitch"), Qt::LeftButton);
        questionTexts(openQuestion(), Cancel);
        whileModal([&] { QTest::mouseClick(shown.switchButton("HDRSwitch"), Qt::LeftButton); },
            [&](QWidget *notice) { questionTexts(notice, Enable); });
        return texts;
    };

    const QStringList english = collectTexts();
    QTranslator translator;
    // TRANSLATION_FILE is a macro supplied to this file as a UTF-8 path.
    QVERIFY(translator.load(QString::fromUtf8(TRANSLATION_FILE)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QStringList japanese = collectTexts();
    // Removed before comparing; translator.translate still works without being installed.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(japanese.size(), english.size());
    for (int i = 0; i < english.size(); ++i) {
        // Looked up in the "SettingTab" context; an empty result means the English text has no
        // translation.
        const QString expected = translator.translate("SettingTab", qPrintable(english[i]));
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no Japanese for ") + english[i]));
        QCOMPARE(japanese[i], expected);
    }
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_SettingTab)
#include "tst_settingtab.moc"
