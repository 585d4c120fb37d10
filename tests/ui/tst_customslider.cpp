// The drag-only slider: every other way of moving it is ignored, a drag shows the scaled value
// and its release reports the plain one.
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/CustomSlider.h"

#include <QStyleOptionSlider>
#include <QtTest>

namespace {

// Exposes the style option so the test can find the handle where the style draws it.
class ProbeSlider : public CustomSlider
{
public:
    ProbeSlider(int minimum, int maximum, int value)
    {
        // Horizontal and 240 x 40, the size the text-position rows assume.
        setOrientation(Qt::Horizontal);
        setRange(minimum, maximum);
        setSliderValue(value);
        resize(240, 40);
    }

    QRect handleRect()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        // Asks the current style where it draws the handle for the current value, so presses land
        // on the handle whatever style is in use.
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
};

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
{
    // The button field is always LeftButton, while the held buttons are set per event: LeftButton
    // for press and drag, NoButton on release.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class tst_CustomSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void ignoredInput_data();
    void ignoredInput();
    void grooveClickLeavesTheValue();
    void dragShowsScaledValueAndReleasesPlainOne();
    void setSliderValueEmitsNothing();
    void valueTextRidesAboveTheHandle_data();
    void valueTextRidesAboveTheHandle();
    void emptyRangeKeepsTextAtTheStart();
};

void tst_CustomSlider::cleanup()
{
    // Any top-level window still alive after deferred deletes fails the test.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_CustomSlider::ignoredInput_data()
{
    QTest::addColumn<int>("input");
    // Input codes read by the switch: 0 wheel, 1 right arrow, 2 page up, 3 double-click on the
    // handle.
    QTest::addRow("wheel") << 0;
    QTest::addRow("right arrow") << 1;
    QTest::addRow("page up") << 2;
    QTest::addRow("double-click") << 3;
}

void tst_CustomSlider::ignoredInput()
{
    QFETCH(int, input);

    ProbeSlider slider(0, 200, 100);
    slider.show();
    QSignalSpy clicked(&slider, &CustomSlider::sliderClicked);
    QSignalSpy changed(&slider, &CustomSlider::sliderValueChanged);
    QSignalSpy released(&slider, &CustomSlider::sliderReleased);

    const QPoint centre = slider.rect().center();
    switch (input) {
    case 0: {
        // An angle delta of 120 is one standard wheel notch upward.
        QWheelEvent wheel(centre, slider.mapToGlobal(centre), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &wheel);
        break;
    }
    case 1:
        QTest::keyClick(&slider, Qt::Key_Right);
        break;
    case 2:
        QTest::keyClick(&slider, Qt::Key_PageUp);
        break;
    case 3:
        QTest::mouseDClick(&slider, Qt::LeftButton, {}, slider.handleRect().center());
        break;
    }
    // Repainting synchronously makes painting with the unchanged value part of the check.
    slider.repaint();

    QCOMPARE(slider.value(), 100);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(released.count(), 0);
}

void tst_CustomSlider::grooveClickLeavesTheValue()
{
    ProbeSlider slider(0, 200, 20);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy clicked(&slider, &CustomSlider::sliderClicked);
    QSignalSpy changed(&slider, &CustomSlider::sliderValueChanged);
    QSignalSpy released(&slider, &CustomSlider::sliderReleased);

    // Three pixels from the right end at the handle's height lies on the groove, away from the
    // handle at 20 of 200, as the next line confirms.
    const QPoint farEnd(slider.width() - 3, slider.handleRect().center().y());
    QVERIFY(!slider.handleRect().contains(farEnd));
    sendMouse(&slider, QEvent::MouseButtonPress, farEnd, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseButtonRelease, farEnd, Qt::NoButton);
    slider.repaint();

    // A groove click must not page or jump: both value and slider position stay at 20, and no
    // signal fires.
    QCOMPARE(slider.value(), 20);
    QCOMPARE(slider.sliderPosition(), 20);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(released.count(), 0);
}

void tst_CustomSlider::dragShowsScaledValueAndReleasesPlainOne()
{
    // The white-balance slider: 20 to 75, shown as hundreds.
    ProbeSlider slider(20, 75, 46);
    // A display ratio of 100 multiplies the text shown during a drag, so 28 shows as 2800.
    slider.setDisplayRatio(100);
    slider.show();
    // A second slider at 28 shows where the handle sits for that value.
    ProbeSlider at28(20, 75, 28);
    QSignalSpy clicked(&slider, &CustomSlider::sliderClicked);
    QSignalSpy changed(&slider, &CustomSlider::sliderValueChanged);
    QSignalSpy released(&slider, &CustomSlider::sliderReleased);

    const QPoint grab = slider.handleRect().center();
    // The drop point is the grab point moved by the distance between the two handle positions, so
    // the drag ends on 28.
    const QPoint drop = grab + (at28.handleRect().topLeft() - slider.handleRect().topLeft());
    sendMouse(&slider, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // A press on the handle emits sliderClicked once.
    QCOMPARE(clicked.count(), 1);
    sendMouse(&slider, QEvent::MouseMove, drop, Qt::LeftButton);
    slider.repaint();

    QCOMPARE(slider.value(), 28);
    QCOMPARE(slider.valueText(), QStringLiteral("2800"));
    // sliderValueChanged carries the plain 28, not the scaled text, and nothing is released until
    // the button comes up.
    QCOMPARE(changed.last().at(0).toInt(), 28);
    QCOMPARE(released.count(), 0);

    sendMouse(&slider, QEvent::MouseButtonRelease, drop, Qt::NoButton);
    QCOMPARE(released.count(), 1);
    // The release reports the plain value, 28.
    QCOMPARE(released.at(0).at(0).toInt(), 28);
    // After release the value text is cleared.
    QCOMPARE(slider.valueText(), QString());
    slider.repaint();
    QCOMPARE(slider.value(), 28);
}

void tst_CustomSlider::setSliderValueEmitsNothing()
{
    ProbeSlider slider(0, 200, 100);
    slider.show();
    QSignalSpy clicked(&slider, &CustomSlider::sliderClicked);
    QSignalSpy changed(&slider, &CustomSlider::sliderValueChanged);
    QSignalSpy released(&slider, &CustomSlider::sliderReleased);

    slider.setSliderValue(150);
    slider.repaint();

    QCOMPARE(slider.value(), 150);
    QCOMPARE(clicked.count() + changed.count() + released.count(), 0);
}

void tst_CustomSlider::valueTextRidesAboveTheHandle_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("x");

    // A 240 wide slider and a text 40 wide: x = 200 * (value - minimum) / (maximum - minimum).
    QTest::addRow("0..200 at 50") << 0 << 200 << 50 << 50;
    QTest::addRow("-10..10 at -10") << -10 << 10 << -10 << 0;
    QTest::addRow("-10..10 at -5") << -10 << 10 << -5 << 50;
    QTest::addRow("-10..10 at 0") << -10 << 10 << 0 << 100;
    QTest::addRow("-10..10 at 10") << -10 << 10 << 10 << 200;
    // 20..75 at 31 gives 200 * 11 / 55 = 40; -10..10 at -5 gives 200 * 5 / 20 = 50.
    QTest::addRow("20..75 at 31") << 20 << 75 << 31 << 40;
}

void tst_CustomSlider::valueTextRidesAboveTheHandle()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(int, x);

    ProbeSlider slider(minimum, maximum, value);
    QCOMPARE(slider.valueTextX(40), x);
}

void tst_CustomSlider::emptyRangeKeepsTextAtTheStart()
{
    // A press cannot start a drag on an empty range; a range emptied while dragging can.
    ProbeSlider slider(0, 10, 5);
    slider.setDisplayRatio(10);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    slider.setSliderDown(true);
    // Putting the slider down by hand and then shrinking the range to 5..5 leaves maximum -
    // minimum at zero while a drag is in progress.
    slider.setRange(5, 5);
    // The value 5 is shown as 50 with ratio 10.
    QCOMPARE(slider.valueText(), QStringLiteral("50"));
    // With a zero-width range the text position must come out as 0, the start.
    QCOMPARE(slider.valueTextX(20), 0);
    // Painting must also work while the range is empty and the slider is down.
    slider.repaint();
    slider.setSliderDown(false);
}

QTEST_MAIN(tst_CustomSlider)
#include "tst_customslider.moc"
