// The ePTZ pad: its numbers (rectangle, steps, placement, clamping, pan and tilt), and the pad
// itself under the pointer, painted for real so that values are derived where the pad derives
// them.
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/RangeEptzController.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

using Geometry = RangeEptzController::Geometry;

// The same size as the eptz_bg.png background checked in tst_resources, 265 x 151.
const QSize padSize(265, 151);

// The centre (132, 75) is half of the pad, 132.5 by 75.5, truncated; scale is the zoom as a
// factor, 2.0 for 200 %.
Geometry padAt(double scale)
{
    return Geometry {padSize, QPoint(132, 75), scale};
}

// A pad of the form's size in a shown window, so that it has measured itself, set to a zoom and
// a position as the Settings tab sets it, and painted.
class ShownPad
{
public:
    // The pad is made with new as a child of window, so it dies with window; window is declared
    // before pad, so it is built first, as the initialiser needs.
    explicit ShownPad(double percentage, int pan = 0, int tilt = 0)
        : pad(*new RangeEptzController(&window))
    {
        pad.setFixedSize(padSize);
        window.resize(padSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // setScaleSize takes a percentage, 200 for 200 %, where Geometry takes the factor 2.0.
        pad.setScaleSize(percentage);
        pad.setPanTilt(pan, tilt);
        paint();
    }

    // Paints now: this is where the pad keeps its rectangle inside and derives pan and tilt.
    void paint() { pad.repaint(); }

    // A press names the same button both as the one that changed and as the one held.
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at, button, button);
    }
    // A move changes no button; buttons lists what is held, so Qt::NoButton makes it a plain
    // hover.
    void move(QPoint to, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        send(QEvent::MouseMove, to, Qt::NoButton, buttons);
    }
    // A release names the button that changed, and nothing is held afterwards.
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    QWidget window;
    RangeEptzController &pad;

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The global position is mapped from the pad, so the event's two positions agree.
        QMouseEvent event(type, at, pad.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&pad, &event);
    }
};

} // namespace

class tst_RangeEptzController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void geometry_data();
    void geometry();
    void keptInside_data();
    void keptInside();
    void fullViewCannotMoveButReleaseReports();
    void releaseWithoutMovementReportsTheDerivedValues();
    void draggedAgainstAnEdge_data();
    void draggedAgainstAnEdge();
    void movesReportTheValuesOfThePaintBefore();
    void pressOutsideTheRectangleStartsNoDrag();
    void moveWithoutTheLeftButtonDoesNotDrag();
    void resizeMeasuresTheBackgroundAgain();
};

void tst_RangeEptzController::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_RangeEptzController::geometry_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSizeF>("viewSize");
    QTest::addColumn<QPointF>("step");

    // addRow formats its name printf-style, so %% prints one %. The view is the pad divided by the
    // scale, and the steps fit (pad - view - 1) / 20: at 200 %, (265 - 132.5 - 1) / 20 = 6.575
    // across and (151 - 75.5 - 1) / 20 = 3.725 down; at 100 % this gives -0.05.
    QTest::addRow("100 %%: the whole pad") << 1.0 << QSizeF(265, 151) << QPointF(-0.05, -0.05);
    QTest::addRow("200 %%") << 2.0 << QSizeF(132.5, 75.5) << QPointF(6.575, 3.725);
    QTest::addRow("250 %%") << 2.5 << QSizeF(106, 60.4) << QPointF(7.9, 4.48);
    QTest::addRow("500 %%") << 5.0 << QSizeF(53, 30.2) << QPointF(10.55, 5.99);
}

void tst_RangeEptzController::geometry()
{
    QFETCH(double, scale);
    QFETCH(QSizeF, viewSize);
    QFETCH(QPointF, step);

    const Geometry geometry = padAt(scale);
    QCOMPARE(geometry.viewSize(), viewSize);
    QCOMPARE(geometry.stepSize(), step);
}

void tst_RangeEptzController::keptInside_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("kept");
    QTest::addColumn<int>("pan");
    // The first row fits 132 + 3 * 6.575 = 151.7 and 75 + 4 * 3.725 = 89.9, kept as (151, 89);
    // higher tilt sits higher on the pad, so a negative tilt moves the centre down.
    QTest::addColumn<int>("tilt");

    // pan 2.89..., tilt -3.75...: reported truncated toward zero.
    QTest::addRow("setPanTilt(3, -4) at 200 %%")
        << 2.0 << padAt(2.0).centreFor(3, -4) << QPoint(151, 89) << 2 << -3;
    // The kept centre runs from half the view to the pad less half the view, truncated: at 200 %
    // that is 66.25 to 198.75 across (66 and 198) and 37.75 to 113.25 down (37 and 113); reading
    // back, (198 - 132) / 6.575 = 10.04 reports 10.
    QTest::addRow("right edge") << 2.0 << QPoint(400, 75) << QPoint(198, 75) << 10 << 0;
    QTest::addRow("left edge") << 2.0 << QPoint(-50, 75) << QPoint(66, 75) << -10 << 0;
    QTest::addRow("top edge") << 2.0 << QPoint(132, -20) << QPoint(132, 37) << 0 << 10;
    QTest::addRow("bottom edge") << 2.0 << QPoint(132, 300) << QPoint(132, 113) << 0 << -10;
    QTest::addRow("corner") << 2.0 << QPoint(500, 500) << QPoint(198, 113) << 10 << -10;
    // At 500 %, centreFor(10, 10) gives 132 + 105.5 = 237.5 and 75 - 59.9 = 15.1, kept as (237,
    // 15); reading back, (237 - 132) / 10.55 = 9.95 reports 9, so the truncated centre costs a
    // step.
    QTest::addRow("setPanTilt(10, 10) at 500 %%")
        << 5.0 << padAt(5.0).centreFor(10, 10) << QPoint(237, 15) << 9 << 10;
    // Near 100 % a step is a fraction of a pixel, so the edges stand for more than 10.
    QTest::addRow("right edge at 101 %%") << 1.01 << QPoint(400, 75) << QPoint(133, 75) << 12 << 0;
    // At 101 % the view is 149.5 high, so the centre can only rise from 75 to 74, and a step of
    // (151 - 149.5 - 1) / 20 = 0.025 makes that one pixel about 40 steps.
    QTest::addRow("top edge at 101 %%") << 1.01 << QPoint(132, 0) << QPoint(132, 74) << 0 << 40;
}

void tst_RangeEptzController::keptInside()
{
    QFETCH(double, scale);
    QFETCH(QPoint, centre);
    QFETCH(QPoint, kept);
    QFETCH(int, pan);
    QFETCH(int, tilt);

    const Geometry geometry = padAt(scale);
    // keptInside clamps the centre into the pad and panTiltAt reads the values back from the
    // clamped centre; the casts truncate toward zero, as the pad reports them.
    const QPoint inside = geometry.keptInside(centre, padSize);
    QCOMPARE(inside, kept);
    const QPointF values = geometry.panTiltAt(inside);
    QCOMPARE(static_cast<int>(values.x()), pan);
    QCOMPARE(static_cast<int>(values.y()), tilt);
    // Inside but for the truncation of the centre, less than a pixel.
    const QRectF rect = geometry.viewRect(inside);
    // The rectangle may stick out by less than a pixel on any side, hence the one-pixel margin
    // around the pad.
    QVERIFY(QRectF(-1, -1, padSize.width() + 2, padSize.height() + 2).contains(rect));
}

void tst_RangeEptzController::fullViewCannotMoveButReleaseReports()
{
    // At 100 % the view is the whole pad, so there is nowhere to move it: the centre stays at
    // (132, 75) whatever pan and tilt were set.
    ShownPad shown(100, 4, -2);
    RangeEptzController &pad = shown.pad;
    // The centre 132 less half of 265 puts the left edge at -0.5, and 75 less 75.5 does the same
    // for the top.
    QCOMPARE(pad.viewRect(), QRectF(-0.5, -0.5, 265, 151));
    QCOMPARE(pad.rectangleCentre(), QPoint(132, 75));

    QSignalSpy moved(&pad, &RangeEptzController::positionChanged);
    QSignalSpy released(&pad, &RangeEptzController::forcePanTilt);
    const Qt::CursorShape cursorBefore = pad.cursor().shape();
    shown.press(QPoint(132, 75));
    shown.move(QPoint(200, 100));
    shown.paint();
    // At this zoom the drag causes no positionChanged signal, no new centre and no change of
    // cursor.
    QCOMPARE(moved.count(), 0);
    QCOMPARE(pad.rectangleCentre(), QPoint(132, 75));
    QCOMPARE(pad.cursor().shape(), cursorBefore);

    shown.release(QPoint(200, 100));
    QCOMPARE(released.count(), 1);
    // The release still reports once, with the 4 and -2 passed to setPanTilt rather than values
    // read from the unmoved centre.
    QCOMPARE(released.at(0), (QVariantList {4, -2}));
    QVERIFY(!pad.isDragging());
}

void tst_RangeEptzController::releaseWithoutMovementReportsTheDerivedValues()
{
    ShownPad shown(200, 3, -4);
    RangeEptzController &pad = shown.pad;
    // This matches the keptInside row for setPanTilt(3, -4): at 200 % the centre is (151, 89),
    // with the 132.5 x 75.5 view around it.
    QCOMPARE(pad.rectangleCentre(), QPoint(151, 89));
    QCOMPARE(pad.viewRect(), QRectF(151 - 66.25, 89 - 37.75, 132.5, 75.5));

    QSignalSpy released(&pad, &RangeEptzController::forcePanTilt);
    shown.press(QPoint(151, 89));
    shown.release(QPoint(151, 89));
    QCOMPARE(released.count(), 1);
    // Here the release reports the derived 2 and -3, not the 3 and -4 that were set, unlike the
    // full view above.
    QCOMPARE(released.at(0), (QVariantList {2, -3}));
}

void tst_RangeEptzController::draggedAgainstAnEdge_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("tilt");

    // Dragging 300 pixels past any edge stops at the same centres the keptInside rows give for 200
    // %.
    QTest::addRow("right") << QPoint(300, 0) << QPoint(198, 75) << 10 << 0;
    QTest::addRow("left") << QPoint(-300, 0) << QPoint(66, 75) << -10 << 0;
    QTest::addRow("top") << QPoint(0, -300) << QPoint(132, 37) << 0 << 10;
    QTest::addRow("bottom") << QPoint(0, 300) << QPoint(132, 113) << 0 << -10;
}

void tst_RangeEptzController::draggedAgainstAnEdge()
{
    QFETCH(QPoint, by);
    QFETCH(QPoint, centre);
    QFETCH(int, pan);
    QFETCH(int, tilt);

    ShownPad shown(200);
    RangeEptzController &pad = shown.pad;
    QSignalSpy released(&pad, &RangeEptzController::forcePanTilt);

    const QPoint start(132, 75);
    shown.press(start);
    QVERIFY(pad.isDragging());
    shown.move(start + by);
    // The closed hand shows as soon as the drag moves, before any paint.
    QCOMPARE(pad.cursor().shape(), Qt::ClosedHandCursor);
    shown.paint();
    // After the paint the centre sits at the clamped place, and the rectangle stays within a pixel
    // of the pad, in the 267 x 153 area around it.
    QCOMPARE(pad.rectangleCentre(), centre);
    QVERIFY(QRectF(-1, -1, 267, 153).contains(pad.viewRect()));

    shown.release(start + by);
    QCOMPARE(released.at(0), (QVariantList {pan, tilt}));
    QVERIFY(!pad.isDragging());
}

void tst_RangeEptzController::movesReportTheValuesOfThePaintBefore()
{
    ShownPad shown(200);
    RangeEptzController &pad = shown.pad;
    QSignalSpy moved(&pad, &RangeEptzController::positionChanged);

    shown.press(QPoint(132, 75));
    shown.move(QPoint(152, 85));
    // The rectangle has moved, but no paint has derived its values yet.
    QCOMPARE(pad.rectangleCentre(), QPoint(152, 85));
    // The first move reports the values of the last paint, which ShownPad made at pan 0 and tilt
    // 0.
    QCOMPARE(moved.at(0), (QVariantList {0, 0}));

    shown.paint(); // pan 3.04, tilt -2.68
    shown.move(QPoint(152, 85));
    // (152 - 132) / 6.575 = 3.04 and (75 - 85) / 3.725 = -2.68; truncation toward zero reports 3
    // and -2, not -3.
    QCOMPARE(moved.at(1), (QVariantList {3, -2}));

    QSignalSpy released(&pad, &RangeEptzController::forcePanTilt);
    shown.release(QPoint(152, 85));
    // The release reports the same values, since no paint came in between.
    QCOMPARE(released.at(0), (QVariantList {3, -2}));
}

void tst_RangeEptzController::pressOutsideTheRectangleStartsNoDrag()
{
    ShownPad shown(250);
    RangeEptzController &pad = shown.pad;
    QSignalSpy moved(&pad, &RangeEptzController::positionChanged);
    QSignalSpy released(&pad, &RangeEptzController::forcePanTilt);

    // At 250 % the 106 x 60.4 view around (132, 75) spans x 79 to 185 and y 44.8 to 105.2, so (5,
    // 5) is outside it.
    shown.press(QPoint(5, 5));
    QVERIFY(!pad.isDragging());
    shown.move(QPoint(10, 10));
    // Hovering shows the arrow off the rectangle and the open hand over it.
    QCOMPARE(pad.cursor().shape(), Qt::ArrowCursor);
    shown.move(QPoint(132, 75));
    QCOMPARE(pad.cursor().shape(), Qt::OpenHandCursor);
    shown.paint();
    QCOMPARE(pad.rectangleCentre(), QPoint(132, 75));
    QCOMPARE(moved.count(), 0);

    shown.release(QPoint(132, 75));
    // A release with no drag still reports pan and tilt once.
    QCOMPARE(released.count(), 1);
    QCOMPARE(pad.cursor().shape(), Qt::OpenHandCursor);
}

void tst_RangeEptzController::moveWithoutTheLeftButtonDoesNotDrag()
{
    ShownPad shown(200);
    RangeEptzController &pad = shown.pad;
    QSignalSpy moved(&pad, &RangeEptzController::positionChanged);

    // A right press starts no drag.
    shown.press(QPoint(132, 75), Qt::RightButton);
    QVERIFY(!pad.isDragging());
    shown.press(QPoint(132, 75));
    // Even after a left press on the rectangle, a move with no button held leaves the centre where
    // it was and emits nothing.
    shown.move(QPoint(150, 75), Qt::NoButton);
    QCOMPARE(pad.rectangleCentre(), QPoint(132, 75));
    QCOMPARE(moved.count(), 0);
}

void tst_RangeEptzController::resizeMeasuresTheBackgroundAgain()
{
    ShownPad shown(200, 5, 5);
    RangeEptzController &pad = shown.pad;
    // Pan and tilt of 5 put the centre off (150, 100), the middle of the size set next, so the
    // re-centring below can be seen.
    QVERIFY(pad.rectangleCentre() != QPoint(150, 100));

    pad.setFixedSize(300, 200);
    // Resizing re-centres at once, before any paint, at half of 300 x 200.
    QCOMPARE(pad.rectangleCentre(), QPoint(150, 100));
    shown.paint();
    // The rectangle follows the new background: 150 x 100 at 200 %.
    QCOMPARE(pad.viewRect(), QRectF(75, 50, 150, 100));

    // A resize to the size already measured leaves the rectangle where it is.
    pad.setPanTilt(-3, 0); // 7.5 pixels a step
    // The resize event with an unchanged size is sent by hand, since setFixedSize to the same size
    // would send none; the centre (127, 100) that setPanTilt(-3, 0) gave must stay, not go back to
    // (150, 100).
    QResizeEvent same(QSize(300, 200), QSize(300, 200));
    QApplication::sendEvent(&pad, &same);
    QCOMPARE(pad.rectangleCentre(), QPoint(127, 100));
}

QTEST_MAIN(tst_RangeEptzController)
#include "tst_rangeeptzcontroller.moc"
