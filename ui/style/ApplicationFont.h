// The application font: a Japanese UI family on Japanese systems, "Gadugi" elsewhere, and only
// the forms' point sizes and weights kept. GUI thread, after the application object exists.
#pragma once

class QString;

class ApplicationFont
{
public:
    // Chooses and sets the application font for the locale name (language_COUNTRY). Returns
    // whether the locale took the Japanese branch.
    static bool choose(const QString &localeName);

    // Gives every existing widget the application font's family with its own point size and
    // weight, and repaints it.
    static void applyToAllWidgets();
};
