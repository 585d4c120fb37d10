// The upload progress dialog of a firmware update, with a cancel button.
#pragma once

#include "ui/dialogs/BaseDialog.h"

namespace Ui {
class CustomProgressDialog;
}

class CustomProgressDialog : public BaseDialog
{
    Q_OBJECT

public:
    explicit CustomProgressDialog(QWidget *parent = nullptr);
    ~CustomProgressDialog() override;

    void setProgress(int value);
    int progress() const;
    // Resets the bar and closes; leaves enabling the main window to its owner.
    void closeDialog();

Q_SIGNALS:
    void cancelBtnClicked();

private Q_SLOTS:
    void handleCancelBtn();

private:
    void scaleToDisplay();

    Ui::CustomProgressDialog *ui;
};
