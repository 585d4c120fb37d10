// One popup per hover, built on entry and deleted on exit.
#include "ui/widgets/HoverHintBtn.h"

#include "ui/dialogs/PopupWindow.h"

HoverHintBtn::HoverHintBtn(QWidget *parent)
    : QPushButton(parent)
{
}

void HoverHintBtn::setHint(const QString &title, const QString &content)
{
    m_title = title;
    m_content = content;
}

void HoverHintBtn::enterEvent(QEvent *event)
{
    // An entry without the leave before it would otherwise leave the old popup open.
    dropPopup();
    m_popup = new PopupWindow(this);
    m_popup->fill(m_title, m_content);
    m_popup->show();
    QPushButton::enterEvent(event);
}

void HoverHintBtn::leaveEvent(QEvent *event)
{
    dropPopup();
    QPushButton::leaveEvent(event);
}

void HoverHintBtn::dropPopup()
{
    if (m_popup) {
        m_popup->close();
        m_popup->deleteLater();
        m_popup = nullptr;
    }
}
