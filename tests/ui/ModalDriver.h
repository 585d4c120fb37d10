// Test helper: answers the modal dialogs a flow runs with exec(), from inside their own event
// loops. Each dialog goes once to the handler registered for its key (a GeneralDialog's title,
// otherwise its class name); a dialog without a handler is closed. Every modal dialog met is
// recorded in order.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget *dialog)>;

    ModalDriver();

    void on(const QString &key, Handler handler);
    // The keys of the modal dialogs met so far, in order.
    QStringList seen() const { return m_seen; }

    static QString keyOf(QWidget *dialog);
    // Clicks the dialog's push button with the given object name.
    static void click(QWidget *dialog, const char *button);

private:
    void poll();

    QTimer m_timer;
    QMap<QString, Handler> m_handlers;
    QList<QPointer<QWidget>> m_handled;
    QStringList m_seen;
};
