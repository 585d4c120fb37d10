// Exhibits of the dialogs and overlays, filled with the texts the tabs and the main window use.
#include "tools/gallery/Exhibits.h"

#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryMainWindow.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/PopupLicenseLayout.h"
#include "ui/dialogs/PopupWindow.h"
#include "ui/dialogs/ProtectLayout.h"
#include "ui/style/StyleSheets.h"
#include "ui/widgets/HoverHintBtn.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>

#include <memory>

namespace {

// The texts are UTF-8 C strings converted at use; the hints leave left and right empty because
// hintPopup reads only title and content.
struct DialogTexts
{
    const char *title;
    const char *content;
    const char *left;
    const char *right;
};

// The Info tab's dialogs.
const DialogTexts infoTabDialogs[] = {
    {"Firmware Update",
        "The firmware update will take a while and\n the device will reboot.\n Are you sure want "
        "to "
        "update?",
        "Cancel", "Update Now"},
    {"Firmware Update Failed", "Please check if it is the lastest version.", "Cancel", "Try Again"},
    {"Transmission Failed", "The file is damaged, please try again.", "Cancel", "Try Again"},
    {"Start Firmware Update",
        "The device will reboot for firmware update,\n please do not unplug the USB cable during\n "
        "the camera update process.",
        "", "OK"},
    {"Reset", "Reset all settings to default. \nAre you sure you want to reset ?", "Cancel",
        "Reset"},
    {"Reset succesfully", "All settings have been reset to default values.", "", "OK"},
};

// The Settings tab's confirmations and its HDR notice.
const DialogTexts settingTabDialogs[] = {
    {"Digital Zoom will be Activated",
        "Activating Digital Zoom will turn off Auto Zoom. \t\t\t\t\t\t\nAre you sure you want to "
        "enable Digital Zoom ?",
        "Cancel", "Enable"},
    {"Auto Zoom will be Activated",
        "Activating Auto Zoom will turn off Digital \nZoom and restore it to the default value. "
        "\t\t\t\t\t\t\nAre you sure you want to enable Auto Zoom ?",
        "Cancel", "Enable"},
    {"Gamma will be Activated",
        "Activating Gamma will turn off \nBacklight Compensation. \t\t\t\t\t\t\nAre you sure you "
        "want to activate Gamma ?",
        "Cancel", "Enable"},
    {"Backlight Compensation will be Activated",
        "Activating Backlight Compensation will \nrestore Gamma to the default value. "
        "\t\t\t\t\t\t\nAre you sure you want to enable \nBacklight Compensation ?",
        "Cancel", "Enable"},
    {"HDR cannot be Turned On",
        "Depending on the power supply capacity of the \t\t\t\t\t\t\t\ncurrently connected PC USB "
        "Port, HDR may not be\n turned on. To enable HDR, you need to connect the\t\t\t\t\t\t\t\n"
        "camera to a USB Type-C port that can provide 1.5A\t\t\t\t\t\t\t\nor more. ",
        "", "OK"},
};

// The hints beside "Auto Frame" and "Tracking Active Speakers".
const DialogTexts hints[] = {
    {"Auto Zoom",
        "Auto Zoom will automatically detect the \nhuman figure on the screen and zoom in on "
        "it.\t\t\n",
        "", ""},
    {"Tracking Active Speakers",
        "Tracking Active Speakers will track the speaker \nand display a voice animation next to "
        "it.\t\t\t\t\t\t\t\t\t\n*Notice: When there are multiple voices of \npeople, Tracking "
        "Active "
        "Speaker will only \ncapture the person who emits the largest \ndecibel.\n",
        "", ""},
};

QImage generalDialog(const DialogTexts &texts)
{
    // The dialog lives on the stack only for the shot, so each picture comes from a freshly
    // initialised dialog.
    GeneralDialog dialog;
    dialog.init(QString::fromUtf8(texts.title), QString::fromUtf8(texts.content),
        QString::fromUtf8(texts.left), QString::fromUtf8(texts.right));
    return Gallery::shot(&dialog);
}

// count is deduced from the array: six Info dialogs make two full rows of three, while five
// Settings dialogs leave the second row one cell short.
template<size_t count> QImage dialogBoard(const QString &title, const DialogTexts (&dialogs)[count])
{
    std::vector<Gallery::Cell> cells;
    // Each cell is captioned with its dialog's title.
    for (const DialogTexts &texts : dialogs)
        cells.push_back({QString::fromUtf8(texts.title), generalDialog(texts)});
    return Gallery::board(title, cells, 3);
}

QImage progressBoard()
{
    std::vector<Gallery::Cell> cells;
    // Three progress values plus the busy indicator give four cells, laid out in one row by four
    // columns.
    for (int value : {24, 60, 100}) {
        CustomProgressDialog dialog;
        dialog.setProgress(value);
        cells.push_back({QStringLiteral("%1 %").arg(value), Gallery::shot(&dialog)});
    }
    BusyProgress busy;
    cells.push_back({QStringLiteral("BusyProgress"), Gallery::shot(&busy)});
    return Gallery::board(QStringLiteral("CustomProgressDialog and BusyProgress"), cells, 4);
}

// The hint button in its title row, and its popup where hovering puts it.
QImage hintPopup(const DialogTexts &texts)
{
    // The row copies settingRow's look but is 55 high with a 20-pixel left margin, and owns the
    // title and the button through its layout.
    auto row = std::make_unique<QWidget>();
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(StyleSheets::panel);
    row->setFixedSize(301, 55);
    auto *layout = new QHBoxLayout(row.get());
    layout->setContentsMargins(20, 0, 14, 0);
    // The title text is the same for both hints; only the button's hint differs.
    auto *title = new QLabel(QStringLiteral("Auto Frame"));
    QFont font(QStringLiteral("Calibri"), 14);
    font.setBold(true);
    title->setFont(font);
    title->setStyleSheet(StyleSheets::sectionTitle);
    auto *button = new HoverHintBtn;
    button->setFixedSize(20, 20);
    button->setStyleSheet(StyleSheets::hintButton);
    button->setHint(QString::fromUtf8(texts.title), QString::fromUtf8(texts.content));
    layout->addWidget(title);
    layout->addWidget(button);
    layout->addStretch();
    row->move(0, 0);
    const QImage rowImage = Gallery::shot(row.get());

    QEvent enter(QEvent::Enter);
    // Enter is sent so the button brings up its popup; the popup's picture and position are read
    // before Leave is sent.
    QApplication::sendEvent(button, &enter);
    const QImage popupImage = Gallery::shot(button->popup());
    // popupAt is the popup's offset from the row's top-left on screen; it is negative when the
    // popup lies above or to the left of the row.
    const QPoint popupAt = button->popup()->pos() - row->mapToGlobal(QPoint(0, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);

    // Room for the popup above and to the left of the row.
    const QPoint rowAt(std::max(0, -popupAt.x()) + 10, std::max(0, -popupAt.y()) + 10);
    // Worked case: popupAt (-30, -80) gives rowAt (40, 90), so the popup lands at (10, 10); the
    // width covers whichever right edge is further out plus 10, and the height is taken from the
    // row's bottom plus 10.
    QImage canvas(
        std::max(rowAt.x() + rowImage.width(), rowAt.x() + popupAt.x() + popupImage.width()) + 10,
        rowAt.y() + rowImage.height() + 10, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill leaves the board's background visible around the two pictures.
    canvas.fill(Qt::transparent);
    canvas = Gallery::composed(canvas, rowImage, rowAt);
    // The popup is drawn last so it overlaps the row.
    return Gallery::composed(canvas, popupImage, rowAt + popupAt);
}

QImage popupBoard()
{
    std::vector<Gallery::Cell> cells;
    // Two hints make two cells side by side; each hintPopup call builds and tears down its own row
    // and popup.
    for (const DialogTexts &texts : hints)
        cells.push_back({QString::fromUtf8(texts.title), hintPopup(texts)});
    return Gallery::board(QStringLiteral("HoverHintBtn with its PopupWindow"), cells, 2);
}

QImage overlayBoard()
{
    // The board has a single cell: the window after disableWindow.
    GalleryMainWindow window;
    window.disableWindow();
    return Gallery::board(QStringLiteral("ProtectLayout over the dimmed window"),
        {{QStringLiteral("not connected"), Gallery::shot(&window)}});
}

QImage dimmedWindowBoard()
{
    GalleryMainWindow window;
    // This picture is discarded; it shows and settles the window before the dialog appears, so the
    // next shot captures the window as it looks with the dialog shown.
    Gallery::shot(&window);
    GeneralDialog dialog;
    // The first Settings confirmation serves as the example dialog.
    dialog.init(QString::fromUtf8(settingTabDialogs[0].title),
        QString::fromUtf8(settingTabDialogs[0].content),
        QString::fromUtf8(settingTabDialogs[0].left),
        QString::fromUtf8(settingTabDialogs[0].right));
    dialog.show();
    const QImage windowImage = Gallery::shot(&window);
    // The dialog is rendered on its own and composited, not grabbed as part of the window.
    const QImage dialogImage = Gallery::shot(&dialog);
    // The dialog is centred with integer division, e.g. a 1000x700 window and a 400x200 dialog
    // give (300, 250).
    const QPoint at((windowImage.width() - dialogImage.width()) / 2,
        (windowImage.height() - dialogImage.height()) / 2);
    return Gallery::board(QStringLiteral("A dialog shown over the main window"),
        {{QStringLiteral("content dimmed, overlay without text"),
            Gallery::composed(windowImage, dialogImage, at)}});
}

QImage licenseBoard()
{
    PopupLicenseLayout viewer;
    // The notice file is named relative to the directory of the running executable.
    viewer.showNotice(QStringLiteral("Open Source Licenses (PC Tool)"),
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("OPEN SOURCE SOFTWARE NOTICE (PC_TOOL)_LEGAL COMMENT.htm")));
    return Gallery::board(QStringLiteral("PopupLicenseLayout"),
        {{QStringLiteral("the tool's notice"), Gallery::shot(&viewer)}});
}

} // namespace

void addDialogExhibits(Gallery &gallery)
{
    // Names become the output file names; the two dialog tables get separate files through lambdas
    // that bind each table to its board title.
    gallery.add(QStringLiteral("GeneralDialog-InfoTab"), [] {
        return dialogBoard(QStringLiteral("GeneralDialog: the Info tab's dialogs"), infoTabDialogs);
    });
    gallery.add(QStringLiteral("GeneralDialog-SettingTab"), [] {
        return dialogBoard(
            QStringLiteral("GeneralDialog: the Settings tab's dialogs"), settingTabDialogs);
    });
    gallery.add(QStringLiteral("CustomProgressDialog"), progressBoard);
    gallery.add(QStringLiteral("PopupWindow"), popupBoard);
    gallery.add(QStringLiteral("ProtectLayout"), overlayBoard);
    gallery.add(QStringLiteral("DimmedMainWindow"), dimmedWindowBoard);
    gallery.add(QStringLiteral("PopupLicenseLayout"), licenseBoard);
}
