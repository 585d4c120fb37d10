// The ePTZ pad's geometry, painting and dragging. Pan and tilt are derived from the rectangle's
// centre at paint time, so what a move reports is what the previous paint saw.
#include "ui/widgets/RangeEptzController.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor rectangleColour(62, 145, 255);

// Reported values are truncated toward zero.
int truncated(double value)
{
    return static_cast<int>(value);
}

} // namespace

QSizeF RangeEptzController::Geometry::viewSize() const
{
    // Example: a 400×300 background at scale 2 gives a 200×150 rectangle.
    return QSizeF(background.width() / scale, background.height() / scale);
}

QPointF RangeEptzController::Geometry::stepSize() const
{
    const QSizeF view = viewSize();
    // For 400×300 at scale 2 the centre (200, 150) can move 100 and 75 pixels each way, giving
    // steps of (10, 7.5). At scale 1 both steps are 0, which is why panTiltAt is only used above
    // 1.
    return QPointF(
        (centre.x() - view.width() * 0.5) / 10.0, (centre.y() - view.height() * 0.5) / 10.0);
}

QPoint RangeEptzController::Geometry::centreFor(double pan, double tilt) const
{
    const QPointF step = stepSize();
    // Screen y grows downward, so tilt is subtracted. With steps (10, 7.5), pan 10 and tilt 10
    // give (300, 75).
    return QPoint(static_cast<int>(centre.x() + pan * step.x()),
        static_cast<int>(centre.y() - tilt * step.y()));
}

QPoint RangeEptzController::Geometry::keptInside(QPoint rectangleCentre, QSize padSize) const
{
    // At a zoom factor of 1 or less the rectangle fills the pad and cannot move, whatever centre
    // was passed.
    if (scale <= 1.0)
        return QPoint(padSize.width() / 2, padSize.height() / 2);

    // One edge after the other, in this order: a rectangle wider than the pad ends up against
    // its right edge.
    const double halfWidth = viewSize().width() / 2;
    const double halfHeight = viewSize().height() / 2;
    int x = rectangleCentre.x();
    int y = rectangleCentre.y();
    // With the 200×150 rectangle, a centre of (50, 400) becomes (100, 400) here and (100, 225) at
    // the bottom check.
    if (x - halfWidth < 0)
        x = static_cast<int>(halfWidth);
    if (y - halfHeight < 0)
        y = static_cast<int>(halfHeight);
    if (x + halfWidth > background.width())
        x = static_cast<int>(background.width() - halfWidth);
    if (y + halfHeight > background.height())
        y = static_cast<int>(background.height() - halfHeight);
    return QPoint(x, y);
}

QRectF RangeEptzController::Geometry::viewRect(QPoint rectangleCentre) const
{
    const QSizeF view = viewSize();
    return QRectF(rectangleCentre.x() - view.width() / 2, rectangleCentre.y() - view.height() / 2,
        view.width(), view.height());
}

QPointF RangeEptzController::Geometry::panTiltAt(QPoint rectangleCentre) const
{
    const QPointF step = stepSize();
    // The inverse of centreFor: (300, 75) with steps (10, 7.5) gives pan 10, tilt 10.
    return QPointF((rectangleCentre.x() - centre.x()) / step.x(),
        (centre.y() - rectangleCentre.y()) / step.y());
}

RangeEptzController::RangeEptzController(QWidget *parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/icons/eptz_bg.png"))
{
    // Tracking delivers moves with no button held, so the resting cursor can follow the pointer
    // over the rectangle.
    setMouseTracking(true);
    measureBackground(size());
}

void RangeEptzController::setScaleSize(double percentage)
{
    // Example: a slider value of 250 gives a zoom factor of 2.5.
    m_geometry.scale = percentage / 100.0;
    update();
}

void RangeEptzController::setPanTilt(int pan, int tilt)
{
    m_pan = pan;
    m_tilt = tilt;
    // The centre uses the zoom factor in force, so a new zoom must be set before the values it
    // goes with. The pan and tilt are rederived at the next paint.
    m_centre = m_geometry.centreFor(m_pan, m_tilt);
}

void RangeEptzController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);

    // The clamped centre is stored, so dragging past an edge does not build up an offset that must
    // be undone.
    m_centre = m_geometry.keptInside(m_centre, size());
    // The stored rectangle is what presses and cursor changes test against until the next paint.
    m_viewRect = m_geometry.viewRect(m_centre);
    painter.setPen(QPen(rectangleColour, 2, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(m_viewRect, 1.0, 1.0, Qt::AbsoluteSize);

    // At 100 % the rectangle cannot move; the values it was given stand.
    if (m_geometry.scale > 1.0) {
        const QPointF panTilt = m_geometry.panTiltAt(m_centre);
        // Pan and tilt follow the clamped centre, so at an edge they stop at the limit the
        // rectangle can reach.
        m_pan = panTilt.x();
        m_tilt = panTilt.y();
    }
}

void RangeEptzController::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only with the left button held and the pointer inside the rectangle as last
    // painted.
    if (m_viewRect.contains(event->pos()) && (event->buttons() & Qt::LeftButton)) {
        m_dragging = true;
        m_lastPosition = event->pos();
    }
}

void RangeEptzController::mouseMoveEvent(QMouseEvent *event)
{
    // At full view nothing can move, and the cursor is left as it is.
    if (m_geometry.scale <= 1.0)
        return;
    if (m_dragging) {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        setCursor(Qt::ClosedHandCursor);
        // The centre moves by the pointer's travel since the last event; the edges are only
        // enforced at the next paint.
        m_centre += event->pos() - m_lastPosition;
        update();
        m_lastPosition = event->pos();
        // update() only schedules a paint, so the values sent are those derived before this move.
        Q_EMIT positionChanged(truncated(m_pan), truncated(m_tilt));
        return;
    }
    showRestingCursor(event->pos());
}

void RangeEptzController::mouseReleaseEvent(QMouseEvent *event)
{
    // The values come from the last paint; a release with no drag reports the current position.
    Q_EMIT forcePanTilt(truncated(m_pan), truncated(m_tilt));
    m_dragging = false;
    showRestingCursor(event->pos());
}

void RangeEptzController::resizeEvent(QResizeEvent *event)
{
    // The background is measured at the size given here, so an unchanged size keeps the current
    // centre.
    if (event->size() == m_geometry.background)
        return;
    measureBackground(event->size());
    // A resize re-centres the rectangle, so above a zoom of 1 the next paint derives pan and tilt
    // 0.
    m_centre = QPoint(width() / 2, height() / 2);
    updateGeometry();
}

void RangeEptzController::measureBackground(QSize size)
{
    m_geometry.background = size;
    // Integer division: a 401-pixel width puts the centre at 200.
    m_geometry.centre = QPoint(size.width() / 2, size.height() / 2);
}

void RangeEptzController::showRestingCursor(QPoint position)
{
    setCursor(m_viewRect.contains(position) ? Qt::OpenHandCursor : Qt::ArrowCursor);
}
