// The UI gallery: named exhibits, each rendering some widgets offscreen into one picture.
// A new part of the interface adds itself with one add() call per exhibit.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

class Gallery
{
public:
    using Exhibit = std::function<QImage()>;

    // One labelled picture on a board.
    struct Cell
    {
        QString caption;
        QImage image;
    };

    void add(const QString &name, Exhibit exhibit);

    // Renders every exhibit to folder/<name>.png; returns false when one could not be written.
    bool renderAll(const QString &folder) const;

    // Shows the widget offscreen, lets it settle and grabs it, translucent parts included.
    static QImage shot(QWidget *widget);
    // The cells side by side with their captions, wrapped after columns cells, on the window
    // background under a title.
    static QImage board(const QString &title, const std::vector<Cell> &cells, int columns = 4);
    // picture drawn over backdrop at its top-left position.
    static QImage composed(const QImage &backdrop, const QImage &picture, const QPoint &at);

private:
    std::vector<std::pair<QString, Exhibit>> m_exhibits;
};
