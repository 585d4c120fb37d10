// Progress, cancel and close of the upload dialog.
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui_CustomProgressDialog.h"

#include "app/Log.h"
#include "ui/style/DisplayScale.h"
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
    scaleToDisplay();
}

CustomProgressDialog::~CustomProgressDialog()
{
    delete ui;
}

// Its texts are sized in points and grow with the screen's DPI: the window, the bar with the
// percentage in its left margin, and the round cancel button grow as the two-button dialog does,
// or at 168 DPI the hint is cut and the percentage runs into the bar.
void CustomProgressDialog::scaleToDisplay()
{
    const DialogFactors factors = dialogFactors(DisplayScale());
    if (factors.width <= 1.0)
        return;
    const auto wide = [&factors](int pixels) { return static_cast<int>(pixels * factors.width); };
    const auto high = [&factors](int pixels) { return static_cast<int>(pixels * factors.height); };
    resize(wide(width()), high(height()));
    ui->panel->resize(wide(ui->panel->width()), high(ui->panel->height()));
    ui->headerLabel->setFixedHeight(high(ui->headerLabel->minimumHeight()));
    ui->hintLabel->setFixedHeight(high(ui->hintLabel->minimumHeight()));
    ui->progressBar->setFixedSize(
        wide(ui->progressBar->minimumWidth()), high(ui->progressBar->minimumHeight()));
    ui->progressBar->setStyleSheet(QString::fromLatin1(StyleSheets::progressBar)
                                       .replace(QLatin1String("margin-left: 30px;"),
                                           QStringLiteral("margin-left: %1px;").arg(wide(30))));
    const int cancel = wide(ui->cancelButton->minimumWidth());
    ui->cancelButton->setFixedSize(cancel, cancel);
    ui->cancelButton->setStyleSheet(
        QString::fromLatin1(StyleSheets::progressCancelButton)
            .replace(QLatin1String("border-radius: 7px;"),
                QStringLiteral("border-radius: %1px;").arg(cancel / 2)));
    ui->progressRow->setSpacing(wide(ui->progressRow->spacing()));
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
    Q_EMIT cancelBtnClicked();
    closeDialog();
}
