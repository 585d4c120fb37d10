// A graphics effect that draws its source at half brightness: the dimmed main window.
#pragma once

#include <QGraphicsEffect>

class DarkenEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit DarkenEffect(QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;
};
