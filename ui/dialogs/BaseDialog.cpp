// The dimming protocol between dialogs and the main window.
#include "ui/dialogs/BaseDialog.h"

#include "app/Log.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/MainWindowStates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>

namespace {

// The flags of a non-modal dialog. They are in place before any show, since changing a window's
// flags while it is being shown would re-create it.
constexpr Qt::WindowFlags shownFlags
    = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
constexpr Qt::WindowFlags modalFlags = Qt::Dialog | Qt::FramelessWindowHint;

} // namespace

BaseDialog::BaseDialog(QWidget *parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(shownFlags);
}

int BaseDialog::exec()
{
    Log::printf("BaseDialog exec \n");
    // Hides the dialog if it is on screen, which ends a non-modal showing first.
    setWindowFlags(modalFlags);
    m_shown = true;
    if (QMainWindow *window = mainWindow())
        window->setGraphicsEffect(new DarkenEffect);
    // A slot run by the loop may delete the dialog.
    const QPointer<BaseDialog> self(this);
    const int result = QDialog::exec();
    if (self)
        setWindowFlags(shownFlags);
    return result;
}

bool BaseDialog::event(QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (!isVisible()) {
            event->ignore();
            return true;
        }
        // Before the close handlers run, so that a handler that opens the next dialog is not
        // undone by this one's restoring.
        leaveShownState();
    }
    return QDialog::event(event);
}

void BaseDialog::showEvent(QShowEvent *event)
{
    // exec has already dimmed the whole window. A spontaneous show is the window coming back
    // from being minimized, not a new showing.
    if (!m_shown && !event->spontaneous()) {
        Log::printf("BaseDialog show \n");
        m_shown = true;
        if (QMainWindow *window = mainWindow())
            windowStates(window)->disableWindowWithoutText();
    }
    QDialog::showEvent(event);
}

void BaseDialog::hideEvent(QHideEvent *event)
{
    // A spontaneous hide is the window being minimized; the dialog is still open.
    if (!event->spontaneous())
        leaveShownState();
    QDialog::hideEvent(event);
}

void BaseDialog::leaveShownState()
{
    if (!m_shown)
        return;
    Log::printf("BaseDialog close \n");
    m_shown = false;
    restoreMainWindow();
}

QMainWindow *BaseDialog::mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (auto *window = qobject_cast<QMainWindow *>(widget))
            return windowStates(window) ? window : nullptr;
    }
    return nullptr;
}

void BaseDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void BaseDialog::restoreMainWindow()
{
    if (QMainWindow *window = mainWindow()) {
        window->setGraphicsEffect(nullptr);
        windowStates(window)->enableWindow();
    }
}

void BaseDialog::removeMainWindowEffect()
{
    if (QMainWindow *window = mainWindow())
        window->setGraphicsEffect(nullptr);
}

MainWindowStates *BaseDialog::windowStates(QMainWindow *window)
{
    return dynamic_cast<MainWindowStates *>(window);
}
