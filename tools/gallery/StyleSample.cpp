// The style sample column.
#include "tools/gallery/StyleSample.h"

#include "ui/style/StyleSheets.h"
#include "ui/widgets/CustomSlider.h"
#include "ui/widgets/HoverHintBtn.h"
#include "ui/widgets/SwitchButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a Calibri font at the given point size, optionally bold.
QFont formFont(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// Adds one fixed-height panel to the column: the minimum and maximum height are both set to the
// given height. Its minimum width is 301, and its horizontal layout has a 14-pixel right margin.
// The panel is returned so the caller can fill its layout.
QWidget *row(QVBoxLayout *column, int height)
{
    auto *panel = new QWidget;
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(StyleSheets::panel);
    panel->setMinimumSize(301, height);
    panel->setMaximumHeight(height);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 14, 0);
    column->addWidget(panel);
    return panel;
}

// A title row is 55 pixels high, with a 20-pixel left margin, a 3x20 coloured bar and then the
// bold 14-point title.
void sectionTitle(QVBoxLayout *column, const QString &text)
{
    QWidget *panel = row(column, 55);
    // row always installs a QHBoxLayout, and this cast depends on that.
    auto *layout = static_cast<QHBoxLayout *>(panel->layout());
    layout->setContentsMargins(20, 0, 14, 0);
    auto *bar = new QWidget;
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedSize(3, 20);
    bar->setStyleSheet(StyleSheets::sectionTitleBar);
    auto *title = new QLabel(text);
    title->setMinimumWidth(265);
    title->setFont(formFont(14, true));
    title->setStyleSheet(StyleSheets::sectionTitle);
    layout->addWidget(bar);
    layout->addWidget(title);
}

// Labels are at least 110 pixels wide unless the caller asks otherwise, so the controls after them
// start at the same column.
QLabel *settingLabel(const QString &text, int minimumWidth = 110)
{
    auto *label = new QLabel(text);
    label->setMinimumWidth(minimumWidth);
    label->setFont(formFont(12));
    label->setStyleSheet(StyleSheets::settingLabel);
    return label;
}

void sliderRow(QVBoxLayout *column, const QString &label, int value)
{
    QWidget *panel = row(column, 51);
    auto *slider = new CustomSlider;
    slider->setOrientation(Qt::Horizontal);
    // The range is 0 to 200, so a value of 100 puts the handle in the middle.
    slider->setRange(0, 200);
    slider->setSliderValue(value);
    slider->setStyleSheet(StyleSheets::slider);
    panel->layout()->addWidget(settingLabel(label));
    panel->layout()->addWidget(slider);
}

void switchRow(QVBoxLayout *column, const QString &label, bool on)
{
    QWidget *panel = row(column, 51);
    auto *layout = static_cast<QHBoxLayout *>(panel->layout());
    auto *switchButton = new SwitchButton;
    switchButton->setFixedSize(40, 20);
    switchButton->setSwitchState(on);
    layout->addWidget(settingLabel(label));
    // The stretch pushes the switch to the right edge of the row.
    layout->addStretch();
    layout->addWidget(switchButton);
}

// A 2-pixel line styled as a separator, placed between sections.
void separator(QVBoxLayout *column)
{
    auto *line = new QWidget;
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(2);
    line->setStyleSheet(StyleSheets::separatorLine);
    column->addWidget(line);
}

// Row buttons are at least 120x30 and at most 160 pixels wide, in bold 12-point text with the
// given style sheet.
QPushButton *rowButton(const QString &text, const char *sheet)
{
    auto *button = new QPushButton(text);
    button->setFont(formFont(12, true));
    button->setMinimumSize(120, 30);
    button->setMaximumWidth(160);
    button->setStyleSheet(sheet);
    return button;
}

} // namespace

// m_content is a child of the sample but is not in a layout. Its size is fixed by hand at the end
// of the constructor, and rescale copies its height onto the sample.
StyleSample::StyleSample()
    : m_content(new QWidget(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(StyleSheets::sideColumn);
    setFixedWidth(310);
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(0);
    // The 9-pixel right margin plus the 301-pixel minimum row width gives 310, the sample's fixed
    // width.
    column->setContentsMargins(0, 0, 9, 0);

    sectionTitle(column, QStringLiteral("Image Adjustment"));
    sliderRow(column, QStringLiteral("Brightness"), 100);
    sliderRow(column, QStringLiteral("Contrast"), 140);
    switchRow(column, QStringLiteral("Backlight Compensation"), false);
    switchRow(column, QStringLiteral("HDR"), true);
    separator(column);

    sectionTitle(column, QStringLiteral("Auto Frame"));
    {
        // This fetches the last widget in the column, which is the title panel that sectionTitle
        // just added, and appends the hint button and switch to that title row. It relies on
        // sectionTitle adding exactly one widget, and adding it last.
        auto *layout
            = static_cast<QHBoxLayout *>(column->itemAt(column->count() - 1)->widget()->layout());
        auto *hint = new HoverHintBtn;
        hint->setFixedSize(20, 20);
        hint->setStyleSheet(StyleSheets::hintButton);
        auto *switchButton = new SwitchButton;
        switchButton->setFixedSize(40, 20);
        layout->addWidget(hint);
        layout->addWidget(switchButton);
    }
    separator(column);

    sectionTitle(column, QStringLiteral("Video Stream Mode"));
    {
        QWidget *panel = row(column, 55);
        auto *layout = static_cast<QHBoxLayout *>(panel->layout());
        layout->setContentsMargins(20, 0, 14, 0);
        layout->setSpacing(10);
        for (const char *mode : {"H264", "MJPG"}) {
            auto *button = new QPushButton(QString::fromLatin1(mode));
            button->setCheckable(true);
            // Only the MJPG button starts checked.
            button->setChecked(QLatin1String(mode) == QLatin1String("MJPG"));
            button->setMaximumHeight(35);
            button->setMinimumHeight(30);
            button->setFont(formFont(12, true));
            button->setStyleSheet(StyleSheets::modeSwitcherButton);
            layout->addWidget(button);
        }
    }
    {
        QWidget *panel = row(column, 55);
        auto *layout = static_cast<QHBoxLayout *>(panel->layout());
        layout->setContentsMargins(20, 0, 14, 0);
        auto *combo = new QComboBox;
        combo->addItem(QStringLiteral("1920x1080(30p)"));
        combo->setMinimumSize(82, 35);
        combo->setFont(formFont(12));
        combo->setStyleSheet(StyleSheets::comboBox);
        layout->addWidget(combo);
    }
    separator(column);

    sectionTitle(column, QStringLiteral("Firmware Version"));
    {
        QWidget *panel = row(column, 51);
        auto *layout = static_cast<QHBoxLayout *>(panel->layout());
        layout->setSpacing(35);
        layout->addWidget(settingLabel(QStringLiteral("Ver.1.02.00")));
        layout->addWidget(rowButton(QStringLiteral("FW Update"), StyleSheets::secondaryButton));
    }
    {
        QWidget *panel = row(column, 51);
        auto *layout = static_cast<QHBoxLayout *>(panel->layout());
        // Two Reset buttons show the enabled and disabled looks of the same style side by side.
        // The first is widened to 160, which is also its maximum width.
        QPushButton *reset = rowButton(QStringLiteral("Reset"), StyleSheets::enabledAwareButton);
        reset->setMinimumSize(160, 30);
        QPushButton *disabled = rowButton(QStringLiteral("Reset"), StyleSheets::enabledAwareButton);
        disabled->setEnabled(false);
        layout->addStretch();
        layout->addWidget(reset);
        layout->addWidget(disabled);
    }
    // The size must be fixed after every row is added, because sizeHint only counts the rows
    // present at that moment. rescale then runs on the finished content.
    m_content->setFixedSize(310, m_content->sizeHint().height());
    rescale();
}

// rescaleTab runs first, and the sample then takes the content's resulting height. Reversing the
// two steps would leave the sample at the old height.
void StyleSample::rescale()
{
    rescaleTab(m_content);
    setFixedHeight(m_content->height());
}
