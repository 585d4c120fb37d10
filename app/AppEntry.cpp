// Start-up in the fixed order: configuration, console decision, application, window, event loop.
#include "app/AppEntry.h"

#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/ExecutablePath.h"
#include "app/Log.h"
#include "app/ModelProfileRecord.h"
#include "mainwindow/mainwindow.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/linux/LinuxDisplayInfo.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<EmulatedMachine> installEmulatedCamera()
{
    const ModelProfileRecord profile = getModelProfileData();
    auto machine = std::make_unique<EmulatedMachine>(
        EmulatedCamera::Identity {
            std::string(profile.deviceName, strnlen(profile.deviceName, sizeof profile.deviceName)),
            profile.uvcVid, profile.uvcPid},
        Platform::clock());
    machine->install();
    return machine;
}

// The one place that decides which camera backends run; what it returns holds them for the
// program's life. Until the system's camera backends exist, the default is the emulated camera
// as well.
std::unique_ptr<EmulatedMachine> installCameraBackends(CommandLine::Camera camera)
{
    switch (camera) {
    case CommandLine::Camera::Emulated:
        return installEmulatedCamera();
    case CommandLine::Camera::Default:
        return installEmulatedCamera();
    }
    return nullptr;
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

    const std::unique_ptr<EmulatedMachine> camera = installCameraBackends(commandLine.camera());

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
