// The busy indicator: its ring radius, its 45-degree tick and when it draws at all.
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/QProgressIndicator.h"

#include <QtTest>

namespace {

// Sends a timer event straight to the indicator, so each call advances it by one step at once
// instead of waiting out its delay.
void tick(QProgressIndicator &indicator)
{
    QTimerEvent event(0);
    QApplication::sendEvent(&indicator, &event);
}

// Renders the widget into a fully transparent image and reports whether any pixel ended up with a
// non-zero alpha.
bool drawsAnything(QProgressIndicator &indicator)
{
    QImage image(indicator.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, leaving out DrawWindowBackground, so a filled background cannot
    // count; only what the widget paints itself shows up.
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_ProgressIndicator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void ringRadius_data();
    void ringRadius();
    void tickTurnsByAnEighth();
    void animationStartsAndStops();
    void delayChangeKeepsTheState();
    void drawing();
};

void tst_ProgressIndicator::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_ProgressIndicator::ringRadius_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("radius");

    // The rows cover the busy window's size, the 20 x 20 size hint and a one-pixel widget, whose
    // radius comes out as 0.
    QTest::addRow("busy window 300 x 180") << QSize(300, 180) << 34;
    QTest::addRow("size hint 20 x 20") << QSize(20, 20) << 3;
    QTest::addRow("one pixel") << QSize(1, 1) << 0;
}

void tst_ProgressIndicator::ringRadius()
{
    QFETCH(QSize, size);
    QFETCH(int, radius);
    QCOMPARE(QProgressIndicator::ringRadius(size), radius);
}

void tst_ProgressIndicator::tickTurnsByAnEighth()
{
    QProgressIndicator indicator;
    indicator.startAnimation();
    tick(indicator);
    QCOMPARE(indicator.angle(), 45);
    // Eight ticks of 45 make 360, which must wrap to 0 rather than grow past it.
    for (int i = 1; i < 8; ++i)
        tick(indicator);
    QCOMPARE(indicator.angle(), 0);

    // One more tick leaves the angle at 45; starting again while already animated must put it back
    // to 0.
    tick(indicator);
    indicator.startAnimation();
    QCOMPARE(indicator.angle(), 0);
}

void tst_ProgressIndicator::animationStartsAndStops()
{
    QProgressIndicator indicator;
    QCOMPARE(indicator.animationDelay(), 120);
    QVERIFY(!indicator.isAnimated());
    indicator.startAnimation();
    QVERIFY(indicator.isAnimated());
    indicator.stopAnimation();
    QVERIFY(!indicator.isAnimated());
}

void tst_ProgressIndicator::delayChangeKeepsTheState()
{
    QProgressIndicator indicator;
    // Changing the delay must neither start a stopped indicator nor stop a running one; the real
    // timer with delay 1 then gets up to 30000 ms to move the angle.
    indicator.setAnimationDelay(10);
    QVERIFY(!indicator.isAnimated());

    indicator.startAnimation();
    indicator.setAnimationDelay(1);
    QVERIFY(indicator.isAnimated());
    QTRY_VERIFY_WITH_TIMEOUT(indicator.angle() != 0, 30000);
}

void tst_ProgressIndicator::drawing()
{
    QProgressIndicator indicator;
    indicator.resize(300, 180);
    // Stopped, and not displayed when stopped, the indicator paints nothing; either setting the
    // flag or running the animation makes it paint.
    QVERIFY(!drawsAnything(indicator));
    indicator.setDisplayedWhenStopped(true);
    QVERIFY(drawsAnything(indicator));
    indicator.setDisplayedWhenStopped(false);
    indicator.startAnimation();
    QVERIFY(drawsAnything(indicator));
}

QTEST_MAIN(tst_ProgressIndicator)
#include "tst_progressindicator.moc"
