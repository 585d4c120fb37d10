// The program's own start-up, ending as soon as the event loop runs: lets a test watch the
// start-up lines of a real process.
#include "app/AppEntry.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// The window title goes to standard error, apart from the log, so a test can see the language.
// --help makes a plain QCoreApplication, so the application is not taken for a QApplication.
static void quitOnceRunning()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            std::fprintf(stderr, "title: %s\n", qPrintable(window->windowTitle()));
        QCoreApplication::quit();
    });
}
Q_COREAPP_STARTUP_FUNCTION(quitOnceRunning)

int main(int argc, char **argv)
{
    return AppEntry::run(argc, argv);
}
