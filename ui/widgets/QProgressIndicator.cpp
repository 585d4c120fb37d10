// The busy indicator's timer and painting.
#include "ui/widgets/QProgressIndicator.h"

#include <QPainter>

#include <algorithm>

QProgressIndicator::QProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    // A fixed policy in both directions makes layouts keep the widget at sizeHint(), 20×20,
    // instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

int QProgressIndicator::ringRadius(const QSize &size)
{
    const int side = std::min(size.width(), size.height());
    // Result for the default 20×20 size: side 20 gives (20 - 1) × 0.5 × 0.38 = 3.61, truncated to
    // 3 pixels.
    return static_cast<int>((side - 1) * 0.5 * 0.38);
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int width) const
{
    return width;
}

void QProgressIndicator::startAnimation()
{
    // Each start restarts the turn at 0; a call while already running keeps the existing timer
    // rather than adding a second one.
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    // Resetting the id is what makes isAnimated() false; the repaint then blanks the widget unless
    // it is displayed when stopped.
    m_timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    // The old id still marks "was running" at the second check, so only a running indicator is
    // restarted with the new delay; a stopped one uses it at the next start.
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_delay = delay;
    if (m_timerId != -1)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent *)
{
    // Each tick adds 360 / 8 = 45 degrees, wrapping at a full turn: 315 + 45 = 360 becomes 0.
    m_angle = static_cast<int>(360 / dotCount + m_angle) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!m_displayedWhenStopped && !isAnimated())
        return;

    const int radius = ringRadius(size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    for (int i = 0; i < dotCount; ++i) {
        // Dot sizes grow 10, 12, … 24 pixels for dots 0 to 7.
        const int dotSize = baseDotSize + dotSizeStep * i;
        // A corner radius of half the side turns each rounded square into a circle; sizes are
        // even, so the half is exact.
        const int corner = static_cast<int>(dotSize * 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setBrush(m_color);
        // Saving and restoring around each dot keeps the translate and rotate from piling up over
        // the loop.
        painter.save();
        painter.translate(rect().center());
        // Dot i sits i × 45 degrees behind the ring's turn, so the eight dots fill the eight
        // positions a tick can reach.
        painter.rotate(m_angle - (i * 360) / dotCount);
        // In the rotated frame the dot spans from radius + dotSize to radius above the centre,
        // shifted left by half the radius.
        painter.drawRoundedRect(static_cast<int>(-radius * 0.5),
            static_cast<int>(-(radius + dotSize)), dotSize, dotSize, corner, corner,
            Qt::AbsoluteSize);
        painter.restore();
    }
}
