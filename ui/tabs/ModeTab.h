// The Mode tab: the stream format (H264 or MJPG) on a two-button switcher and one of that
// format's stream modes from a combo box. It tells the main window what the user chose and
// knows each format's default mode.
#pragma once

#include "app/ResolutionList.h"
#include "ui/tabs/BaseTab.h"

#include <QMetaType>

#include <vector>

namespace Ui {
class ModeTab;
}

// A stream mode travels by value in the tab's signals.
Q_DECLARE_METATYPE(RESOLUTION_LIST)

class ModeTab : public BaseTab
{
    Q_OBJECT

public:
    // The mode numbers. The current mode is one for the program, MJPG at start.
    enum Mode : int { H264 = 1, MJPG = 2 };

    explicit ModeTab(QWidget *parent = nullptr);
    ~ModeTab() override;

    // Select the format's button and its default entry of the mode list (the configured
    // default, else 1920x1080 at 30) and return that entry; without one, position 0 and a mode
    // of zeros with an empty format. The mode list is not rebuilt here.
    RESOLUTION_LIST setMJPGDefault();
    RESOLUTION_LIST setH264Default();

    // Rebuilds the combo box and the mode list from AppConfig's resolutionList for the current
    // mode, in reverse order.
    void modifyComboBoxItem();

    // Back to MJPG and its default.
    void refreshValues() override;
    void rescale() override;

    static int currentMode();
    // The entries the combo box items stand for, item i for entry i.
    static const std::vector<RESOLUTION_LIST> &modeList();

Q_SIGNALS:
    // The user switched to the other mode.
    void onModeChanged(int mode);
    // The user picked a stream mode.
    void onResolutionChanged(RESOLUTION_LIST resolution);

public Q_SLOTS:
    // Emits the mode list's entry at index; an index without an entry is ignored.
    void comboBoxSelected(int index);

private:
    void switchMode(int mode);
    RESOLUTION_LIST selectDefault(Mode mode);

    Ui::ModeTab *ui;
};
