// Test helper: a main window that records the window-state calls dialogs make.
#pragma once

#include "ui/dialogs/MainWindowStates.h"

#include <QMainWindow>
#include <QStringList>

class RecordingMainWindow : public QMainWindow, public MainWindowStates
{
    Q_OBJECT

public:
    RecordingMainWindow();

    void disableWindow() override;
    void disableWindowWithoutText() override;
    void enableWindow() override;

    // The calls so far by name, in order.
    QStringList calls;
};
