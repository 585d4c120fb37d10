// An animated on/off switch: a rounded track with a white knob that slides in 120 ms.
#pragma once

#include <QAbstractButton>
#include <QBrush>

class QPropertyAnimation;

class SwitchButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(int offset READ offset WRITE setOffset)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)

public:
    explicit SwitchButton(QWidget *parent = nullptr);

    // Sets the state and slides the knob, emitting nothing.
    void setSwitchState(bool on);
    bool isOn() const { return m_on; }

    // The knob centre's x position in pixels.
    int offset() const { return m_offset; }
    void setOffset(int offset);
    // The track's brush while on.
    QBrush brush() const { return m_onBrush; }
    void setBrush(const QBrush &brush);

    QSize sizeHint() const override;

Q_SIGNALS:
    void switchClicked();
    void switchChanged(bool on);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animateKnob();

    static constexpr int diameter = 14;
    static constexpr int margin = 3;

    bool m_on = false;
    int m_offset = diameter / 2;
    int m_knobY = diameter / 2;
    QBrush m_knobBrush;
    QBrush m_onBrush;
    QPropertyAnimation *m_animation;
};
