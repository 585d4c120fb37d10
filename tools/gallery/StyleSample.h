// A tab-like column of setting rows in the shared style: section titles, labels, sliders,
// switches, separators and buttons, as the tabs are built from them, rescaled as a tab is.
#pragma once

#include "ui/tabs/BaseTab.h"

class StyleSample : public BaseTab
{
    Q_OBJECT

public:
    StyleSample();

    void rescale() override;

private:
    QWidget *m_content;
};
