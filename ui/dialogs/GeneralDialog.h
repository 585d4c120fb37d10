// The two-button message dialog used for every question and notice. A button closes it and
// emits that button's signal; any other close emits canceled().
#pragma once

#include "ui/dialogs/BaseDialog.h"

class QPushButton;

namespace Ui {
class GeneralDialog;
}

class GeneralDialog : public BaseDialog
{
    Q_OBJECT

public:
    explicit GeneralDialog(QWidget *parent = nullptr);
    ~GeneralDialog() override;

    // Sets the texts; a later call replaces them. An empty button text hides that button.
    void init(const QString &title, const QString &content, const QString &leftText,
        const QString &rightText);

    // Whether the last dialog closed went by one of its buttons. One flag for the program.
    static bool closedByButton();

Q_SIGNALS:
    void leftBtnClicked();
    void rightBtnClicked();
    void canceled();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void handleLeftBtn();
    void handleRightBtn();

private:
    void setUpButton(QPushButton *button, const QString &text, void (GeneralDialog::*handler)());
    void scaleToDisplay();

    Ui::GeneralDialog *ui;
};
