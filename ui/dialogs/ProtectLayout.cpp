// The overlay's show, hide and size-following.
#include "ui/dialogs/ProtectLayout.h"
#include "ui_ProtectLayout.h"

#include "ui/style/DisplayScale.h"
#include "ui/style/StyleSheets.h"

namespace {

bool overlayShownFlag = false;

} // namespace

ProtectLayout::ProtectLayout(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ProtectLayout)
{
    ui->setupUi(this);
    ui->textLabel->setStyleSheet(StyleSheets::overlayMessage);
    ui->textLabel->setFixedSize(
        relativeWidth(ui->textLabel->width(), DisplayScale()), ui->textLabel->height());
}

ProtectLayout::~ProtectLayout()
{
    // The program's overlay is gone, so it is not shown: a window built after it starts afresh.
    overlayShownFlag = false;
    delete ui;
}

void ProtectLayout::showOver(QWidget *target)
{
    cover(target, true);
}

void ProtectLayout::showOverWithoutText(QWidget *target)
{
    cover(target, false);
}

void ProtectLayout::cover(QWidget *target, bool withText)
{
    if (overlayShownFlag) {
        setFixedSize(target->size());
        return;
    }
    overlayShownFlag = true;
    ui->textLabel->setVisible(withText);
    setFixedSize(target->size());
    updateGeometry();
    show();
}

void ProtectLayout::hideOverlay()
{
    hide();
    overlayShownFlag = false;
}

void ProtectLayout::setText(const QString &text)
{
    ui->textLabel->setText(text);
}

void ProtectLayout::showText()
{
    ui->textLabel->show();
}

QString ProtectLayout::text() const
{
    return ui->textLabel->text();
}

bool ProtectLayout::isTextShown() const
{
    return !ui->textLabel->isHidden();
}

bool ProtectLayout::overlayShown()
{
    return overlayShownFlag;
}

bool ProtectLayout::event(QEvent *event)
{
    // The main window may have been resized since the overlay was shown.
    if (event->type() == QEvent::Paint && parentWidget() && size() != parentWidget()->size()) {
        setFixedSize(parentWidget()->size());
        updateGeometry();
    }
    return QWidget::event(event);
}
