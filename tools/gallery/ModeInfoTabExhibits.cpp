// Exhibits of the Mode and Info tabs, and of the firmware-update dialogue's windows in the order
// the Info tab shows them.
#include "tools/gallery/Exhibits.h"

#include "app/AppConfig.h"
#include "mainwindow/CameraSettingCache.h"
#include "tools/gallery/Gallery.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/style/ApplicationFont.h"
#include "ui/style/StyleSheets.h"
#include "ui/tabs/InfoTab.h"
#include "ui/tabs/ModeTab.h"
#include "ui/widgets/CenterComboBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHBoxLayout>

#include <cstring>
#include <memory>

namespace {

// A tab page as the main window's tab widget holds it.
template<typename Tab> std::unique_ptr<QWidget> tabPage(Tab *&tab)
{
    // The unique_ptr owns the page, and the tab is parented to the page, so destroying the page
    // also destroys the tab. The tab pointer is handed back through the reference argument so the
    // caller can drive the tab directly.
    auto page = std::make_unique<QWidget>();
    page->setStyleSheet(StyleSheets::sideColumn);
    auto *layout = new QHBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    tab = new Tab(page.get());
    layout->addWidget(tab);
    ApplicationFont::applyToAllWidgets();
    return page;
}

// The camera's modes as its catalogue lists them: each size at 30, 15 and 5 fps, per format.
void fillCatalogue()
{
    // The list is cleared first so that running the exhibit again does not append duplicates. The
    // index restarts at 0 for each format: 4 sizes times 3 rates gives indices 0 to 11 per format,
    // e.g. MJPG 1920x1080 at 15 fps gets index 4.
    AppConfig &config = AppConfig::instance();
    config.resolutionList.clear();
    for (const char *format : {"MJPG", "H264"}) {
        int index = 0;
        for (const QSize &size :
            {QSize(2560, 1440), QSize(1920, 1080), QSize(1280, 720), QSize(640, 360)}) {
            for (int fps : {30, 15, 5})
                config.resolutionList.push_back(
                    {index++, size.width(), size.height(), fps, format});
        }
    }
}

QImage modeTabBoard()
{
    fillCatalogue();
    ModeTab *tab = nullptr;
    const auto page = tabPage(tab);
    tab->refreshValues();
    std::vector<Gallery::Cell> cells {
        {QStringLiteral("MJPG, 1920x1080(30p)"), Gallery::shot(page.get())}};

    // The list opened over the tab.
    auto *combo = tab->findChild<CenterComboBox *>();
    // The popup is its own top-level window, so a shot of the page alone would miss it. The list
    // is therefore shot separately, and its offset from the page's global origin is worked out for
    // compositing.
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    const QImage list = Gallery::shot(popup);
    const QPoint at = popup->pos() - page->mapToGlobal(QPoint(0, 0));
    combo->hidePopup();
    // The canvas is as tall as the lower of the page's bottom and the list's bottom, e.g. a
    // 400-pixel page with a 200-pixel list at y 350 needs 550 pixels. The transparent fill keeps
    // the area below the page clear.
    QImage canvas(page->width(), std::max(page->height(), at.y() + list.height()),
        QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // The page is shot again after hidePopup, so the list appears only where it is composed in at
    // the computed offset.
    canvas = Gallery::composed(canvas, Gallery::shot(page.get()), QPoint());
    cells.push_back({QStringLiteral("the list opened"), Gallery::composed(canvas, list, at)});

    // The main window answers the switch with the format's default.
    tab->findChild<QAbstractButton *>(QStringLiteral("Mode1"))->click();
    // With no main window present, the format's default is applied by calling setH264Default
    // directly after the click.
    tab->setH264Default();
    cells.push_back({QStringLiteral("H264 chosen"), Gallery::shot(page.get())});
    return Gallery::board(QStringLiteral("ModeTab"), cells, 3);
}

QImage infoTabBoard()
{
    CameraSettingCache &cache = CameraSettingCache::instance();
    // The firmware version and serial are put into the cache before refreshValues, which builds
    // the shot from them.
    std::strncpy(cache.fwVer, "1.00.4", sizeof cache.fwVer);
    std::strncpy(cache.sn, "A1B2C3D4E5F6", sizeof cache.sn);
    InfoTab *tab = nullptr;
    const auto page = tabPage(tab);
    tab->refreshValues();
    return Gallery::board(QStringLiteral("InfoTab"),
        {{QStringLiteral("camera firmware 1.00.4"), Gallery::shot(page.get())}});
}

QImage generalDialog(InfoTab::Dialog which)
{
    // The texts are looked up for the chosen dialog and translated in InfoTab's context, then put
    // into a GeneralDialog.
    const InfoTab::DialogTexts &texts = InfoTab::dialogTexts(which);
    GeneralDialog dialog;
    dialog.init(InfoTab::tr(texts.title), InfoTab::tr(texts.content), InfoTab::tr(texts.left),
        InfoTab::tr(texts.right));
    return Gallery::shot(&dialog);
}

// The cells follow the order the Info tab shows the windows in. Each progress window lives in its
// own scope, so it is destroyed before the next window is built.
QImage updateDialogueBoard()
{
    std::vector<Gallery::Cell> cells;
    cells.push_back(
        {QStringLiteral("1. confirmation"), generalDialog(InfoTab::Dialog::UpdateConfirmation)});
    {
        CustomProgressDialog progress;
        progress.setProgress(50);
        cells.push_back(
            {QStringLiteral("2. upload, camera at status 3"), Gallery::shot(&progress)});
    }
    cells.push_back({QStringLiteral("3. the user's go"), generalDialog(InfoTab::Dialog::UserGo)});
    {
        BusyProgress busy;
        cells.push_back({QStringLiteral("4. flashing"), Gallery::shot(&busy)});
    }
    cells.push_back({QStringLiteral("5. failure"), generalDialog(InfoTab::Dialog::UpdateFailed)});
    return Gallery::board(QStringLiteral("The firmware-update dialogue"), cells, 5);
}

} // namespace
// The first argument of each add call is the exhibit's name, and the second is the function that
// renders its board.
void addModeAndInfoTabExhibits(Gallery &gallery)
{
    gallery.add(QStringLiteral("ModeTab"), modeTabBoard);
    gallery.add(QStringLiteral("InfoTab"), infoTabBoard);
    gallery.add(QStringLiteral("InfoTab-FirmwareUpdate"), updateDialogueBoard);
}
