// The drag-only slider: an event filter that swallows every other way of moving it.
#include "ui/widgets/CustomSlider.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

CustomSlider::CustomSlider(QWidget *parent)
    : QSlider(parent)
{
    connect(this, &QSlider::sliderPressed, this, [this] {
        m_dragging = true;
        update();
        Q_EMIT sliderClicked();
    });
    connect(this, &QSlider::sliderMoved, this, [this](int position) {
        m_committedValue = position;
        Q_EMIT sliderValueChanged(position);
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        m_dragging = false;
        update();
        Q_EMIT sliderReleased(m_committedValue);
    });
}

void CustomSlider::setDisplayRatio(int ratio)
{
    m_displayRatio = ratio;
}

void CustomSlider::setSliderValue(int value)
{
    m_committedValue = value;
    setSliderPosition(value);
}

QString CustomSlider::valueText() const
{
    if (!m_dragging)
        return {};
    const double shown = m_displayRatio * std::floor(static_cast<double>(value()));
    return QString::number(shown, 'g', 6);
}

int CustomSlider::valueTextX(int textWidth) const
{
    // A slider without a range has its handle at the start.
    const int range = maximum() - minimum();
    if (range == 0)
        return 0;
    const double fraction = (std::floor(static_cast<double>(value())) - minimum()) / range;
    return static_cast<int>((width() - textWidth) * fraction);
}

bool CustomSlider::event(QEvent *event)
{
    switch (event->type()) {
    // The timer is the base's auto-repeat while the button is held on the groove.
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Timer:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::StyleChange:
        m_committedValue = sliderPosition();
        break;
    case QEvent::MouseButtonPress:
        if (!m_dragging)
            m_committedValue = sliderPosition();
        break;
    case QEvent::Paint:
        // A groove click may have stepped the position; only a drag keeps a new value.
        if (!m_dragging)
            setSliderPosition(m_committedValue);
        break;
    default:
        break;
    }
    return QSlider::event(event);
}

void CustomSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    const QString text = valueText();
    if (text.isEmpty())
        return;

    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    painter.drawText(valueTextX(metrics.horizontalAdvance(text)), metrics.ascent(), text);
}
