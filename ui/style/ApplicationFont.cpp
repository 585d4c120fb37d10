// Font choice and the re-font of every widget.
#include "ui/style/ApplicationFont.h"

#include "app/Log.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

bool ApplicationFont::choose(const QString &localeName)
{
    if (localeName != QLatin1String("ja_JP")) {
        // Where Gadugi is missing, Carlito keeps the width the forms were laid out for; the
        // generic fallback runs a fifth wider and clips the dialogs' texts.
        QFont::insertSubstitution(QStringLiteral("Gadugi"), QStringLiteral("Carlito"));
        QApplication::setFont(QFont(QStringLiteral("Gadugi")));
        return false;
    }

    Log::stream() << "it's JP, change language setting."
                  << "\n";
    QFont font;
    const QStringList families = QFontDatabase().families(QFontDatabase::Japanese);
    for (const QString &family : families) {
        if (family == QLatin1String("Yu Gothic UI")) {
            Log::stream() << "found Yu Gothic UI."
                          << "\n";
            font.setFamily(family);
        }
    }
    QApplication::setFont(font);
    return true;
}

void ApplicationFont::applyToAllWidgets()
{
    const QString family = QApplication::font().family();
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        const QFont own = widget->font();
        widget->setFont(QFont(family, own.pointSize(), own.weight(), false));
        widget->update();
    }
}
