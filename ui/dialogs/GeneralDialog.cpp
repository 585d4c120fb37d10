// The two-button dialog: texts, buttons, the close-by-other-means path and its scaling.
#include "ui/dialogs/GeneralDialog.h"
#include "ui_GeneralDialog.h"

#include "app/Log.h"
#include "ui/style/DisplayScale.h"
#include "ui/style/StyleSheets.h"

#include <QCloseEvent>

namespace {

bool closedByButtonFlag = false;

} // namespace

GeneralDialog::GeneralDialog(QWidget *parent)
    : BaseDialog(parent)
    , ui(new Ui::GeneralDialog)
{
    ui->setupUi(this);
    setStyleSheet(StyleSheets::framedWindow);
    ui->leftButton->setStyleSheet(StyleSheets::secondaryButton);
    ui->rightButton->setStyleSheet(StyleSheets::primaryButton);
    closedByButtonFlag = false;
    scaleToDisplay();
}

GeneralDialog::~GeneralDialog()
{
    delete ui;
}

void GeneralDialog::init(
    const QString &title, const QString &content, const QString &leftText, const QString &rightText)
{
    Log::printf("GeneralDialog init\n");
    ui->headerLabel->setText(title);
    ui->contentLabel->setText(content);
    setUpButton(ui->leftButton, leftText, &GeneralDialog::handleLeftBtn);
    setUpButton(ui->rightButton, rightText, &GeneralDialog::handleRightBtn);
}

void GeneralDialog::setUpButton(
    QPushButton *button, const QString &text, void (GeneralDialog::*handler)())
{
    // init may run again on the same dialog: each button is connected at most once, and only
    // while it has a text.
    button->setText(text);
    button->setVisible(!text.isEmpty());
    if (text.isEmpty())
        disconnect(button, &QPushButton::released, this, handler);
    else
        connect(button, &QPushButton::released, this, handler, Qt::UniqueConnection);
}

bool GeneralDialog::closedByButton()
{
    return closedByButtonFlag;
}

void GeneralDialog::handleLeftBtn()
{
    closedByButtonFlag = true;
    close();
    Q_EMIT leftBtnClicked();
}

void GeneralDialog::handleRightBtn()
{
    closedByButtonFlag = true;
    close();
    Q_EMIT rightBtnClicked();
}

void GeneralDialog::closeEvent(QCloseEvent *event)
{
    // The base has restored the main window by now, before anyone hears of the cancel.
    Log::printf("closeEvent:%d \n", closedByButtonFlag ? 1 : 0);
    if (!closedByButtonFlag)
        Q_EMIT canceled();
    BaseDialog::closeEvent(event);
}

void GeneralDialog::scaleToDisplay()
{
    const DialogFactors factors = dialogFactors(DisplayScale());
    const int width = static_cast<int>(ui->frame->width() * factors.width);
    setMinimumSize(width, static_cast<int>(height() * factors.height));
    ui->headerLabel->setFixedSize(width, ui->headerLabel->height());
    ui->contentLabel->setFixedSize(
        width, static_cast<int>(ui->contentLabel->height() * factors.height));
    ui->frame->setFixedSize(width, static_cast<int>(ui->frame->height() * factors.height));
    // The buttons' texts grow with the screen's font size, so the buttons, their row and the
    // gap between them grow with the dialog; at their 96 DPI size the texts are cut.
    const QSize button(static_cast<int>(ui->leftButton->minimumWidth() * factors.width),
        static_cast<int>(ui->leftButton->minimumHeight() * factors.height));
    ui->leftButton->setFixedSize(button);
    ui->rightButton->setFixedSize(button);
    ui->buttonRow->setFixedHeight(
        static_cast<int>(ui->buttonRow->minimumHeight() * factors.height));
    ui->buttonLayout->setSpacing(static_cast<int>(ui->buttonLayout->spacing() * factors.width));
    updateGeometry();
}
