// The translucent overlay over the main window with a centred message, or without one while a
// dialog is open. It blocks the window beneath and follows its parent's size.
#pragma once

#include <QWidget>

namespace Ui {
class ProtectLayout;
}

class ProtectLayout : public QWidget
{
    Q_OBJECT

public:
    explicit ProtectLayout(QWidget *parent = nullptr);
    ~ProtectLayout() override;

    // Covers target with the message shown; while already shown, only follows target's size.
    void showOver(QWidget *target);
    // As showOver, with the message hidden.
    void showOverWithoutText(QWidget *target);
    void hideOverlay();
    void setText(const QString &text);
    void showText();

    QString text() const;
    bool isTextShown() const;

    // Whether the program's overlay is shown. One flag for the program.
    static bool overlayShown();

protected:
    bool event(QEvent *event) override;

private:
    void cover(QWidget *target, bool withText);

    Ui::ProtectLayout *ui;
};
