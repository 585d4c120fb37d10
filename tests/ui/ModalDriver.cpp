// Finding the active modal dialog and handing it to its handler.
#include "tests/ui/ModalDriver.h"

#include "ui/dialogs/GeneralDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

ModalDriver::ModalDriver()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start(2);
}

void ModalDriver::on(const QString &key, Handler handler)
{
    m_handlers.insert(key, std::move(handler));
}

QString ModalDriver::keyOf(QWidget *dialog)
{
    if (qobject_cast<GeneralDialog *>(dialog))
        return dialog->findChild<QLabel *>(QStringLiteral("headerLabel"))->text();
    return QString::fromLatin1(dialog->metaObject()->className());
}

void ModalDriver::click(QWidget *dialog, const char *button)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

void ModalDriver::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    m_handled.removeAll(QPointer<QWidget>());
    if (m_handled.contains(modal))
        return;
    // Recorded before the handler runs: a handler may wait, and this is polled again meanwhile.
    m_handled << modal;
    const QString key = keyOf(modal);
    m_seen << key;
    const Handler handler = m_handlers.value(key);
    if (handler)
        handler(modal);
    else
        modal->close();
}
