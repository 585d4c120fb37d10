// The busy window: its indicator turns from the moment it is built.
#include "ui/dialogs/BusyProgress.h"
#include "ui_BusyProgress.h"

BusyProgress::BusyProgress(QWidget *parent)
    : BaseDialog(parent)
    , ui(new Ui::BusyProgress)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->indicator->startAnimation();
}

BusyProgress::~BusyProgress()
{
    delete ui;
}

QProgressIndicator *BusyProgress::indicator() const
{
    return ui->indicator;
}
