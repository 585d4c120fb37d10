// Loading and showing a notice file.
#include "ui/dialogs/PopupLicenseLayout.h"
#include "ui_PopupLicenseLayout.h"

#include "app/Log.h"
#include "ui/style/StyleSheets.h"

#include <QFile>
#include <QTextStream>

PopupLicenseLayout::PopupLicenseLayout(QWidget *parent)
    : BaseDialog(parent)
    , ui(new Ui::PopupLicenseLayout)
{
    ui->setupUi(this);
    setStyleSheet(StyleSheets::framedWindow);
    ui->closeButton->setStyleSheet(StyleSheets::closeButton);
    ui->textBrowser->setStyleSheet(
        QString(StyleSheets::noticeBrowser) + StyleSheets::verticalScrollBar);
    ui->textBrowser->setOpenExternalLinks(true);
    ui->textBrowser->setReadOnly(true);
    // The close button goes through QWidget::close, so the base's close handling restores the main
    // window.
    connect(ui->closeButton, &QPushButton::released, this, &QWidget::close);
}

PopupLicenseLayout::~PopupLicenseLayout()
{
    delete ui;
}

void PopupLicenseLayout::showNotice(const QString &title, const QString &filePath)
{
    ui->titleLabel->setText(title);
    QFile file(filePath);
    // On failure the title is already replaced, but the window is never shown and the main window
    // is left as it was.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Log::printf("open failed\n");
        return;
    }
    // The whole file is read at once and set as HTML; show() is non-modal, so the base's showEvent
    // disables the main window with its textless overlay.
    ui->textBrowser->setHtml(QTextStream(&file).readAll());
    show();
}

QString PopupLicenseLayout::title() const
{
    return ui->titleLabel->text();
}

QTextBrowser *PopupLicenseLayout::browser() const
{
    return ui->textBrowser;
}
