// Draws every image the program compiles in, at its fixed size, into a folder:
//   iconrender <folder>
// The results are committed under mainwindow/Resources; run this again after changing a drawing.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// The resting colour is for unselected tab glyphs and the chevrons, the active colour is for
// selected tab glyphs and the title-bar glyphs, and the accent is the disc behind the hovered
// close glyph.
const QColor restingGlyph(169, 176, 186);
const QColor activeGlyph(255, 255, 255);
const QColor accent(62, 145, 255);

using Drawing = std::function<void(QPainter &, const QSizeF &)>;

// The fill clears the image before drawing. An opaque RGB32 image keeps no alpha, so its drawing
// has to cover every pixel, as drawLogo does. The painter is ended before saving so all painting
// is finished. A failed save prints the path and returns false.
bool render(
    const QString &folder, const QString &name, const QSize &size, const Drawing &draw, bool opaque)
{
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QSizeF(size));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Round caps and joins give stroked glyphs rounded ends and corners.
QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A gear of eight teeth with a hole, centred in the icon.
void drawGear(QPainter &p, const QSizeF &size, const QColor &colour)
{
    // The body is a disc of radius 10. Each tooth spans 6 to 14 pixels out from the centre, so its
    // inner end overlaps the disc and the union joins them into one shape. Eight teeth rotated 45
    // degrees apart fill the full turn, and a hole of radius 4.5 is cut out last.
    const QPointF centre(size.width() / 2, size.height() / 2);
    QPainterPath body;
    body.addEllipse(centre, 10, 10);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(i * 45.0);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-3.2, -14, 6.4, 8), 1.2, 1.2);
        body = body.united(turn.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(centre, 4.5, 4.5);
    p.fillPath(body.subtracted(hole), colour);
}

// A video camera: a rounded body with the lens cone to its right.
void drawVideo(QPainter &p, const QSizeF &size, const QColor &colour)
{
    // Body and cone together span 28 pixels centred horizontally: in a 60-pixel icon, x is 16, the
    // body covers 16 to 35 and the cone 37 to 44. Vertically the body is 16 pixels high around the
    // centre.
    const qreal x = size.width() / 2 - 14;
    const qreal y = size.height() / 2 - 8;
    QPainterPath body;
    body.addRoundedRect(QRectF(x, y, 19, 16), 3, 3);
    QPainterPath cone;
    cone.moveTo(x + 21, y + 6);
    cone.lineTo(x + 28, y + 2);
    cone.lineTo(x + 28, y + 14);
    cone.lineTo(x + 21, y + 10);
    cone.closeSubpath();
    p.fillPath(body, colour);
    // The cone is stroked with a round pen as well as filled, which rounds its corners.
    p.setPen(roundPen(colour, 1.5));
    p.setBrush(colour);
    p.drawPath(cone);
}

// An "i" in a ring.
void drawInfo(QPainter &p, const QSizeF &size, const QColor &colour)
{
    // A ring of radius 12 with a 2.4-pixel stroke. Inside it, the dot sits 6 above the centre and
    // the stem runs from 2 above the centre to 7.5 below it.
    const QPointF centre(size.width() / 2, size.height() / 2);
    p.setPen(QPen(colour, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(centre.x(), centre.y() - 6), 1.8, 1.8);
    p.drawRoundedRect(QRectF(centre.x() - 1.4, centre.y() - 2, 2.8, 9.5), 1.2, 1.2);
}

// A chevron pointing left (direction -1) or right (+1).
void drawChevron(QPainter &p, const QSizeF &size, int direction)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    p.setPen(roundPen(restingGlyph, 3));
    // The sign of reach sets the direction. For -1 the points are (cx+5, cy-9), (cx-5, cy) and
    // (cx+5, cy+9), so the tip is on the left.
    const qreal reach = 5 * direction;
    const QPointF points[] = {{centre.x() - reach, centre.y() - 9},
        {centre.x() + reach, centre.y()}, {centre.x() - reach, centre.y() + 9}};
    p.drawPolyline(points, 3);
}

// A diagonal cross spanning the given share of the image.
void drawCross(QPainter &p, const QSizeF &size, qreal share, const QColor &colour, qreal width)
{
    // The arm length comes from the width only, which suits the square images that use this. E.g.
    // 72 pixels at share 0.4 gives a half of 14.4, so each diagonal spans 28.8 pixels.
    const qreal half = size.width() * share / 2;
    const QPointF centre(size.width() / 2, size.height() / 2);
    p.setPen(roundPen(colour, width));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// A question mark drawn from an arc, a stem and a dot.
void drawQuestionMark(QPainter &p, const QPointF &centre, qreal scale, const QColor &colour)
{
    // Every dimension is multiplied by scale. The hook starts at 160 degrees on a 16x15 ellipse
    // above the centre and sweeps 230 degrees clockwise to -70 degrees. It then curves down into a
    // stem ending 4 below the centre, and the dot sits 12.5 below the centre.
    p.setPen(roundPen(colour, 5.5 * scale));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    const QRectF arc(centre.x() - 8 * scale, centre.y() - 17 * scale, 16 * scale, 15 * scale);
    hook.arcMoveTo(arc, 160);
    hook.arcTo(arc, 160, -230);
    hook.quadTo(centre.x(), centre.y(), centre.x(), centre.y() + 4 * scale);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(centre.x(), centre.y() + 12.5 * scale), 3.3 * scale, 3.3 * scale);
}

// Opaque, edge to edge: an image without alpha becomes a pixmap without any conversion.
void drawLogo(QPainter &p, const QSizeF &size)
{
    // The gradient fill covers the whole square, which the opaque format requires. On top go a
    // white ring of radius 70, a near-opaque disc of radius 32, a small blue disc offset up and
    // left, and a white dot inset 40 pixels from the top-right corner.
    const QRectF square(QPointF(0, 0), size);
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, QColor(88, 163, 255));
    fill.setColorAt(1, QColor(36, 104, 204));
    p.fillRect(square, fill);

    const QPointF centre = square.center();
    p.setPen(QPen(Qt::white, 18));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 70, 70);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(centre, 32, 32);
    p.setBrush(QColor(36, 104, 204));
    p.drawEllipse(centre + QPointF(-11, -11), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(square.right() - 40, square.top() + 40), 12, 12);
}

void drawPadBackground(QPainter &p, const QSizeF &size)
{
    // The half-pixel inset puts the 1-pixel border on whole pixel rows and columns, so it is not
    // smeared over two.
    const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
    p.setPen(QPen(QColor(255, 255, 255, 38), 1));
    p.setBrush(QColor(29, 34, 42));
    p.drawRoundedRect(box, 6, 6);

    // The mountains stand on a baseline 22 pixels below the centre: for 265x151 that is (132.5,
    // 97.5). The nearer, lighter peak is drawn second so it overlaps the back one.
    const QPointF base(size.width() / 2, size.height() / 2 + 22);
    const QColor far(78, 85, 96);
    const QColor near(104, 111, 122);
    QPainterPath back;
    back.moveTo(base + QPointF(-8, 0));
    back.lineTo(base + QPointF(18, -34));
    back.lineTo(base + QPointF(44, 0));
    back.closeSubpath();
    QPainterPath front;
    front.moveTo(base + QPointF(-46, 0));
    front.lineTo(base + QPointF(-12, -46));
    front.lineTo(base + QPointF(22, 0));
    front.closeSubpath();
    p.setPen(roundPen(far, 2));
    p.setBrush(far);
    p.drawPath(back);
    p.setPen(roundPen(near, 2));
    p.setBrush(near);
    p.drawPath(front);
    p.setPen(Qt::NoPen);
    // The brush is still the near colour, so the sun is filled in that colour, with no outline.
    p.drawEllipse(base + QPointF(30, -42), 7, 7);
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is created before the argument check, so the usage message also comes after
    // it.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconrender <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders and succeeds if the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    struct Image
    {
        const char *name;
        QSize size;
        Drawing draw;
        // opaque defaults to false, so only entries that give true, which here is only the logo,
        // are drawn in RGB32.
        bool opaque = false;
    };
    const Image images[] = {
        {"ic_logo.png", {256, 256}, drawLogo, true},
        {"icon_hint.png", {60, 60},
            [](QPainter &p, const QSizeF &s) {
                // A grey disc inset 4 pixels, with the question mark placed 1 pixel below centre
                // at scale 1.15.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(112, 119, 130));
                p.drawEllipse(QRectF(4, 4, s.width() - 8, s.height() - 8));
                drawQuestionMark(p, QPointF(s.width() / 2, s.height() / 2 + 1), 1.15, Qt::white);
            }},
        {"icon_cancel.png", {80, 80},
            [](QPainter &p, const QSizeF &s) { drawCross(p, s, 0.42, Qt::white, 8); }},
        {"ic_close.png", {72, 72},
            [](QPainter &p, const QSizeF &s) { drawCross(p, s, 0.4, restingGlyph, 5); }},
        {"ic_close_hover.png", {72, 72},
            [](QPainter &p, const QSizeF &s) {
                // The hover state is the resting close cross in white over an accent disc inset 2
                // pixels.
                p.setPen(Qt::NoPen);
                p.setBrush(accent);
                p.drawEllipse(QRectF(2, 2, s.width() - 4, s.height() - 4));
                drawCross(p, s, 0.4, Qt::white, 5);
            }},
        {"ic_title_close.png", {12, 12},
            [](QPainter &p, const QSizeF &s) { drawCross(p, s, 0.6, activeGlyph, 1.4); }},
        {"ic_title_enlarge.png", {12, 12},
            [](QPainter &p, const QSizeF &) {
                p.setPen(QPen(activeGlyph, 1.2));
                // The 7-pixel square runs from 2.5 to 9.5, centred in the 12-pixel image.
                p.drawRect(QRectF(2.5, 2.5, 7, 7));
            }},
        {"ic_title_shrink.png", {12, 12},
            [](QPainter &p, const QSizeF &) {
                p.setPen(roundPen(activeGlyph, 1.4));
                p.drawLine(QPointF(2.5, 6.5), QPointF(9.5, 6.5));
            }},
        {"arrow.png", {90, 93},
            [](QPainter &p, const QSizeF &s) {
                p.setPen(roundPen(Qt::white, 9));
                // A downward chevron 52 pixels wide and 26 high, centred in the 90x93 image.
                const QPointF points[] = {{s.width() / 2 - 26, s.height() / 2 - 13},
                    {s.width() / 2, s.height() / 2 + 13},
                    {s.width() / 2 + 26, s.height() / 2 - 13}};
                p.drawPolyline(points, 3);
            }},
        {"eptz_bg.png", {265, 151}, drawPadBackground},
        {"tab_icon_setting.png", {60, 60},
            [](QPainter &p, const QSizeF &s) { drawGear(p, s, restingGlyph); }},
        {"tab_icon_setting_h.png", {60, 60},
            [](QPainter &p, const QSizeF &s) { drawGear(p, s, activeGlyph); }},
        {"tab_icon_mode.png", {60, 60},
            [](QPainter &p, const QSizeF &s) { drawVideo(p, s, restingGlyph); }},
        {"tab_icon_mode_h.png", {60, 60},
            [](QPainter &p, const QSizeF &s) { drawVideo(p, s, activeGlyph); }},
        {"tab_icon_info.png", {60, 60},
            [](QPainter &p, const QSizeF &s) { drawInfo(p, s, restingGlyph); }},
        {"tab_icon_info_h.png", {60, 60},
            [](QPainter &p, const QSizeF &s) { drawInfo(p, s, activeGlyph); }},
        {"arrow_back.png", {60, 60}, [](QPainter &p, const QSizeF &s) { drawChevron(p, s, -1); }},
        {"arrow_right.png", {60, 60}, [](QPainter &p, const QSizeF &s) { drawChevron(p, s, 1); }},
    };

    // render is called before the && so that every image is still drawn after a failure. Written
    // the other way round, short-circuiting would skip the remaining images.
    bool written = true;
    for (const Image &image : images)
        written
            = render(folder, QString::fromLatin1(image.name), image.size, image.draw, image.opaque)
            && written;
    // Returns 1 if any image failed to save.
    return written ? 0 : 1;
}
