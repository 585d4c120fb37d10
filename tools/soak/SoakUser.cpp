// The user's gestures. A slider drag spans several burst steps and ends with its release, as the
// program's forced send on release expects; a switch and the pad get real mouse presses and
// releases; the mode and resolution come from the Mode tab's own buttons and list.
#include "tools/soak/SoakUser.h"

#include "mainwindow/mainwindow.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/CustomSlider.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QMouseEvent>
#include <QPushButton>

#include <iterator>

namespace {

// Object names looked up in the window for each gesture; a name that is missing, hidden or
// disabled makes that step do nothing.
const char *const Sliders[] = {"eptzSlider", "gainSlider", "expSlider", "wbSlider",
    "brightnessSlider", "contrastSlider", "hueSlider", "saturationSlider", "sharpnessSlider",
    "gammaSlider", "sensitivitySlider", "zoomLevelSlider"};
const char *const Switches[] = {"exposureSwitch", "wbSwitch", "autoFrameSwitch", "BCSwitch",
    "HDRSwitch", "LCDSwitch", "TASSwitch"};

// A press or move carries the left button as held; a release carries no held buttons. sendEvent
// delivers synchronously, so the widget has handled the event when this returns.
void mouse(QWidget *widget, QEvent::Type type, QPoint position)
{
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(
        type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Wall-clock milliseconds; only differences are used, for the modal dialog's age.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool usable(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

} // namespace

// The act timer is single-shot and act restarts it; the burst timer repeats until burstStep stops
// it.
SoakUser::SoakUser(mainwindow &window, uint32_t seed, std::function<void()> onBurst)
    : m_window(window)
    , m_random(seed)
    , m_onBurst(std::move(onBurst))
{
    m_actTimer.setSingleShot(true);
    connect(&m_actTimer, &QTimer::timeout, this, &SoakUser::act);
    connect(&m_burstTimer, &QTimer::timeout, this, &SoakUser::burstStep);
    connect(&m_answerTimer, &QTimer::timeout, this, &SoakUser::answerDialogs);
}

// Dialogs are looked at every 100 ms, independently of the gestures.
void SoakUser::start()
{
    m_answerTimer.start(100);
    scheduleNext();
}

// A drag in progress is ended with a release, as a burst's end does. The answer timer keeps
// running, so dialogs that come up while the run settles are still answered.
void SoakUser::stop()
{
    m_actTimer.stop();
    m_burstTimer.stop();
    m_burstStepsLeft = 0;
    if (m_dragged)
        Q_EMIT m_dragged->sliderReleased(m_dragged->value());
    m_dragged.clear();
}

int SoakUser::between(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

template<typename T> T *SoakUser::find(const char *name) const
{
    return m_window.findChild<T *>(QLatin1String(name));
}

bool SoakUser::windowUsable() const
{
    const ProtectLayout *overlay = m_window.findChild<ProtectLayout *>();
    return overlay && !overlay->isVisible() && !QApplication::activeModalWidget();
}

qint64 SoakUser::modalAgeMs() const
{
    return m_modal ? nowMs() - m_modalSinceMs : 0;
}

void SoakUser::scheduleNext()
{
    m_actTimer.start(between(300, 2500));
}

void SoakUser::act()
{
    // While a burst is under way, while the window is not usable, or while an earlier act is still
    // inside its gesture, this only reschedules.
    if (m_acting || m_burstStepsLeft > 0 || !windowUsable()) {
        scheduleNext();
        return;
    }
    m_acting = true;
    // The chances are 72% burst, 10% resolution, 7% mode, 8% anti-flicker and 3% reset.
    const int choice = between(0, 99);
    if (choice < 72) {
        ++m_bursts;
        // At 5 to 40 steps and 10 to 50 ms apart, a burst lasts from about 50 ms to 2 s. The cable
        // hears of it before its first step.
        m_burstStepsLeft = between(5, 40);
        m_onBurst();
        m_burstTimer.start(between(10, 50));
    } else if (choice < 82) {
        changeResolution();
    } else if (choice < 89) {
        changeMode();
    } else if (choice < 97) {
        changeAntiFlicker();
    } else {
        reset();
    }
    m_acting = false;
    scheduleNext();
}

void SoakUser::burstStep()
{
    // The burst also ends early once the window stops being usable, for example after the camera
    // left.
    if (m_burstStepsLeft <= 0 || !windowUsable()) {
        m_burstTimer.stop();
        m_burstStepsLeft = 0;
        if (m_dragged)
            Q_EMIT m_dragged->sliderReleased(m_dragged->value());
        m_dragged.clear();
        return;
    }
    --m_burstStepsLeft;
    // Each step is 65% slider, 15% switch, 15% pad, and 5% the reset button if it is usable.
    const int choice = between(0, 99);
    if (choice < 65)
        dragSlider();
    else if (choice < 80)
        flipSwitch();
    else if (choice < 95)
        dragPad();
    else if (QPushButton *button = find<QPushButton>("ezptResetBtn"); usable(button))
        button->click();
}

void SoakUser::dragSlider()
{
    // With a drag under way, there is one chance in six of releasing it and picking a slider
    // afresh.
    if (m_dragged && between(0, 5) == 0) {
        Q_EMIT m_dragged->sliderReleased(m_dragged->value());
        m_dragged.clear();
    }
    if (!m_dragged) {
        CustomSlider *slider = find<CustomSlider>(Sliders[between(0, std::size(Sliders) - 1)]);
        if (!usable(slider))
            return;
        m_dragged = slider;
        Q_EMIT slider->sliderClicked();
        // A press may bring up a question; the drag goes on once it is answered.
        if (QApplication::activeModalWidget())
            return;
    }
    CustomSlider *slider = m_dragged;
    // Each step moves up to an eighth of the range: for 0 to 100, span is 12 and the value moves
    // by -12 to 12 within the limits. A range under 8 still moves by up to 1.
    const int span = std::max(1, (slider->maximum() - slider->minimum()) / 8);
    const int value
        = std::clamp(slider->value() + between(-span, span), slider->minimum(), slider->maximum());
    slider->setSliderValue(value);
    Q_EMIT slider->sliderValueChanged(value);
}

void SoakUser::flipSwitch()
{
    QWidget *button = find<QWidget>(Switches[between(0, std::size(Switches) - 1)]);
    if (!usable(button))
        return;
    // The HDR switch's press may run a notice's loop; the switch outlives it.
    const QPoint centre = button->rect().center();
    mouse(button, QEvent::MouseButtonPress, centre);
    mouse(button, QEvent::MouseButtonRelease, centre);
}

void SoakUser::dragPad()
{
    QWidget *pad = find<QWidget>("eptzController");
    if (!usable(pad))
        return;
    // Three moves of up to 20 px on each axis can end the drag up to 60 px from the centre, which
    // may be outside the pad; the release comes at that last point.
    QPoint position = pad->rect().center();
    mouse(pad, QEvent::MouseButtonPress, position);
    for (int i = 0; i < 3; ++i) {
        position += QPoint(between(-20, 20), between(-20, 20));
        mouse(pad, QEvent::MouseMove, position);
    }
    mouse(pad, QEvent::MouseButtonRelease, position);
}

void SoakUser::changeAntiFlicker()
{
    QWidget *switcher = find<QWidget>("antiFlickerSwitcher");
    if (!usable(switcher))
        return;
    auto *button = switcher->findChild<QPushButton *>(between(0, 1) ? "Mode1" : "Mode2");
    if (button)
        button->click();
}

void SoakUser::changeMode()
{
    auto *modeTab = m_window.findChild<ModeTab *>();
    QWidget *switcher = modeTab ? modeTab->findChild<QWidget *>("modeSwitcher") : nullptr;
    if (!switcher)
        return;
    // Clicks the button for whichever mode is not current.
    const char *other = ModeTab::currentMode() == ModeTab::MJPG ? "Mode1" : "Mode2";
    if (auto *button = switcher->findChild<QPushButton *>(other)) {
        ++m_modeChanges;
        button->click();
    }
}

void SoakUser::changeResolution()
{
    auto *modeTab = m_window.findChild<ModeTab *>();
    auto *list = modeTab ? modeTab->findChild<QComboBox *>("comboBox") : nullptr;
    if (!list || list->count() < 2)
        return;
    // Picks any index but the current one: with 4 entries and current 1, the draw is 0 to 2, and 1
    // and 2 become 2 and 3.
    int index = between(0, list->count() - 2);
    if (index >= list->currentIndex())
        ++index;
    ++m_modeChanges;
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so it is
    // emitted here.
    Q_EMIT list->activated(index);
}

void SoakUser::reset()
{
    auto *infoTab = m_window.findChild<InfoTab *>();
    auto *button = infoTab ? infoTab->findChild<QPushButton *>("resetButton") : nullptr;
    if (!button)
        return;
    // Counted before the click, whether or not the question is then agreed to.
    ++m_resets;
    // The question and the busy window run their own loops in here; answerDialogs and the
    // program's timers go on inside them.
    button->click();
}

void SoakUser::answerDialogs()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The modal dialog's age restarts whenever the active modal widget changes, including to none.
    if (modal != m_modal) {
        m_modal = modal;
        m_modalSinceMs = nowMs();
    }
    // A person reads for a moment before answering.
    if (between(0, 3) != 0)
        return;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<GeneralDialog *>(widget);
        if (!dialog || !dialog->isVisible())
            continue;
        // A modal question is agreed to; one that is not is answered either way.
        const bool right = dialog->isModal() || between(0, 1);
        auto *button = dialog->findChild<QPushButton *>(right ? "rightButton" : "leftButton");
        if (!usable(button))
            button = dialog->findChild<QPushButton *>(right ? "leftButton" : "rightButton");
        if (usable(button)) {
            button->click();
            // At most one dialog is answered per tick.
            return;
        }
    }
}
