// Exhibits of the Settings tab and its ePTZ pad, filled from the settings cache as after a
// connection: once with the manual rows shown, once in the automatic modes with auto framing on.
#include "tools/gallery/Exhibits.h"

#include "mainwindow/CameraSettingCache.h"
#include "mainwindow/SettingJobQueue.h"
#include "tools/gallery/Gallery.h"
#include "ui/style/ApplicationFont.h"
#include "ui/style/StyleSheets.h"
#include "ui/tabs/SettingTab.h"
#include "ui/widgets/RangeEptzController.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Holds the values that differ between the two Settings exhibits. The field order matters because
// the two states below are filled by aggregate initialisation in this order.
struct CameraState
{
    const char *caption;
    int zoom, pan, tilt;
    int expMode, wbMode, autoFrame;
    int backlight, hdr, lcd, frequency, trackingActive;
};

// In field order: zoom 250, pan 5, tilt -3; exposure, white-balance and auto-frame modes 0;
// backlight 0; hdr 1; lcd 1; frequency 2; tracking 0.
const CameraState manualState
    = {"manual exposure and white balance, zoom 250 %", 250, 5, -3, 0, 0, 0, 0, 1, 1, 2, 0};
const CameraState automaticState
    = {"automatic exposure and white balance, auto framing on", 100, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1};

// Copies the state's fields into the cache and sets the remaining fields to the same fixed values
// for both states.
void fillCache(const CameraState &state)
{
    CameraSettingCache &cache = CameraSettingCache::instance();
    cache.zoom = state.zoom;
    cache.pan = state.pan;
    cache.tilt = state.tilt;
    cache.expMode = state.expMode;
    cache.gain = 2;
    cache.expTime = -6;
    cache.wbMode = state.wbMode;
    cache.wbValue = 5200;
    cache.autoFrame = state.autoFrame;
    cache.autoFrameSensitive = 1;
    cache.autoFrameZoomLevel = 2;
    cache.brightness = 120;
    cache.contrast = 90;
    cache.hue = 90;
    cache.saturation = 140;
    cache.sharpness = 60;
    // Gamma depends on backlight: 100 when backlight is on, 160 when it is off. So the manual
    // state gets 160 and the automatic state gets 100.
    cache.gamma = state.backlight ? 100 : 160;
    cache.backlight = state.backlight;
    cache.hdr = state.hdr;
    cache.lcd = state.lcd;
    cache.frequency = state.frequency;
    cache.trackingActive = state.trackingActive;
}

// The tab on the tab widget's colour, refreshed as the main window does after a connection.
QImage settingTabBoard(const CameraState &state)
{
    fillCache(state);
    // The page lives on the stack, and the layout and tab are parented to it, so all of them are
    // freed when the function returns.
    QWidget page;
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet(StyleSheets::sideColumn);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tab = new SettingTab;
    layout->addWidget(tab);
    ApplicationFont::applyToAllWidgets();
    // Shown before the first refresh, as in the program: the pad measures itself when shown.
    Gallery::shot(&page);
    // Job adding is paused only while refreshValues runs, and pause and resume must stay paired
    // around that call.
    SettingJobQueue::instance().pauseJobAdding();
    tab->refreshValues();
    SettingJobQueue::instance().resumeJobAdding();

    const QImage top = Gallery::shot(&page);
    // The whole list as it scrolls by, on the same background.
    QWidget *content = tab->findChild<QScrollArea *>()->widget();
    // The scroll area's content widget is rendered at its full size, not just the part the
    // viewport shows. Only DrawChildren is passed, so the widget's own background is not drawn,
    // and the colour fill stands in for it.
    QImage whole(content->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(QColor(48, 55, 66));
    content->render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
    return Gallery::board(QStringLiteral("SettingTab: %1").arg(QLatin1String(state.caption)),
        {{QStringLiteral("the tab as shown"), top},
            {QStringLiteral("its whole scroll content, %1 px high").arg(content->height()), whole}},
        2);
}

// Each pad sits in a 301x171 row, at (18, 10) with size 265x151. That leaves 18 pixels on each
// side (18+265+18=301) and 10 above and below (10+151+10=171).
QImage padBoard()
{
    std::vector<Gallery::Cell> cells;
    const struct
    {
        const char *caption;
        int zoom, pan, tilt;
    } pads[] = {
        {"100 %", 100, 0, 0},
        {"250 %, centred", 250, 0, 0},
        {"250 %, pan 5, tilt -3", 250, 5, -3},
        {"250 %, pan -10, tilt 10", 250, -10, 10},
    };
    for (const auto &state : pads) {
        QWidget row;
        row.setAttribute(Qt::WA_StyledBackground);
        row.setStyleSheet(StyleSheets::panel);
        row.setFixedSize(301, 171);
        auto *pad = new RangeEptzController(&row);
        pad->setFixedSize(265, 151);
        pad->move(18, 10);
        // This first shot is thrown away. It only gets the row on screen before zoom and pan/tilt
        // are applied, as the Settings tab does before its first refresh.
        Gallery::shot(&row);
        pad->setScaleSize(state.zoom);
        pad->setPanTilt(state.pan, state.tilt);
        cells.push_back({QString::fromUtf8(state.caption), Gallery::shot(&row)});
    }
    return Gallery::board(QStringLiteral("RangeEptzController in its row"), cells, 4);
}

} // namespace

// The two Settings exhibits share settingTabBoard and differ only in the state passed to it.
void addSettingTabExhibits(Gallery &gallery)
{
    gallery.add(QStringLiteral("SettingTab-manual"), [] { return settingTabBoard(manualState); });
    gallery.add(
        QStringLiteral("SettingTab-automatic"), [] { return settingTabBoard(automaticState); });
    gallery.add(QStringLiteral("RangeEptzController"), padBoard);
}
