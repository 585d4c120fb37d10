// The hint popup: a title and a text in a small dark panel above its hint button.
#pragma once

#include <QWidget>

namespace Ui {
class PopupWindow;
}

class PopupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PopupWindow(QWidget *parent = nullptr);
    ~PopupWindow() override;

    // Sets the texts, sizes the popup for the display and places it above its parent, its
    // centre on the parent's left edge.
    void fill(const QString &title, const QString &content);

    QSize sizeHint() const override;

private:
    Ui::PopupWindow *ui;
};
