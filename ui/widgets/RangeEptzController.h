// The ePTZ pad: the camera's full view with a blue rectangle for the part the digital zoom crops.
// Dragging the rectangle reports pan and tilt, each -10 … 10. GUI thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QWidget>

class RangeEptzController : public QWidget
{
    Q_OBJECT

public:
    // The pad's numbers as pure functions of the background size, its centre and the zoom
    // factor, so that they can be checked without painting.
    struct Geometry
    {
        QSize background;
        QPoint centre; // (width / 2, height / 2) of the background, integer division
        double scale = 1.0;

        // The view rectangle's size: the background divided by the zoom factor.
        QSizeF viewSize() const;
        // Pixels per pan and per tilt step: the centre's free range split into ten.
        QPointF stepSize() const;
        // Where the rectangle's centre goes for a pan and a tilt; positive tilt moves it up.
        QPoint centreFor(double pan, double tilt) const;
        // The centre moved back so that the rectangle stays inside the background; at a zoom
        // factor of 1 or less it sits in the middle of a pad of padSize.
        QPoint keptInside(QPoint rectangleCentre, QSize padSize) const;
        // The rectangle drawn around a centre.
        QRectF viewRect(QPoint rectangleCentre) const;
        // Pan (x) and tilt (y) that a centre stands for.
        QPointF panTiltAt(QPoint rectangleCentre) const;
    };

    explicit RangeEptzController(QWidget *parent = nullptr);

    // percentage: the zoom slider's value, 100 … 500.
    void setScaleSize(double percentage);
    // Places the rectangle for these values; the caller repaints (setScaleSize does).
    void setPanTilt(int pan, int tilt);

    double scale() const { return m_geometry.scale; }
    QPoint rectangleCentre() const { return m_centre; }
    QRectF viewRect() const { return m_viewRect; }
    // The values as last derived at paint (or set), before truncation.
    double pan() const { return m_pan; }
    double tilt() const { return m_tilt; }
    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    // While dragging, with the values of the paint before this move: they lag one move behind.
    void positionChanged(int pan, int tilt);
    // On every release, whether or not the rectangle was dragged.
    void forcePanTilt(int pan, int tilt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void measureBackground(QSize size);
    // Open hand over the rectangle, the arrow elsewhere.
    void showRestingCursor(QPoint position);

    QPixmap m_background;
    Geometry m_geometry;
    QPoint m_lastPosition;
    QPoint m_centre;
    double m_pan = 0.0;
    double m_tilt = 0.0;
    QRectF m_viewRect;
    bool m_dragging = false;
};
