// The viewer of an open-source notice: a titled window showing an HTML file.
#pragma once

#include "ui/dialogs/BaseDialog.h"

namespace Ui {
class PopupLicenseLayout;
}
class QTextBrowser;

class PopupLicenseLayout : public BaseDialog
{
    Q_OBJECT

public:
    explicit PopupLicenseLayout(QWidget *parent = nullptr);
    ~PopupLicenseLayout() override;

    // Shows the file's HTML under title; a file that cannot be opened shows nothing.
    void showNotice(const QString &title, const QString &filePath);

    QString title() const;
    QTextBrowser *browser() const;

private:
    Ui::PopupLicenseLayout *ui;
};
