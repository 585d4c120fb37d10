// A combo box that draws its current text centred, with a frameless popup list whose items are
// 40 pixels high, centred, and which opens 8 pixels below where the style puts it.
#pragma once

#include <QComboBox>

class CenterComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CenterComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    // Room for the text centred on the whole box: the drop-down and the text's inset on both
    // sides of it.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
