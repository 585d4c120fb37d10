// Half brightness: the source at opacity 0.5 over opaque black.
#include "ui/dialogs/DarkenEffect.h"

#include <QPainter>

DarkenEffect::DarkenEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void DarkenEffect::draw(QPainter *painter)
{
    QPoint offset;
    QPixmap pixmap;
    if (sourceIsPixmap()) {
        pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
    } else {
        pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
        painter->setWorldTransform(QTransform());
    }
    // The black goes exactly under the pixmap, which sits at offset for a child widget.
    painter->fillRect(QRect(offset, pixmap.size()), Qt::black);
    painter->setOpacity(0.5);
    painter->drawPixmap(offset, pixmap);
}
