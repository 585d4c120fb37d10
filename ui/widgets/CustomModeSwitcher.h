// Two exclusive checkable buttons that choose one of two modes: identifier 1 is the first
// button, 2 the second. A click reports the clicked button's identifier, checked or not.
#pragma once

#include <QWidget>

namespace Ui {
class CustomModeSwitcher;
}
class QAbstractButton;
class QButtonGroup;

class CustomModeSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit CustomModeSwitcher(QWidget *parent = nullptr);
    ~CustomModeSwitcher() override;

    // The texts of the buttons with identifier 1 and 2.
    void setButtonTexts(const QString &first, const QString &second);
    // Checks button 1 when id is 1, else button 2; emits nothing.
    void checkButton(int id);

    QAbstractButton *button(int id) const;

Q_SIGNALS:
    void modeChanged(int mode);

public Q_SLOTS:
    // A button of the group was clicked.
    void buttonJudge(int id);

private:
    Ui::CustomModeSwitcher *ui;
    QButtonGroup *m_buttons;
};
