// The run's watch compares what the camera does with what the window shows, with bounds far
// above the program's own timing (a connect tick every 2 s, a preview tick every 33 ms), so that
// only a window that stopped following the camera is reported.
#include "tools/soak/SoakRun.h"

#include "app/Log.h"
#include "mainwindow/mainwindow.h"
#include "platform/Platform.h"
#include "tools/soak/SoakCable.h"
#include "tools/soak/SoakUser.h"
#include "ui/dialogs/ProtectLayout.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <cstdio>

namespace {

// The number of the program's log lines kept for an error's report; older ones drop off the front.
constexpr size_t LogTailLines = 300;
// Also the amount watch adds to m_presentWhileDisconnectedMs per tick, so that sum counts watch
// ticks rather than measured time.
constexpr int WatchIntervalMs = 200;
// Errors past this many are counted, not reported in full.
constexpr int ReportedErrors = 5;
// How long the threads that were told to end may take to be gone.
constexpr int ExitBoundMs = 5000;

} // namespace

// m_sampler takes the path from m_options, because the parameter has been moved from; this relies
// on m_options being declared before m_sampler.
SoakRun::SoakRun(Options options)
    : m_options(std::move(options))
    , m_sampler(m_options.csvPath)
{
    // The clock has not started yet, so this error is reported at 0 s; an unwritable CSV makes the
    // run fail.
    if (!m_options.csvPath.isEmpty() && !m_sampler.csvOpen())
        error("cannot write " + m_options.csvPath.toStdString());
    connect(&m_watchTimer, &QTimer::timeout, this, &SoakRun::watch);
    connect(&m_sampleTimer, &QTimer::timeout, this, &SoakRun::sample);
}

SoakRun::~SoakRun() = default;

// Debug and info messages are dropped; every other message type counts as one error.
void SoakRun::qtMessage(QtMsgType type, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    error("Qt: " + text.toStdString());
}

// Callable from any thread; m_errorMutex keeps the count and each report together. Only the first
// ReportedErrors errors print the log tail; later ones print their one line.
void SoakRun::error(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    ++m_errors;
    const double seconds = m_elapsed.isValid() ? m_elapsed.elapsed() / 1000.0 : 0;
    std::printf("[soak] ERROR at %.1f s: %s\n", seconds, text.c_str());
    if (m_errors <= ReportedErrors)
        std::printf("[soak] the program's last lines:\n%s[soak] end of lines\n", logTail().c_str());
    std::fflush(stdout);
}

// Text may arrive in pieces; whatever follows the last newline stays in m_partialLine until a
// later call completes it. "ab" then "c\nd" yields the line "abc" and keeps "d". Empty lines are
// skipped.
void SoakRun::logLine(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_partialLine += text;
    size_t start = 0;
    for (size_t end; (end = m_partialLine.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = m_partialLine.substr(start, end - start);
        if (line.empty())
            continue;
        // The marker wakes the cable's wait for a connection attempt and is still kept in the
        // tail.
        if (line == "******connectStart*****" && m_cable)
            m_cable->connectionStarted();
        m_logTail.push_back(
            std::to_string(m_elapsed.isValid() ? m_elapsed.elapsed() : 0) + " ms: " + line);
        if (m_logTail.size() > LogTailLines)
            m_logTail.pop_front();
    }
    m_partialLine.erase(0, start);
}

std::string SoakRun::logTail()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    std::string text;
    for (const std::string &line : m_logTail)
        text += line + '\n';
    return text;
}

int SoakRun::exec()
{
    // Baselines are taken before the sink, machine and window exist, so the comparison after
    // teardown sees only what the run left behind.
    const long threadsBefore = ResourceSampler::ownThreadCount();
    const long filesBefore = ResourceSampler::openFileCount();

    // The sink goes in before the window is built, so the program's log is captured from its first
    // line.
    Log::setSink([this](const std::string &text) { logLine(text); });
    Platform::setDisplayInfo(&m_display);
    m_machine = std::make_unique<EmulatedMachine>(EmulatedMachine::Pacing::RealTime);
    m_window = std::make_unique<mainwindow>(nullptr, QStringLiteral("en_US"));
    m_window->show();

    const std::shared_ptr<EmulatedCamera> camera = m_machine->camera();
    m_generation = camera->generation();
    m_cable = std::make_unique<SoakCable>(camera, m_options.seed);
    // The user's seed is one above the cable's, so the two draw different sequences from one run
    // seed.
    m_user = std::make_unique<SoakUser>(*m_window, m_options.seed + 1, [this] {
        if (m_cable)
            m_cable->burstStarted();
    });

    m_elapsed.start();
    m_presentSinceMs = 0;
    m_user->start();
    m_watchTimer.start(WatchIntervalMs);
    m_sampleTimer.start(m_options.sampleSeconds * 1000);
    // A row at about 0 s, before the first sample tick.
    sample();
    // exec returns only after finish has called quit.
    QTimer::singleShot(m_options.seconds * 1000, this, &SoakRun::finish);
    QApplication::exec();

    m_watchTimer.stop();
    m_sampleTimer.stop();
    // The totals are read here because the user and cable objects that hold the counters are
    // destroyed just below.
    char totals[200];
    std::snprintf(totals, sizeof totals,
        "%d unplugs (%d right after a connection began, %d during a burst), %d connections, %d "
        "bursts, %d mode changes, %d resets",
        m_cable->unplugs(), m_cable->unplugsMidConnection(), m_cable->unplugsMidBurst(),
        m_connections, m_user->bursts(), m_user->modeChanges(), m_user->resets());
    // The user holds a reference to the window, so it goes first. The camera belongs to the
    // machine, which goes only after the cable that works it.
    m_user.reset();
    m_window.reset();
    // The sink tells the cable about connection attempts: it goes first.
    Log::setSink({});
    m_cable.reset();
    m_machine.reset();
    Platform::setDisplayInfo(nullptr);
    // Qt's own pool keeps idle threads for a while after scaling large pictures.
    QThreadPool::globalInstance()->waitForDone();

    // A thread that was told to end may still be on its way out.
    QDeadlineTimer settled(ExitBoundMs);
    // Polls every 20 ms, for at most ExitBoundMs, until the thread count is back at its baseline.
    while (ResourceSampler::ownThreadCount() > threadsBefore && !settled.hasExpired())
        QThread::msleep(20);
    const long threadsAfter = ResourceSampler::ownThreadCount();
    const long filesAfter = ResourceSampler::openFileCount();
    if (threadsAfter > threadsBefore)
        error("threads left behind: " + ResourceSampler::threadNames());
    if (filesAfter > filesBefore)
        error("files left open: " + ResourceSampler::openFileNames());

    // The warm-up is 15% of the run, between 2 and 300 s: a 60 s run is judged from 9 s on, and a
    // 3600 s run from 300 s.
    const double warmUp = std::clamp(m_options.seconds * 0.15, 2.0, 300.0);
    const ResourceSampler::Verdict verdict = m_sampler.verdict(warmUp);
    std::printf("[soak] summary after %d s (seed %u), judged from %.0f s on:\n%s",
        m_options.seconds, m_options.seed, warmUp, verdict.text.c_str());
    std::printf("[soak] threads before/after the window: %ld/%ld; open files %ld/%ld\n",
        threadsBefore, threadsAfter, filesBefore, filesAfter);
    std::printf("[soak] %s\n", totals);
    // Any error fails the run; growth, including too few samples to judge, fails it only when
    // judgeGrowth is set.
    const bool passed = m_errors == 0 && !(m_options.judgeGrowth && verdict.grew);
    std::printf("[soak] %d errors; %s\n", m_errors, passed ? "PASS" : "FAIL");
    std::fflush(stdout);
    return passed ? 0 : 1;
}

void SoakRun::sample()
{
    ResourceSampler::Sample sample;
    // The counters are copied as they stand; errors are read under their mutex because other
    // threads raise them.
    sample.seconds = m_elapsed.elapsed() / 1000.0;
    sample.unplugs = m_cable ? m_cable->unplugs() : 0;
    sample.connections = m_connections;
    sample.bursts = m_user ? m_user->bursts() : 0;
    sample.resets = m_user ? m_user->resets() : 0;
    {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        sample.errors = m_errors;
    }
    m_sampler.take(sample);
}

void SoakRun::watch()
{
    const qint64 now = m_elapsed.elapsed();
    EmulatedCamera &camera = *m_machine->camera();
    const uint32_t generation = camera.generation();
    const bool present = camera.isPresent();
    // A new generation or a change of presence starts a new episode and lets one stuck report fire
    // again. Arrival, or a replaced camera that is still present, restarts m_presentSinceMs;
    // departure sets m_goneSinceMs.
    if (generation != m_generation || present != m_present) {
        if (present && (generation != m_generation || !m_present))
            m_presentSinceMs = now;
        if (!present && m_present)
            m_goneSinceMs = now;
        m_generation = generation;
        m_present = present;
        m_reportedStuck = false;
    }

    // The window counts as connected while its ProtectLayout overlay is hidden; each change from
    // not connected to connected counts one connection.
    const bool connected = !m_window->findChild<ProtectLayout *>()->isVisible();
    if (connected && !m_connected)
        ++m_connections;
    m_connected = connected;
    if (connected) {
        m_presentWhileDisconnectedMs = 0;
        m_reportedNoConnection = false;
    } else if (present) {
        m_presentWhileDisconnectedMs += WatchIntervalMs;
    }
    if (m_presentWhileDisconnectedMs > StuckBoundMs && !m_reportedNoConnection) {
        m_reportedNoConnection = true;
        error("the camera has been there for " + std::to_string(StuckBoundMs / 1000)
            + " s in all since the window was last usable");
    }

    // At most one of the three reports below per episode.
    if (m_reportedStuck)
        return;
    if (present && !connected && now - m_presentSinceMs > ReconnectBoundMs) {
        m_reportedStuck = true;
        error("the camera has been back for " + std::to_string(ReconnectBoundMs / 1000)
            + " s and the window still shows it not connected");
    } else if (!present && connected && now - m_goneSinceMs > GoneBoundMs) {
        m_reportedStuck = true;
        error("the camera has been gone for " + std::to_string(GoneBoundMs / 1000)
            + " s and the window is still usable");
    } else if (m_user && m_user->modalAgeMs() > ModalBoundMs) {
        m_reportedStuck = true;
        error("a modal dialog has been up for " + std::to_string(ModalBoundMs / 1000) + " s");
    }
}

// The watch timer keeps running during the settle, so m_connected keeps following the window.
void SoakRun::finish()
{
    // The user and the cable stop; the camera is plugged in and the window must come back.
    m_user->stop();
    m_cable->stop();
    // The window gets ReconnectBoundMs plus 5 s, 30 s in all, to come back.
    const qint64 deadline = m_elapsed.elapsed() + ReconnectBoundMs + 5000;
    auto *settle = new QTimer(this);
    connect(settle, &QTimer::timeout, this, [this, settle, deadline] {
        // Quits once the window is connected with no modal dialog up, or at the deadline; only a
        // window still not connected is an error. The final sample records the state at the end.
        if ((m_connected && !QApplication::activeModalWidget()) || m_elapsed.elapsed() > deadline) {
            if (!m_connected)
                error("the window did not come back at the end of the run");
            settle->deleteLater();
            sample();
            QApplication::quit();
        }
    });
    settle->start(WatchIntervalMs);
}
