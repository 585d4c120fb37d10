// A side-column button with three icons: at rest, selected and under the pointer.
#pragma once

#include <QIcon>
#include <QPushButton>

class TabButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TabButton(QWidget *parent = nullptr);

    // Stores the icons and shows the one for the current checked state.
    void setIcons(const QIcon &normal, const QIcon &checked, const QIcon &hover);
    // Shows the selected icon and checks the button.
    void select();
    // Shows the icon at rest; the exclusive button group takes care of the checked state.
    void deselect();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showRestingIcon();

    QIcon m_normal;
    QIcon m_checked;
    QIcon m_hover;
};
