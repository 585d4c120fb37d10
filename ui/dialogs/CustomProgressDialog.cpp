// Progress, cancel and close of the upload dialog.
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui_CustomProgressDialog.h"

#include "app/Log.h"
#include "ui/style/StyleSheets.h"

CustomProgressDialog::CustomProgressDialog(QWidget *parent)
    : BaseDialog(parent)
    , ui(new Ui::CustomProgressDialog)
{
    ui->setupUi(this);
    ui->panel->setStyleSheet(StyleSheets::panel);
    ui->headerLabel->setStyleSheet(StyleSheets::sectionTitle);
    ui->progressBar->setStyleSheet(StyleSheets::progressBar);
    ui->cancelButton->setStyleSheet(StyleSheets::progressCancelButton);
    ui->hintLabel->setStyleSheet(StyleSheets::secondaryText);
    connect(ui->cancelButton, &QPushButton::released, this, &CustomProgressDialog::handleCancelBtn);
}

CustomProgressDialog::~CustomProgressDialog()
{
    delete ui;
}

void CustomProgressDialog::setProgress(int value)
{
    ui->progressBar->setValue(value);
}

int CustomProgressDialog::progress() const
{
    return ui->progressBar->value();
}

void CustomProgressDialog::closeDialog()
{
    if (!m_shown)
        return;
    Log::printf("close \n");
    setProgress(0);
    m_shown = false;
    removeMainWindowEffect();
    QWidget::close();
}

void CustomProgressDialog::handleCancelBtn()
{
    emit cancelBtnClicked();
    closeDialog();
}
