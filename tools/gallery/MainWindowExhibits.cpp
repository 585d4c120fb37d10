// Exhibits of the whole main window on the emulated camera: before the first connection, then
// connected with a frame in the preview on each tab, and with the tab panel hidden.
#include "tools/gallery/Exhibits.h"

#include "app/AppConfig.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "mainwindow/mainwindow.h"
#include "platform/emulated/EmulatedMachine.h"
#include "tools/gallery/Gallery.h"
#include "ui/widgets/TabButton.h"

#include <QTimer>

#include <functional>

namespace {

// The window built on a fresh emulated machine, its timers held, arranged and shot; the
// process-wide state is put back for the next exhibit.
QImage windowShot(
    const QString &caption, bool debug, const std::function<void(mainwindow &)> &arrange)
{
    AppConfig &config = AppConfig::instance();
    QImage image;
    {
        EmulatedMachine machine;
        config.setDeviceName(machine.camera()->identity().friendlyName.c_str());
        config.debug = debug;
        mainwindow window(nullptr, QStringLiteral("en_US"));
        for (QTimer *timer : window.findChildren<QTimer *>())
            timer->stop();
        window.show();
        arrange(window);
        image = Gallery::shot(&window);
    }
    dsv_ResetForTests();
    UvcStream::resetForTests();
    config.debug = false;
    config.appliedScale = 1.0;
    config.resolutionList.clear();
    return Gallery::board(caption, {{QString(), image}}, 1);
}

// Connected, with the first frame in the preview and the tab of button id chosen.
std::function<void(mainwindow &)> connectedOn(const char *button, int id)
{
    return [button, id](mainwindow &window) {
        window.connectCamera();
        window.updateImage();
        window.findChild<TabButton *>(QLatin1String(button))->select();
        window.tabSelected(id);
    };
}

} // namespace

void addMainWindowExhibits(Gallery &gallery)
{
    gallery.add(QStringLiteral("mainwindow_disconnected"), [] {
        return windowShot(
            QStringLiteral("Main window before the first connection"), false, [](mainwindow &) {});
    });
    gallery.add(QStringLiteral("mainwindow_settings"), [] {
        return windowShot(QStringLiteral("Main window connected, Settings tab"), false,
            connectedOn("settingBtn", 2));
    });
    gallery.add(QStringLiteral("mainwindow_mode"), [] {
        return windowShot(QStringLiteral("Main window connected, Mode tab (debug mode)"), true,
            connectedOn("modeBtn", 3));
    });
    gallery.add(QStringLiteral("mainwindow_info"), [] {
        return windowShot(
            QStringLiteral("Main window connected, Info tab"), false, connectedOn("infoBtn", 4));
    });
    gallery.add(QStringLiteral("mainwindow_panel_hidden"), [] {
        return windowShot(
            QStringLiteral("Main window connected, panel hidden"), false, [](mainwindow &window) {
                connectedOn("settingBtn", 2)(window);
                window.hiddenBtnClicked();
            });
    });
}
