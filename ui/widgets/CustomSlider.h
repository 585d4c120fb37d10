// A slider that moves only by dragging its handle and shows its value above the handle while
// dragged. Wheel, keys, double-clicks and groove clicks leave the value where it was.
#pragma once

#include <QSlider>

class CustomSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CustomSlider(QWidget *parent = nullptr);

    // The factor by which the value is multiplied for the text shown while dragging.
    void setDisplayRatio(int ratio);
    // Puts a value in place without emitting any of the three signals.
    void setSliderValue(int value);

    // The text shown above the handle: empty unless dragging.
    QString valueText() const;
    // Left edge of a text of this width so that it rides above the handle.
    int valueTextX(int textWidth) const;

Q_SIGNALS:
    void sliderClicked();
    void sliderValueChanged(int value);
    void sliderReleased(int value);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dragging = false;
    int m_displayRatio = 1;
    int m_committedValue = 0;
};
