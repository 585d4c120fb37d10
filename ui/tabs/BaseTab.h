// Base of the three tabs: their busy window, the two operations the main window calls on every
// tab, and the rescale that adapts a tab's sizes to the display.
#pragma once

#include <QWidget>

class BusyProgress;

class BaseTab : public QWidget
{
    Q_OBJECT

public:
    explicit BaseTab(QWidget *parent = nullptr);

    // The tab's busy window, a child of the tab's parent (of the tab itself without one).
    BusyProgress *busyProgress() const { return m_busyProgress; }

public Q_SLOTS:
    // Loads the camera's current values into the tab's widgets.
    virtual void refreshValues();
    // Adapts the tab's sizes to the current display scale.
    virtual void rescale();

protected:
    // The rescale shared by the tabs. Above a ratio of 1.5 every label's row grows by 10 per
    // cent; the tab's width and its content's width follow the ratio, and the content grows by
    // what the rows added. With maxContentSize, that size grows by the same and bounds the
    // content's height. Returns the height added.
    int rescaleTab(QWidget *content, QSize *maxContentSize = nullptr);

private:
    BusyProgress *m_busyProgress;
};
