// The main window. For now it carries the start-up share of its construction: version, model
// profile, language and font, device name, icon and title.
#pragma once

#include "app/ModelProfileRecord.h"

#include <QLocale>
#include <QMainWindow>

namespace Ui {
class mainwindow;
}
class QTranslator;

class mainwindow : public QMainWindow
{
    Q_OBJECT

public:
    // GUI thread. localeName chooses the language; tests pass one, the program takes the
    // system's.
    explicit mainwindow(
        QWidget *parent = nullptr, const QString &localeName = QLocale::system().name());
    ~mainwindow() override;

private:
    void logModelProfile() const;
    void chooseLanguageAndFont(const QString &locale);

    Ui::mainwindow *ui;
    ModelProfileRecord m_profile;
    QTranslator *m_translator = nullptr;
};
