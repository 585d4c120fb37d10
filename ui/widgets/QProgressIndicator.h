// A spinning busy indicator: eight dots of growing size on a ring that turns 45 degrees a tick.
#pragma once

#include <QColor>
#include <QWidget>

class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit QProgressIndicator(QWidget *parent = nullptr);

    int animationDelay() const { return m_delay; }
    bool isAnimated() const { return m_timerId != -1; }
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    const QColor &color() const { return m_color; }
    // The ring's turn in degrees.
    int angle() const { return m_angle; }

    // Radius of the dot ring in a widget of this size.
    static int ringRadius(const QSize &size);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

public Q_SLOTS:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor &color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr float dotCount = 8;
    static constexpr int baseDotSize = 10;
    static constexpr int dotSizeStep = 2;

    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = 120;
    bool m_displayedWhenStopped = false;
    QColor m_color = Qt::white;
};
