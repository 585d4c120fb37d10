// Aspect-keeping size hints for the preview label.
#include "ui/widgets/CustomImageLabel.h"

#include <QPainter>
#include <QResizeEvent>

CustomImageLabel::CustomImageLabel(QWidget *container)
    : QLabel(container)
    , m_boundingSize(container ? container->size() : QSize())
{
    setScaledContents(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
}

void CustomImageLabel::setImage(const QImage &image)
{
    // A pixmap made from an image may share its pixels, and the preview hands in images that
    // wrap a buffer it refills with the next frame. The copy is converted in place.
    const QPixmap pixmap = QPixmap::fromImage(image.copy());
    setPixmap(pixmap);
    takeAspectRatio(pixmap);
}

void CustomImageLabel::setFramePixmap(const QPixmap &pixmap)
{
    setPixmap(pixmap);
    takeAspectRatio(pixmap);
}

void CustomImageLabel::takeAspectRatio(const QPixmap &pixmap)
{
    // An empty picture has no ratio; the last one stays.
    if (pixmap.width() > 0 && pixmap.height() > 0)
        m_aspectRatio = float(pixmap.width()) / float(pixmap.height());
}

QSize CustomImageLabel::sizeHint() const
{
    m_lastWidth = width();
    m_lastHeight = height();
    const float boxRatio = float(m_boundingSize.width()) / float(m_boundingSize.height());
    if (boxRatio > m_aspectRatio)
        return QSize(static_cast<int>(height() * m_aspectRatio), m_boundingSize.height());
    return QSize(m_boundingSize.width(), static_cast<int>(m_boundingSize.width() / m_aspectRatio));
}

void CustomImageLabel::resizeEvent(QResizeEvent *event)
{
    if (parentWidget())
        m_boundingSize = parentWidget()->size();
    QLabel::resizeEvent(event);
    if (event->size().height() != m_lastHeight || event->size().width() != m_lastWidth)
        updateGeometry();
}

void CustomImageLabel::paintEvent(QPaintEvent *event)
{
    // QLabel scales a pixmap through an image copy, a smooth scale and a copy back, every frame
    // anew; drawing it scaled costs a fraction of that.
    const QPixmap *shown = pixmap();
    if (!shown || shown->isNull() || !isEnabled()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect(), *shown);
}
