// The hint popup's texts, scaling and placement.
#include "ui/dialogs/PopupWindow.h"
#include "ui_PopupWindow.h"

#include "ui/style/DisplayScale.h"
#include "ui/style/StyleSheets.h"

PopupWindow::PopupWindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PopupWindow)
{
    // setupUi creates panel, accentBar, contentLabel and titleLabel, so every ui-> access below
    // and in fill has to come after it.
    ui->setupUi(this);
    ui->panel->setStyleSheet(StyleSheets::hintPopup);
    ui->accentBar->setStyleSheet(StyleSheets::sectionTitleBar);
    ui->contentLabel->setStyleSheet(StyleSheets::hintPopupContent);
    // The flags are added to the ones the widget already has, and the translucent background
    // leaves everything outside the panel's rounded sheet unpainted.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

PopupWindow::~PopupWindow()
{
    delete ui;
}

void PopupWindow::fill(const QString &title, const QString &content)
{
    ui->titleLabel->setText(title);
    ui->contentLabel->setText(content);

    const DialogFactors factors = dialogFactors(DisplayScale());
    setFixedSize(
        static_cast<int>(width() * factors.width), static_cast<int>(height() * factors.height));
    updateGeometry();

    const QPoint parentOrigin
        = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    // Places the popup directly above the parent, centred on its left edge: a parent at (600, 400)
    // and a 436 by 130 popup put the popup's corner at (382, 270).
    move(parentOrigin.x() - width() / 2, parentOrigin.y() - height());
    adjustSize();
}

QSize PopupWindow::sizeHint() const
{
    return size();
}
