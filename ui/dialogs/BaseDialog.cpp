// The dimming protocol between dialogs and the main window.
#include "ui/dialogs/BaseDialog.h"

#include "app/Log.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/MainWindowStates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

BaseDialog::BaseDialog(QWidget *parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

int BaseDialog::exec()
{
    Log::printf("BaseDialog exec \n");
    m_shown = true;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QMainWindow *window = mainWindow())
        window->setGraphicsEffect(new DarkenEffect);
    return QDialog::exec();
}

void BaseDialog::show()
{
    Log::printf("BaseDialog show \n");
    m_shown = true;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (QMainWindow *window = mainWindow())
        windowStates(window)->disableWindowWithoutText();
    QWidget::show();
}

bool BaseDialog::close()
{
    if (!m_shown)
        return false;
    Log::printf("BaseDialog close \n");
    m_shown = false;
    restoreMainWindow();
    return QWidget::close();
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
