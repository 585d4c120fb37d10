// The switch's state changes, knob animation and painting.
#include "ui/widgets/SwitchButton.h"

#include "ui/style/StyleSheets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

// The pointer rests on some switch: every switch draws its knob at full opacity then.
bool pointerOnASwitch = false;

} // namespace

SwitchButton::SwitchButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_knobBrush(QColor(StyleSheets::knobColour))
    , m_onBrush(QColor(StyleSheets::accentColour))
    , m_animation(new QPropertyAnimation(this, "offset", this))
{
}

void SwitchButton::setSwitchState(bool on)
{
    // No signal is emitted, unlike a click, which reaches switchChanged on release.
    m_on = on;
    animateKnob();
    update();
}

void SwitchButton::setOffset(int offset)
{
    m_offset = offset;
    update();
}

void SwitchButton::setBrush(const QBrush &brush)
{
    m_onBrush = brush;
}

QSize SwitchButton::sizeHint() const
{
    // With diameter 14 and margin 3 this is 34×20.
    return QSize((diameter + margin) * 2, diameter + 2 * margin);
}

void SwitchButton::enterEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    // The flag is shared by all switches; only this one repaints here.
    pointerOnASwitch = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SwitchButton::leaveEvent(QEvent *event)
{
    pointerOnASwitch = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    // Sent on the press, before the state has changed.
    if (event->button() == Qt::LeftButton)
        Q_EMIT switchClicked();
    QAbstractButton::mousePressEvent(event);
}

void SwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Only a left release toggles. switchChanged is still emitted on every release, with the
        // unchanged state for other buttons.
        m_on = !m_on;
        animateKnob();
    }
    QAbstractButton::mouseReleaseEvent(event);
    Q_EMIT switchChanged(m_on);
}

void SwitchButton::animateKnob()
{
    // Stopping first keeps a slide in progress from running on against the new start and end
    // values.
    m_animation->stop();
    if (m_on) {
        // Turning on slides from 7 to width − 14, 20 on a 34-wide switch. Turning off slides from
        // wherever the knob is back to 7.
        m_animation->setStartValue(diameter / 2);
        m_animation->setEndValue(width() - diameter);
    } else {
        m_animation->setStartValue(m_offset);
        m_animation->setEndValue(diameter / 2);
    }
    m_animation->setDuration(120);
    // The animation is a child of the switch and is reused for every slide, so it must not be
    // deleted when it stops.
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);

    if (isEnabled()) {
        // Off draws the empty-track colour at 85 % opacity; a disabled switch shows a faint grey
        // track whatever its state.
        painter.setBrush(m_on ? m_onBrush : QBrush(QColor(StyleSheets::emptyTrackColour)));
        painter.setOpacity(m_on ? 1.0 : 0.85);
    } else {
        painter.setBrush(QColor(Qt::gray));
        painter.setOpacity(0.12);
    }
    // The track is inset by the margin on every side, with 8-pixel corners.
    painter.drawRoundedRect(QRectF(margin, margin, width() - 2 * margin, height() - 2 * margin),
        8.0, 8.0, Qt::AbsoluteSize);

    painter.setBrush(m_knobBrush);
    painter.setOpacity(pointerOnASwitch ? 1.0 : 0.85);
    const int r = diameter / 2;
    // The knob's box starts 7 pixels left of and above its centre and is the widget's height on a
    // side: offset 7 at height 20 gives (0, 0, 20, 20).
    painter.drawEllipse(QRectF(m_offset - r, m_knobY - r, height(), height()));
}
