// Exhibits of the compiled-in images, the style sample and the custom controls.
#include "tools/gallery/Exhibits.h"

#include "tools/gallery/Gallery.h"
#include "tools/gallery/StyleSample.h"
#include "ui/style/StyleSheets.h"
#include "ui/widgets/CustomImageLabel.h"
#include "ui/widgets/CustomSlider.h"
#include "ui/widgets/QProgressIndicator.h"
#include "ui/widgets/SwitchButton.h"
#include "ui/widgets/TabButton.h"

#include <QApplication>
#include <QDirIterator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimerEvent>

#include <memory>

namespace {

// A setting row around a control, as the tabs hold them.
std::unique_ptr<QWidget> settingRow(QWidget *control, int width = 301)
{
    // The layout reparents control to the row, so the returned row owns it and destroying the row
    // destroys the control too; the height is fixed at 51 and the width defaults to 301.
    auto row = std::make_unique<QWidget>();
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(StyleSheets::panel);
    row->setFixedSize(width, 51);
    auto *layout = new QHBoxLayout(row.get());
    layout->setContentsMargins(14, 0, 14, 0);
    layout->addWidget(control);
    return row;
}

QImage resourceBoard()
{
    std::vector<Gallery::Cell> cells;
    for (const QString &prefix : {QStringLiteral(":/appicon"), QStringLiteral(":/icons")}) {
        QDirIterator images(prefix, {QStringLiteral("*.png")}, QDir::Files);
        QStringList paths;
        while (images.hasNext())
            paths << images.next();
        // QDirIterator gives no defined order, so the paths are sorted to keep the board the same
        // between runs; subdirectories are not walked because no Subdirectories flag is given.
        paths.sort();
        for (const QString &path : paths) {
            const QImage image(path);
            // Small images twice as large, on the side column's colour they mostly sit on.
            const int zoom = image.width() <= 60 ? 2 : 1;
            // The opaque fill shows through transparent pixels, and drawing into tile.rect()
            // scales the image, so a 24x24 icon fills a 48x48 tile and is captioned with its
            // source size, 24x24, followed by (x2).
            QImage tile(image.size() * zoom, QImage::Format_ARGB32_Premultiplied);
            tile.fill(QColor(48, 55, 66));
            QPainter painter(&tile);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(tile.rect(), image);
            // Painting is finished here, before the tile is copied into the cell, rather than when
            // the painter leaves scope at the end of the loop body.
            painter.end();
            cells.push_back({QStringLiteral("%1 %2x%3%4")
                                 .arg(path)
                                 .arg(image.width())
                                 .arg(image.height())
                                 .arg(zoom > 1 ? QStringLiteral(" (x2)") : QString()),
                tile});
        }
    }
    return Gallery::board(QStringLiteral("Compiled-in images"), cells, 5);
}

QImage sliderBoard()
{
    // A slider in its row; dragged to dragTo when that is inside the range.
    auto cell = [](const QString &caption, int minimum, int maximum, int value, int ratio,
                    int dragTo, bool enabled) {
        // Created without a parent, the slider becomes owned by its row, which is destroyed when
        // the lambda returns.
        auto *slider = new CustomSlider;
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(minimum, maximum);
        slider->setSliderValue(value);
        slider->setDisplayRatio(ratio);
        slider->setEnabled(enabled);
        slider->setStyleSheet(StyleSheets::slider);
        auto row = settingRow(slider);
        // The at-rest picture is kept unless a drag is shown; the -1 given to two rows lies below
        // every minimum used, so they keep it, while gamma starts at 10 and is shown dragged to
        // 22.
        Gallery::Cell result {caption, Gallery::shot(row.get())};
        if (dragTo >= minimum && dragTo <= maximum) {
            // The handle is pressed before it is moved and released only after the shot, so the
            // picture shows it mid-drag.
            slider->setSliderDown(true);
            slider->setSliderPosition(dragTo);
            result.image = Gallery::shot(row.get());
            slider->setSliderDown(false);
        }
        return result;
    };
    // Arguments are caption, minimum, maximum, value, display ratio, drag target and enabled.
    const std::vector<Gallery::Cell> cells = {
        cell(QStringLiteral("at rest, 100 of 0..200"), 0, 200, 100, 1, -1, true),
        cell(QStringLiteral("white balance dragged to 28, ratio 100"), 20, 75, 46, 100, 28, true),
        cell(QStringLiteral("gamma dragged to 22, ratio 10"), 10, 22, 10, 10, 22, true),
        cell(QStringLiteral("disabled"), 0, 6, 2, 1, -1, false),
    };
    return Gallery::board(QStringLiteral("CustomSlider"), cells, 2);
}

QImage switchBoard()
{
    std::vector<Gallery::Cell> cells;
    const struct
    {
        const char *caption;
        bool on;
        bool enabled;
        bool hovered;
    } states[] = {
        {"off", false, true, false},
        {"on", true, true, false},
        {"on, pointer on it", true, true, true},
        {"off, pointer on it", false, true, true},
        {"disabled off", false, false, false},
        {"disabled on", true, false, false},
    };
    for (const auto &state : states) {
        auto *button = new SwitchButton;
        button->setFixedSize(40, 20);
        button->setEnabled(state.enabled);
        auto row = settingRow(button, 120);
        // This picture is discarded; it only shows and settles the row in its initial state, so
        // the state change below happens on a visible widget and any animation it starts is
        // finished by the next shot.
        Gallery::shot(row.get());
        button->setSwitchState(state.on);
        if (state.hovered) {
            // No real cursor moves offscreen, so the pointer is simulated by sending Enter
            // straight to the button.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(button, &enter);
        }
        cells.push_back({QString::fromLatin1(state.caption), Gallery::shot(row.get())});
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
    return Gallery::board(QStringLiteral("SwitchButton (40 x 20 in a row)"), cells, 6);
}

QImage tabButtonBoard()
{
    std::vector<Gallery::Cell> cells;
    // Three names times three states give nine cells, and three columns put each name on its own
    // row.
    for (const char *name : {"setting", "mode", "info"}) {
        const QString base = QStringLiteral(":/icons/tab_icon_") + QLatin1String(name);
        const QIcon selected(base + QStringLiteral("_h.png"));
        for (int state = 0; state < 3; ++state) {
            TabButton button;
            button.setFixedSize(60, 60);
            button.setIconSize(QSize(60, 60));
            button.setCheckable(true);
            button.setStyleSheet(StyleSheets::sideTabButton);
            button.setIcons(QIcon(base + QStringLiteral(".png")), selected, selected);
            if (state == 1) {
                // A synthetic Enter does not set WA_UnderMouse, from which the style's hover state
                // is read, so the attribute is set by hand first.
                button.setAttribute(Qt::WA_UnderMouse);
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(&button, &enter);
            } else if (state == 2) {
                button.select();
            }
            static const char *captions[] = {"at rest", "hovered", "selected"};
            cells.push_back(
                {QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(captions[state])),
                    Gallery::shot(&button)});
        }
    }
    return Gallery::board(QStringLiteral("TabButton"), cells, 3);
}

QImage indicatorBoard()
{
    std::vector<Gallery::Cell> cells;
    // Timer events are sent synchronously, 0, 1 or 3 of them, so the steps taken before each
    // picture are fixed rather than dependent on how long rendering takes.
    for (int ticks : {0, 1, 3}) {
        QProgressIndicator indicator;
        indicator.setFixedSize(300, 180);
        indicator.startAnimation();
        for (int i = 0; i < ticks; ++i) {
            QTimerEvent tick(0);
            QApplication::sendEvent(&indicator, &tick);
        }
        cells.push_back(
            {QStringLiteral("300 x 180, after %1 ticks").arg(ticks), Gallery::shot(&indicator)});
    }
    QProgressIndicator small;
    // Never started, this indicator is pictured in its stopped state with setDisplayedWhenStopped
    // on.
    small.setFixedSize(small.sizeHint());
    small.setDisplayedWhenStopped(true);
    cells.push_back({QStringLiteral("20 x 20, stopped, shown"), Gallery::shot(&small)});
    return Gallery::board(QStringLiteral("QProgressIndicator"), cells, 4);
}

QImage imageLabelBoard()
{
    std::vector<Gallery::Cell> cells;
    // Both pictures go into the same 480x270 area, so the two cells differ only in the picture's
    // shape.
    for (const QSize &picture : {QSize(640, 480), QSize(1280, 400)}) {
        QWidget container;
        container.setAttribute(Qt::WA_StyledBackground);
        container.setStyleSheet(StyleSheets::previewArea);
        container.resize(480, 270);
        // The layout and label are children of the stack-allocated container and are deleted with
        // it at the end of each iteration.
        auto *layout = new QGridLayout(&container);
        auto *label = new CustomImageLabel(&container);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(QColor(70, 120, 180));
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, 8));
        // The radius is a third of the picture height: 160 for 640x480 and 133 for 1280x400.
        painter.drawEllipse(image.rect().center(), image.height() / 3, image.height() / 3);
        painter.end();
        label->setImage(image);
        layout->addWidget(label, 0, 0, Qt::AlignCenter);
        cells.push_back({QStringLiteral("%1 x %2 picture in 480 x 270")
                             .arg(picture.width())
                             .arg(picture.height()),
            Gallery::shot(&container)});
    }
    return Gallery::board(QStringLiteral("CustomImageLabel"), cells, 2);
}

} // namespace

void addControlExhibits(Gallery &gallery)
{
    // Exhibits run only when the gallery renders, in this order; each name becomes its file name,
    // e.g. resources.png.
    gallery.add(QStringLiteral("resources"), resourceBoard);
    gallery.add(QStringLiteral("style-sample"), [] {
        StyleSample sample;
        return Gallery::board(QStringLiteral("Shared style"),
            {{QStringLiteral("rows, buttons, mode switcher, combo box"), Gallery::shot(&sample)}});
    });
    gallery.add(QStringLiteral("CustomSlider"), sliderBoard);
    gallery.add(QStringLiteral("SwitchButton"), switchBoard);
    gallery.add(QStringLiteral("TabButton"), tabButtonBoard);
    gallery.add(QStringLiteral("QProgressIndicator"), indicatorBoard);
    gallery.add(QStringLiteral("CustomImageLabel"), imageLabelBoard);
}
