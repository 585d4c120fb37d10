// The two-button mode switcher.
#include "ui/widgets/CustomModeSwitcher.h"
#include "ui_CustomModeSwitcher.h"

#include "app/Log.h"
#include "ui/style/StyleSheets.h"

#include <QButtonGroup>

CustomModeSwitcher::CustomModeSwitcher(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomModeSwitcher)
    , m_group(new QButtonGroup(this))
{
    ui->setupUi(this);
    ui->Mode1->setStyleSheet(StyleSheets::modeSwitcherButton);
    ui->Mode2->setStyleSheet(StyleSheets::modeSwitcherButton);
    m_group->setExclusive(true);
    // Identifiers 1 and 2 are what checkedId returns and what modeChanged reports; with the group
    // exclusive, checking one button unchecks the other.
    m_group->addButton(ui->Mode1, 1);
    m_group->addButton(ui->Mode2, 2);
    // idClicked fires only on user clicks, including on the button already checked, so modeChanged
    // may repeat the current mode, while checkButton's setChecked reports nothing.
    connect(m_group, &QButtonGroup::idClicked, this, &CustomModeSwitcher::buttonJudge);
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

int CustomModeSwitcher::checkedId() const
{
    // Returns -1 until one of the buttons has been checked.
    return m_group->checkedId();
}

void CustomModeSwitcher::buttonJudge(int id)
{
    Log::printf("buttonJudge %d \n", id);
    Q_EMIT modeChanged(id);
}
