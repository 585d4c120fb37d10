// Icon switching of the side-column buttons.
#include "ui/widgets/TabButton.h"

#include <QMouseEvent>

TabButton::TabButton(QWidget *parent)
    : QPushButton(parent)
{
}

void TabButton::setIcons(const QIcon &normal, const QIcon &checked, const QIcon &hover)
{
    m_normal = normal;
    m_checked = checked;
    m_hover = hover;
    // The resting icon follows the current checked state, so calling this after select() shows the
    // selected icon.
    showRestingIcon();
}

void TabButton::select()
{
    setIcon(m_checked);
    setChecked(true);
}

void TabButton::deselect()
{
    // The checked state is left as it is.
    setIcon(m_normal);
}

void TabButton::enterEvent(QEvent *event)
{
    // The hover icon replaces the selected one too while the pointer is over the button.
    setIcon(m_hover);
    QPushButton::enterEvent(event);
}

void TabButton::leaveEvent(QEvent *event)
{
    showRestingIcon();
    QPushButton::leaveEvent(event);
}

void TabButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A left release shows the selected icon and checks the button before the base class
        // handles the release.
        setIcon(m_checked);
        setChecked(true);
    }
    QPushButton::mouseReleaseEvent(event);
}

void TabButton::showRestingIcon()
{
    // Used on leaving and after new icons, so a checked button returns to its selected icon.
    setIcon(isChecked() ? m_checked : m_normal);
}
