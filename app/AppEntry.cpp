// Start-up in the fixed order: configuration, console decision, application, window, event loop.
#include "app/AppEntry.h"

#include "app/AppConfig.h"
#include "app/ExecutablePath.h"
#include "app/Log.h"
#include "mainwindow/mainwindow.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/linux/LinuxDisplayInfo.h"

#include <QApplication>

int AppEntry::run(int argc, char **argv)
{
    // Until the configuration says whether this is a debug run, lines are held back, so that
    // without debug nothing at all reaches the terminal.
    Log::holdOutput();
    AppConfig &config = AppConfig::instance();
    config.readIniFile(ExecutablePath::directory());

    // There is no console to allocate here: with debug on, standard input, output and error stay
    // on the terminal the program was started from; with debug off standard output goes nowhere.
    Log::releaseOutput(config.debug);

    // The camera is the emulated one until the Linux capture backend exists; the display is the
    // real screen.
    EmulatedMachine machine(EmulatedMachine::Pacing::RealTime);

    QApplication application(argc, argv);
    LinuxDisplayInfo display;
    Platform::setDisplayInfo(&display);
    mainwindow window;
    window.show();
    const int exitCode = application.exec();
    Platform::setDisplayInfo(nullptr);
    return exitCode;
}
