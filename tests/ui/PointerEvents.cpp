// Sends enter and leave events straight to the widget.
#include "tests/ui/PointerEvents.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void PointerEvents::enter(QWidget *widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(widget, &event);
}

void PointerEvents::leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}
