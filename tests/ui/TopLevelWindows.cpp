// Lists the remaining top-level windows by class and object name.
#include "tests/ui/TopLevelWindows.h"

#include <QApplication>
#include <QWidget>

QStringList TopLevelWindows::remaining()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList names;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows)
        names << QStringLiteral("%1 \"%2\"")
                     .arg(QLatin1String(window->metaObject()->className()), window->objectName());
    return names;
}
