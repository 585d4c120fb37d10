// Base of every dialog: frameless and dark, and while one is open the main window is dimmed.
// Escape does not dismiss it.
#pragma once

#include <QDialog>

class MainWindowStates;
class QMainWindow;

class BaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BaseDialog(QWidget *parent = nullptr);

    // Modal: dims the whole main window while the loop runs.
    int exec() override;
    // Not modal, on top: the main window shows its overlay without text.
    void show();
    // Undoes the dimming and closes; false, doing nothing, when the dialog is not shown.
    bool close();

    bool isShown() const { return m_shown; }

    // The first top-level main window, when it offers the window states; else null.
    static QMainWindow *mainWindow();

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // Removes the dimming of the main window and lets it enable itself again.
    static void restoreMainWindow();
    // Removes only the dimming effect from the main window.
    static void removeMainWindowEffect();

    bool m_shown = false;

private:
    static MainWindowStates *windowStates(QMainWindow *window);
};
