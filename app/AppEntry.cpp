// Start-up in the fixed order: configuration, console decision, application, window, event loop.
#include "app/AppEntry.h"

#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/ExecutablePath.h"
#include "app/Log.h"
#include "mainwindow/mainwindow.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/linux/LinuxBackends.h"
#include "platform/linux/LinuxDisplayInfo.h"
#include "platform/linux/LinuxSystem.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// The camera backends the program runs on, held for its life: the running system's V4L2 nodes,
// extension unit and drives, or the emulated camera in real time.
struct CameraBackends
{
    std::unique_ptr<LinuxBackends> system;
    std::unique_ptr<EmulatedMachine> emulated;
};

// The one place that decides which camera backends run.
CameraBackends installCameraBackends(CommandLine::Camera camera)
{
    CameraBackends backends;
    switch (camera) {
    case CommandLine::Camera::Emulated:
        backends.emulated = std::make_unique<EmulatedMachine>(EmulatedMachine::Pacing::RealTime);
        break;
    case CommandLine::Camera::Default:
        backends.system = std::make_unique<LinuxBackends>(LinuxSystem::real());
        backends.system->install();
        break;
    }
    return backends;
}

// --help and --version: printed before anything else starts, and without a display.
int printAndExit(int argc, char **argv, const CommandLine &commandLine)
{
    if (commandLine.helpRequested()) {
        const QCoreApplication application(argc, argv);
        std::fputs(qPrintable(CommandLine::helpText()), stdout);
    } else {
        std::printf("%s\n", qPrintable(CommandLine::versionText()));
    }
    return 0;
}

} // namespace

int AppEntry::run(int argc, char **argv)
{
    const CommandLine commandLine(CommandLine::fromArgv(argc, argv));
    if (commandLine.helpRequested() || commandLine.versionRequested())
        return printAndExit(argc, argv, commandLine);

    // Until the configuration says whether this is a debug run, lines are held back, so that
    // without debug nothing at all reaches the terminal.
    Log::holdOutput();
    AppConfig &config = AppConfig::instance();
    config.readIniFile(ExecutablePath::directory());

    // There is no console to allocate here: with debug on, standard input, output and error stay
    // on the terminal the program was started from; with debug off standard output goes nowhere.
    Log::releaseOutput(config.debug);

    const CameraBackends camera = installCameraBackends(commandLine.camera());

    QApplication application(argc, argv);
    // The installed desktop entry's name: lets a Wayland desktop match the window to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.koravision.KoraSetting"));
    const QString error = CommandLine::leftoverError(QCoreApplication::arguments());
    if (!error.isEmpty()) {
        std::fprintf(
            stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(error));
        return 1;
    }
    LinuxDisplayInfo display;
    Platform::setDisplayInfo(&display);
    mainwindow window;
    window.show();
    const int exitCode = application.exec();
    Platform::setDisplayInfo(nullptr);
    return exitCode;
}
