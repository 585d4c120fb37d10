// Two exclusive checkable buttons for choosing between two modes; a click on either reports its
// identifier, 1 for the first button and 2 for the second, whether or not it was checked.
#pragma once

#include <QWidget>

class QButtonGroup;

namespace Ui {
class CustomModeSwitcher;
}

class CustomModeSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit CustomModeSwitcher(QWidget *parent = nullptr);
    ~CustomModeSwitcher() override;

    // Texts of the buttons with identifier 1 and 2.
    void setButtonTexts(const QString &first, const QString &second);
    // Checks button 1 when id is 1, else button 2. Emits nothing.
    void checkButton(int id);
    // The identifier of the checked button.
    int checkedId() const;

Q_SIGNALS:
    void modeChanged(int id);

public Q_SLOTS:
    void buttonJudge(int id);

private:
    Ui::CustomModeSwitcher *ui;
    QButtonGroup *m_group;
};
