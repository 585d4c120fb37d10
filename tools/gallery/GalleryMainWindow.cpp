// The stand-in main window's layout and window states.
#include "tools/gallery/GalleryMainWindow.h"

#include "tools/gallery/StyleSample.h"
#include "ui/dialogs/DarkEffectLayout.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/style/StyleSheets.h"
#include "ui/widgets/CustomImageLabel.h"
#include "ui/widgets/TabButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sizes the button and its icon to 60x60, makes it checkable and gives it the side-tab style. It
// takes any QPushButton, so TabButton can pass through it too, and it returns the same pointer so
// it can be used inline inside addWidget.
QPushButton *sideButton(QPushButton *button, const QString &icon)
{
    button->setFixedSize(60, 60);
    button->setIconSize(QSize(60, 60));
    button->setCheckable(true);
    button->setStyleSheet(StyleSheets::sideTabButton);
    button->setIcon(QIcon(icon));
    return button;
}

TabButton *tabButton(const QString &name, bool checked)
{
    auto *button = new TabButton;
    // The icon is left empty here because setIcons below supplies the real ones.
    sideButton(button, QString());
    button->setChecked(checked);
    // The name becomes the resource path, e.g. "setting" gives ":/icons/tab_icon_setting.png" for
    // the normal icon and ":/icons/tab_icon_setting_h.png" for the selected one.
    const QString base = QStringLiteral(":/icons/tab_icon_") + name;
    const QIcon selected(base + QStringLiteral("_h.png"));
    // The selected icon is passed for both the second and the third icon argument.
    button->setIcons(QIcon(base + QStringLiteral(".png")), selected, selected);
    return button;
}

// A synthetic preview frame: a sky, a horizon and a sun.
QImage previewFrame()
{
    // The format is RGB32 with no alpha, so every pixel must be painted. The sky gradient covers
    // the whole 1280x720 rectangle and the ground covers the bottom third, from y 480 down to 720.
    QImage frame(1280, 720, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(70, 120, 180));
    sky.setColorAt(1, QColor(190, 210, 230));
    painter.fillRect(frame.rect(), sky);
    painter.fillRect(QRect(0, 480, 1280, 240), QColor(70, 110, 70));
    // Antialiasing is switched on only after the axis-aligned rectangles are painted, so it
    // affects only the sun: a disc of radius 70 centred at (980, 200).
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 220, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(980, 200), 70, 70);
    return frame;
}

} // namespace

// The central widget gets an object name so the "#centralWidget" selector styles only it and not
// its children. WA_StyledBackground is what makes a plain QWidget paint its style-sheet
// background.
GalleryMainWindow::GalleryMainWindow()
{
    resize(1280, 650);
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("centralWidget"));
    central->setAttribute(Qt::WA_StyledBackground);
    central->setStyleSheet(
        QStringLiteral("#centralWidget { %1 }").arg(QLatin1String(StyleSheets::windowBackground)));
    setCentralWidget(central);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);

    // All visible content sits inside m_content, so the disable methods can darken everything at
    // once by putting a graphics effect on this one widget.
    m_content = new DarkEffectLayout;
    centralLayout->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    auto *side = new QWidget;
    side->setAttribute(Qt::WA_StyledBackground);
    side->setStyleSheet(StyleSheets::sideColumn);
    // The maximum width of 60 matches the 60-pixel side buttons, so the column never grows wider
    // than them.
    side->setMaximumWidth(60);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    sideLayout->addWidget(sideButton(new QPushButton, QStringLiteral(":/icons/arrow_back.png")));
    sideLayout->addWidget(tabButton(QStringLiteral("setting"), true));
    sideLayout->addWidget(tabButton(QStringLiteral("mode"), false));
    sideLayout->addWidget(tabButton(QStringLiteral("info"), false));
    // The stretch keeps the buttons packed at the top of the column.
    sideLayout->addStretch();
    row->addWidget(side);

    row->addWidget(new StyleSample);

    auto *preview = new QWidget;
    preview->setAttribute(Qt::WA_StyledBackground);
    preview->setStyleSheet(StyleSheets::previewArea);
    auto *previewLayout = new QGridLayout(preview);
    auto *label = new CustomImageLabel(preview);
    label->setImage(previewFrame());
    previewLayout->addWidget(label, 0, 0, Qt::AlignCenter);
    // The preview gets stretch factor 1, so it takes whatever width the side column and the
    // fixed-width style sample leave over.
    row->addWidget(preview, 1);

    // The overlay is a child of the central widget but not part of any layout, so it can float
    // over the content. It stays hidden until a disable method shows it.
    m_overlay = new ProtectLayout(central);
    m_overlay->setText(QStringLiteral("Camera is Not Connected"));
    m_overlay->hide();
}

// Each call installs a new DarkenEffect. QWidget deletes any effect already installed, so repeated
// calls do not pile up effects.
void GalleryMainWindow::disableWindow()
{
    m_overlay->showOver(centralWidget());
    m_content->setGraphicsEffect(new DarkenEffect);
}

void GalleryMainWindow::disableWindowWithoutText()
{
    m_overlay->showOverWithoutText(centralWidget());
    m_content->setGraphicsEffect(new DarkenEffect);
}

void GalleryMainWindow::enableWindow()
{
    m_overlay->hideOverlay();
    // Passing nullptr removes and deletes the darkening effect that a disable method installed.
    m_content->setGraphicsEffect(nullptr);
}
