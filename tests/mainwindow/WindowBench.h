// Test fixture of the whole program: the emulated machine on a scripted clock with the model's
// camera plugged in, an emulated display, and the real main window built over them and shown
// offscreen. The window's two timers are held still once built: a test ticks them itself, so
// every connection attempt and every frame happens where the test says. Fault matrices over the
// window build on it. Going away, it closes the window (which lets go of the camera) and puts the
// process-wide state back as a fresh process has it.
//
//   WindowBench bench;
//   bench.camera->video().set(DSV_BRIGHTNESS, 140, 2);   // the camera before the program starts
//   bench.start();
//   QVERIFY(bench.connect());
//   bench.previewTick();                                   // one frame to the preview
#pragma once

#include "mainwindow/mainwindow.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedMachine.h"
#include "tests/fwupdate/ScriptedClock.h"
#include "tests/ui/ScopedDisplay.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

class CustomImageLabel;
class InfoTab;
class ModeTab;
class ProtectLayout;
class SettingTab;

class WindowBench
{
public:
    // Real-time bound of every wait for another thread; generous for the sanitizer builds.
    static constexpr std::chrono::milliseconds Bound {30000};

    // The camera on the bus, the configuration back to its defaults (debug off, no default
    // mode), the device name the camera's.
    explicit WindowBench(uint32_t dpi = 96);
    ~WindowBench();
    WindowBench(const WindowBench &) = delete;
    WindowBench &operator=(const WindowBench &) = delete;

    // Builds the window with AppConfig as the test has set it, shows it and stops its timers.
    mainwindow &start();
    mainwindow &window() { return *m_window; }
    // Destroys the window now, as the program's end does.
    void closeWindow();

    // One tick of the connect timer or of the preview timer, through the timer's own signal.
    void connectTick();
    // The camera's running streams deliver frames frames, then one preview tick.
    void previewTick(int frames = 1);
    // A connect tick that should connect: true when the window came up usable and the settings
    // worker applies the jobs added from now on.
    bool connect();

    // The window's parts.
    template<typename T = QWidget> T *widget(const char *objectName) const
    {
        return m_window->findChild<T *>(QLatin1String(objectName));
    }
    SettingTab *settingTab() const;
    ModeTab *modeTab() const;
    InfoTab *infoTab() const;
    ProtectLayout *overlay() const;
    CustomImageLabel *streamLabel() const;
    QTimer *previewTimer() const { return widget<QTimer>("previewTimer"); }
    QTimer *connectTimer() const { return widget<QTimer>("connectTimer"); }
    // What the preview label shows; null when it shows nothing.
    QPixmap shownPicture() const;

    // Whether the window tells the user it cannot be used: the overlay is up, with its text, and
    // the content behind it dimmed.
    bool showsNotConnected() const;
    bool overlayUp() const;
    bool dimmed() const;

    ScriptedClock clock;
    EmulatedMachine machine {clock};
    const std::shared_ptr<EmulatedCamera> camera;
    ScopedDisplay display;

private:
    std::unique_ptr<mainwindow> m_window;
};
