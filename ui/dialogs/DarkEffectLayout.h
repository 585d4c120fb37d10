// The container of the main window's content: the area that is dimmed while the window is
// disabled. A plain widget; the class name marks it in the form.
#pragma once

#include <QWidget>

class DarkEffectLayout : public QWidget
{
    Q_OBJECT

public:
    explicit DarkEffectLayout(QWidget *parent = nullptr);
};
