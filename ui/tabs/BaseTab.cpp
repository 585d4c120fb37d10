// The tabs' common base and their shared rescale.
#include "ui/tabs/BaseTab.h"

#include "app/Log.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/style/DisplayScale.h"

#include <QLabel>

#include <algorithm>

BaseTab::BaseTab(QWidget *parent)
    : QWidget(parent)
    , m_busyProgress(new BusyProgress(parent ? parent : this))
{
}

void BaseTab::refreshValues() { }

void BaseTab::rescale() { }

int BaseTab::rescaleTab(QWidget *content, QSize *maxContentSize)
{
    const double ratio = DisplayScale();
    int heightAddition = 0;

    if (ratio > 1.5) {
        Log::printf("ratio > 1.5, modify max height for labels \n");
        // A row with several labels grows once per label.
        const QList<QLabel *> labels = findChildren<QLabel *>();
        for (QLabel *label : labels) {
            QWidget *row = label->parentWidget();
            // Adds 10 per cent of the row's height before the row grows. A 40 px row adds 4 and
            // becomes 44; a second label in the same row makes the total int(4.4 + 4) = 8 and the
            // row 48.
            heightAddition = static_cast<int>(row->height() * 0.1 + heightAddition);
            row->setFixedHeight(static_cast<int>(row->height() * 1.1));
            row->update();
        }
    }
    Log::stream() << metaObject()->className() << " heightAddtion " << heightAddition << "\n";

    if (maxContentSize)
        maxContentSize->rheight() += heightAddition;

    setFixedWidth(relativeWidth(width(), ratio));

    int contentHeight = content->height() + heightAddition;
    // With content 500 high, 8 added and a maximum of 480 grown to 488, the content becomes 488
    // high.
    if (maxContentSize)
        contentHeight = std::min(contentHeight, maxContentSize->height());
    content->setFixedSize(relativeWidth(content->width(), ratio), contentHeight);

    update();
    return heightAddition;
}
