// Base of every dialog: frameless and dark, and while one is open the main window is dimmed.
// Escape does not dismiss it. The dimming follows the dialog's show and hide events, so it is
// undone however the dialog goes: close(), done(), hide(), through a QWidget pointer or not.
#pragma once

#include <QDialog>

class MainWindowStates;
class QMainWindow;

class BaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BaseDialog(QWidget *parent = nullptr);

    // Modal: dims the whole main window while the loop runs. A plain show() is not modal, stays
    // on top and makes the main window show its overlay without text.
    int exec() override;

    // From exec or show until the dialog is closed or hidden.
    bool isShown() const { return m_shown; }

    // The first top-level main window, when it offers the window states; else null.
    static QMainWindow *mainWindow();

protected:
    // A close of a dialog that is not on screen is refused (close() returns false) and reaches
    // no close handler.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Removes only the dimming effect from the main window.
    static void removeMainWindowEffect();

    bool m_shown = false;

private:
    // Removes the dimming of the main window and lets it enable itself again.
    static void restoreMainWindow();
    // Leaves the shown state and restores the main window; nothing when the dialog is not shown.
    void leaveShownState();

    static MainWindowStates *windowStates(QMainWindow *window);
};
