// The soak's user, on the GUI thread: while the window is usable it now and then drags a slider
// or the pan/tilt pad, flips switches, changes the stream mode or the resolution, or resets the
// camera from the Info tab; dialogs that ask something are answered after a moment, as a person
// would. Each gesture goes through the widget's own signal or mouse events, so the program sees
// what it would see from a person.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <random>

class CustomSlider;
class QWidget;
class mainwindow;

class SoakUser : public QObject
{
    Q_OBJECT

public:
    // GUI thread. onBurst is called as each burst of setting changes begins.
    SoakUser(mainwindow &window, uint32_t seed, std::function<void()> onBurst);

    // GUI thread. Starts and stops acting; stop also answers what is still open.
    void start();
    void stop();

    int bursts() const { return m_bursts; }
    int resets() const { return m_resets; }
    int modeChanges() const { return m_modeChanges; }
    // How long the current modal dialog has been up, in ms; 0 when none is.
    qint64 modalAgeMs() const;

private:
    void act();
    void burstStep();
    void answerDialogs();
    void scheduleNext();

    void dragSlider();
    void flipSwitch();
    void dragPad();
    void changeAntiFlicker();
    void changeMode();
    void changeResolution();
    void reset();

    bool windowUsable() const;
    int between(int low, int high);
    template<typename T> T *find(const char *name) const;

    mainwindow &m_window;
    std::mt19937 m_random;
    const std::function<void()> m_onBurst;
    QTimer m_actTimer;
    QTimer m_burstTimer;
    QTimer m_answerTimer;
    bool m_acting = false;
    int m_burstStepsLeft = 0;
    // The slider being dragged across burst steps, released when the drag ends.
    QPointer<CustomSlider> m_dragged;

    QPointer<QWidget> m_modal;
    qint64 m_modalSinceMs = 0;

    int m_bursts = 0;
    int m_resets = 0;
    int m_modeChanges = 0;
};
