// One soak run: the emulated machine in real time, the real main window on it, the cable and the
// user at work for the run's length, the resources sampled every few seconds, and the watch over
// what the user must see: the window usable again soon after the camera is back, "Camera is Not
// Connected" soon after it is gone, no modal dialog left up. Ends with the summary. GUI thread.
#pragma once

#include "platform/emulated/EmulatedDisplayInfo.h"
#include "platform/emulated/EmulatedMachine.h"
#include "tools/soak/ResourceSampler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class SoakCable;
class SoakUser;
class mainwindow;

class SoakRun : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int seconds = 60;
        int sampleSeconds = 5;
        uint32_t seed = 1;
        QString csvPath;
        // A run too short to judge growth by (the suite's smoke) only reports the figures.
        bool judgeGrowth = true;
    };

    // How long the window may take to follow the camera: back usable after the camera returned,
    // showing it is gone after it left. Generous for the sanitizer builds.
    static constexpr int ReconnectBoundMs = 25000;
    static constexpr int GoneBoundMs = 10000;
    static constexpr int ModalBoundMs = 60000;
    // A cable that keeps moving never leaves the camera back for long: the time it was there
    // since the window was last usable counts up across its departures.
    static constexpr int StuckBoundMs = 90000;

    explicit SoakRun(Options options);
    ~SoakRun() override;

    // Runs the soak in the application's event loop and returns the process's exit code: 0 when
    // no error happened and nothing grew.
    int exec();

    // Any thread. Qt's warnings and worse are errors of the run.
    void qtMessage(QtMsgType type, const QString &text);

private:
    void watch();
    void sample();
    void finish();
    void error(const std::string &text);
    // Any thread: the program's log, kept as its last lines for an error's report.
    void logLine(const std::string &text);
    std::string logTail();

    Options m_options;
    EmulatedDisplayInfo m_display;
    std::unique_ptr<EmulatedMachine> m_machine;
    std::unique_ptr<mainwindow> m_window;
    std::unique_ptr<SoakCable> m_cable;
    std::unique_ptr<SoakUser> m_user;
    ResourceSampler m_sampler;

    QElapsedTimer m_elapsed;
    QTimer m_watchTimer;
    QTimer m_sampleTimer;

    // The watch's view of camera and window.
    uint32_t m_generation = 0;
    bool m_present = true;
    qint64 m_presentSinceMs = 0;
    qint64 m_goneSinceMs = -1;
    bool m_connected = false;
    int m_connections = 0;
    bool m_reportedStuck = false;
    qint64 m_presentWhileDisconnectedMs = 0;
    bool m_reportedNoConnection = false;

    std::mutex m_errorMutex;
    int m_errors = 0;
    std::mutex m_logMutex;
    std::deque<std::string> m_logTail;
    std::string m_partialLine;
};
