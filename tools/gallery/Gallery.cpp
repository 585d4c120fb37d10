// Rendering and arranging the gallery's pictures.
#include "tools/gallery/Gallery.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

const QColor windowBackground(34, 40, 48);
const QColor captionColour(153, 157, 162);
// Outer margin around a board, and the gap between its columns and between its rows.
constexpr int boardMargin = 24;
constexpr int cellGap = 24;

QFont captionFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

void Gallery::add(const QString &name, Exhibit exhibit)
{
    // The order of calls is kept; a repeated name is not rejected, so the later exhibit writes
    // over the earlier one's file.
    m_exhibits.emplace_back(name, std::move(exhibit));
}

bool Gallery::renderAll(const QString &folder) const
{
    // If the folder cannot be made, each save below fails and is reported; a failure does not stop
    // the remaining exhibits, it only makes the result false.
    QDir().mkpath(folder);
    bool written = true;
    for (const auto &[name, exhibit] : m_exhibits) {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        // The exhibit's widgets are built and rendered only now.
        if (!exhibit().save(path, "PNG")) {
            std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
            written = false;
        }
    }
    return written;
}

QImage Gallery::shot(QWidget *widget)
{
    // Showing and processing events lets the widget polish, lay out and apply its style sheets;
    // the second pass paints the finished animation values.
    widget->show();
    QApplication::processEvents();
    // Running animations (the switch's knob) are taken at their end.
    const QList<QAbstractAnimation *> animations = widget->findChildren<QAbstractAnimation *>();
    for (QAbstractAnimation *animation : animations) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
    QApplication::processEvents();
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is given, leaving out DrawWindowBackground, so an unstyled background is
    // not painted and stays transparent from the fill above.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage Gallery::board(const QString &title, const std::vector<Cell> &cells, int columns)
{
    const QFont titleFont = captionFont(13, true);
    const QFont cellFont = captionFont(9, false);
    const int titleHeight = QFontMetrics(titleFont).height() + 12;
    const int captionHeight = QFontMetrics(cellFont).height() + 6;

    // Column widths and row heights from the largest picture in each.
    const int count = static_cast<int>(cells.size());
    // Example: five cells with columns 3 give three columns and (5 + 2) / 3 = 2 rows; fewer cells
    // than columns shrink the column count to the cell count.
    const int columnCount = std::max(1, std::min(columns, count));
    std::vector<int> columnWidths(columnCount, 0);
    std::vector<int> rowHeights((count + columnCount - 1) / columnCount, 0);
    for (int i = 0; i < count; ++i) {
        const int captionWidth = QFontMetrics(cellFont).horizontalAdvance(cells[i].caption);
        columnWidths[i % columnCount]
            = std::max({columnWidths[i % columnCount], cells[i].image.width(), captionWidth});
        // Each row's height also includes the caption line above the picture.
        rowHeights[i / columnCount]
            = std::max(rowHeights[i / columnCount], cells[i].image.height() + captionHeight);
    }
    int width = boardMargin * 2 + cellGap * (columnCount - 1);
    for (int w : columnWidths)
        width += w;
    int height = boardMargin * 2 + titleHeight + cellGap * (int(rowHeights.size()) - 1);
    for (int h : rowHeights)
        height += h;
    const QFontMetrics titleMetrics(titleFont);
    // The board widens when the title is longer than the grid.
    width = std::max(width, boardMargin * 2 + titleMetrics.horizontalAdvance(title));

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(windowBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(boardMargin, boardMargin + titleMetrics.ascent(), title);

    int y = boardMargin + titleHeight;
    for (size_t row = 0; row < rowHeights.size(); ++row) {
        int x = boardMargin;
        for (int column = 0; column < columnCount; ++column) {
            const size_t index = row * columnCount + column;
            // The last row may be partial, so it stops early.
            if (index >= cells.size())
                break;
            painter.setPen(captionColour);
            painter.setFont(cellFont);
            painter.drawText(x, y + QFontMetrics(cellFont).ascent(), cells[index].caption);
            painter.drawImage(x, y + captionHeight, cells[index].image);
            x += columnWidths[column] + cellGap;
        }
        y += rowHeights[row] + cellGap;
    }
    return image;
}

QImage Gallery::composed(const QImage &backdrop, const QImage &picture, const QPoint &at)
{
    // Converting first lets painting work on any backdrop format; picture is blended over it using
    // its alpha.
    QImage result = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.drawImage(at, picture);
    return result;
}
