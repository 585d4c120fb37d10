// A translucent window with only the spinning indicator: the wait during a reset or an update.
#pragma once

#include "ui/dialogs/BaseDialog.h"

namespace Ui {
class BusyProgress;
}
class QProgressIndicator;

class BusyProgress : public BaseDialog
{
    Q_OBJECT

public:
    explicit BusyProgress(QWidget *parent = nullptr);
    ~BusyProgress() override;

    QProgressIndicator *indicator() const;

private:
    Ui::BusyProgress *ui;
};
