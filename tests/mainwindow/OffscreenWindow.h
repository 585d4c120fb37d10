// Test fixture part of the whole-program benches, whatever camera backends they install: the real
// main window built over them and shown offscreen on an emulated display, its two timers held
// still once built so that a test ticks them itself, its parts, and what the user sees of it.
// A bench installs its machine, then builds the window; going away, it first calls
// closeAndReset() while its machine still stands.
#pragma once

#include "mainwindow/mainwindow.h"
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

class OffscreenWindow
{
public:
    // Real-time bound of every wait for another thread; generous for the sanitizer builds.
    static constexpr std::chrono::milliseconds Bound {30000};

    // The configuration back to its defaults (debug off, no default mode); the bench names the
    // device.
    explicit OffscreenWindow(uint32_t dpi = 96);
    ~OffscreenWindow();
    OffscreenWindow(const OffscreenWindow &) = delete;
    OffscreenWindow &operator=(const OffscreenWindow &) = delete;

    // Builds the window with AppConfig as the test has set it, shows it and stops its timers.
    mainwindow &start();
    mainwindow &window() { return *m_window; }
    // Destroys the window now, as the program's end does.
    void closeWindow();
    // Closes the window (which lets go of the camera) and puts the process-wide state back as a
    // fresh process has it.
    void closeAndReset();

    // One tick of the connect timer, through the timer's own signal.
    void connectTick();
    // One tick of the preview timer, through the timer's own signal.
    void previewTimerTick();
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

    ScopedDisplay display;

private:
    std::unique_ptr<mainwindow> m_window;
};
