// A stand-in for the main window: the side column, a tab column, the preview area and the
// overlay, with the three window states the dialogs call. Shows how dialogs dim the window.
#pragma once

#include "ui/dialogs/MainWindowStates.h"

#include <QMainWindow>

class ProtectLayout;

class GalleryMainWindow : public QMainWindow, public MainWindowStates
{
    Q_OBJECT

public:
    GalleryMainWindow();

    ProtectLayout *overlay() const { return m_overlay; }

    void disableWindow() override;
    void disableWindowWithoutText() override;
    void enableWindow() override;

private:
    QWidget *m_content;
    ProtectLayout *m_overlay;
};
