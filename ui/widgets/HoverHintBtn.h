// A hint button that shows a popup with a title and a text while the pointer rests on it.
#pragma once

#include "ui/dialogs/PopupWindow.h"

#include <QPointer>
#include <QPushButton>

class HoverHintBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit HoverHintBtn(QWidget *parent = nullptr);

    void setHint(const QString &title, const QString &content);

    // The popup while the pointer is on the button, else null.
    PopupWindow *popup() const { return m_popup; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Closes the popup, if any, and schedules its deletion.
    void dropPopup();

    QString m_title;
    QString m_content;
    QPointer<PopupWindow> m_popup;
};
