// The recording main window.
#include "tests/ui/RecordingMainWindow.h"

RecordingMainWindow::RecordingMainWindow()
{
    // Gives the window a real size before tests create dialogs over it.
    resize(640, 400);
}

void RecordingMainWindow::disableWindow()
{
    // Each override only appends its own name, so tests can compare the exact order of
    // window-state calls a dialog made.
    calls << QStringLiteral("disableWindow");
}

void RecordingMainWindow::disableWindowWithoutText()
{
    calls << QStringLiteral("disableWindowWithoutText");
}

void RecordingMainWindow::enableWindow()
{
    calls << QStringLiteral("enableWindow");
}
