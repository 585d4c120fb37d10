// The two-button mode switcher.
#include "ui/widgets/CustomModeSwitcher.h"
#include "ui_CustomModeSwitcher.h"

#include "app/Log.h"
#include "ui/style/StyleSheets.h"

#include <QButtonGroup>

CustomModeSwitcher::CustomModeSwitcher(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomModeSwitcher)
    , m_buttons(new QButtonGroup(this))
{
    ui->setupUi(this);
    for (QPushButton *button : {ui->Mode1, ui->Mode2})
        button->setStyleSheet(StyleSheets::modeSwitcherButton);
    m_buttons->setExclusive(true);
    m_buttons->addButton(ui->Mode1, 1);
    m_buttons->addButton(ui->Mode2, 2);
    connect(m_buttons, &QButtonGroup::idClicked, this, &CustomModeSwitcher::buttonJudge);
}

CustomModeSwitcher::~CustomModeSwitcher()
{
    delete ui;
}

void CustomModeSwitcher::setButtonTexts(const QString &first, const QString &second)
{
    ui->Mode1->setText(first);
    ui->Mode2->setText(second);
}

void CustomModeSwitcher::checkButton(int id)
{
    (id == 1 ? ui->Mode1 : ui->Mode2)->setChecked(true);
}

QAbstractButton *CustomModeSwitcher::button(int id) const
{
    return m_buttons->button(id);
}

void CustomModeSwitcher::buttonJudge(int id)
{
    Log::printf("buttonJudge %d \n", id);
    Q_EMIT modeChanged(id);
}
