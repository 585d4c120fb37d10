// The on/off switch: which button toggles it, the order of its signals, the knob's travel, its
// size and the colours it paints.
#include "tests/ui/PointerEvents.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/widgets/SwitchButton.h"

#include <QPropertyAnimation>
#include <QtTest>

namespace {

// Jumps the knob animation to its end instead of waiting 120 ms.
void finishAnimation(SwitchButton &button)
{
    // findChild returns the first QPropertyAnimation child, so this assumes the knob's animation
    // is the button's only one. Setting the current time to the total duration applies the end
    // value at once, so offset() reads the final position without running an event loop. QVERIFY
    // failing here returns from this helper only, and the calling test then goes on.
    auto *animation = button.findChild<QPropertyAnimation *>();
    QVERIFY(animation);
    animation->setCurrentTime(animation->totalDuration());
}

// The image starts transparent so that any pixel the button does not paint keeps alpha 0, and the
// alpha a test reads is the button's own.
QImage render(SwitchButton &button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // An empty region renders the whole widget. Passing only DrawChildren leaves out
    // DrawWindowBackground, so the palette background is not painted under the track or the knob.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// QTEST_MAIN runs each private slot as a test function and calls cleanup after every one of them.
class tst_SwitchButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void rightButtonReportsWithoutToggling();
    void leftPressAnnouncesBeforeTheStateChanges();
    void knobTravel();
    void setSwitchStateEmitsNothing();
    void sizeHint();
    void trackColour_data();
    void trackColour();
    void hoverLightsEveryKnob();
};

void tst_SwitchButton::cleanup()
{
    // Every widget in these tests lives on the stack, so any top-level window left over fails the
    // test and is listed by name.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

// A right click leaves the switch off and emits no switchClicked, but it still emits switchChanged
// once, carrying the unchanged state false.
void tst_SwitchButton::rightButtonReportsWithoutToggling()
{
    SwitchButton button;
    // mouseClick hits the widget's centre by default, so the button is sized to its 34x20 hint to
    // give that point a real area.
    button.resize(button.sizeHint());
    QSignalSpy clicked(&button, &SwitchButton::switchClicked);
    QSignalSpy changed(&button, &SwitchButton::switchChanged);

    QTest::mouseClick(&button, Qt::RightButton);

    QVERIFY(!button.isOn());
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
}

// The lambda records isOn() at the moment switchClicked fires, which shows that the press
// announces the click while the state is still off. Only the release flips the state and emits
// switchChanged(true).
void tst_SwitchButton::leftPressAnnouncesBeforeTheStateChanges()
{
    SwitchButton button;
    button.resize(button.sizeHint());
    QSignalSpy changed(&button, &SwitchButton::switchChanged);
    QList<bool> stateWhenClicked;
    connect(
        &button, &SwitchButton::switchClicked, this, [&] { stateWhenClicked << button.isOn(); });

    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(stateWhenClicked, QList<bool> {false});
    QCOMPARE(changed.count(), 0);

    QTest::mouseRelease(&button, Qt::LeftButton);
    QVERIFY(button.isOn());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
}

void tst_SwitchButton::knobTravel()
{
    SwitchButton button;
    button.resize(40, 20);
    // At a width of 40 and height of 20, the resting offset when off is 7.
    QCOMPARE(button.offset(), 7);

    QTest::mouseClick(&button, Qt::LeftButton);
    finishAnimation(button);
    // When on, the offset is the width minus 14, which here is 40 - 14 = 26; a second click brings
    // it back to 7.
    QCOMPARE(button.offset(), 40 - 14);

    QTest::mouseClick(&button, Qt::LeftButton);
    finishAnimation(button);
    QCOMPARE(button.offset(), 7);
}

void tst_SwitchButton::setSwitchStateEmitsNothing()
{
    SwitchButton button;
    button.resize(button.sizeHint());
    QSignalSpy clicked(&button, &SwitchButton::switchClicked);
    QSignalSpy changed(&button, &SwitchButton::switchChanged);

    // setSwitchState changes the state and still animates the knob, but it emits neither signal,
    // as checked below.
    button.setSwitchState(true);
    finishAnimation(button);

    QVERIFY(button.isOn());
    // At the 34-wide size hint the on offset is 34 - 14 = 20, the same width-minus-14 rule as in
    // knobTravel.
    QCOMPARE(button.offset(), 20);
    QCOMPARE(clicked.count() + changed.count(), 0);
}

void tst_SwitchButton::sizeHint()
{
    // A default-constructed switch that has never been resized still hints 34x20.
    QCOMPARE(SwitchButton().sizeHint(), QSize(34, 20));
}

void tst_SwitchButton::trackColour_data()
{
    // Each row gives the expected track colour and alpha at a point the knob leaves bare. When
    // disabled, both states paint gray at alpha 31.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("alpha");

    QTest::addRow("enabled off") << true << false << QColor(0x1d, 0x22, 0x2b) << 217;
    QTest::addRow("enabled on") << true << true << QColor(0x3e, 0x91, 0xff) << 255;
    QTest::addRow("disabled off") << false << false << QColor(Qt::gray) << 31;
    QTest::addRow("disabled on") << false << true << QColor(Qt::gray) << 31;
}

void tst_SwitchButton::trackColour()
{
    QFETCH(bool, enabled);
    QFETCH(bool, on);
    QFETCH(QColor, colour);
    QFETCH(int, alpha);

    SwitchButton button;
    button.resize(button.sizeHint());
    // The switch is disabled before its state is set, and the animation is finished so that the
    // knob sits at its end position before any pixel is sampled.
    button.setEnabled(enabled);
    button.setSwitchState(on);
    finishAnimation(button);

    // A point of the track that the knob does not cover in this state.
    const QPoint track = on ? QPoint(5, 10) : QPoint(29, 10);
    // When on, the knob rests on the right, so (5, 10) samples bare track; when off, it rests on
    // the left, so (29, 10) does.
    const QColor painted = render(button).pixelColor(track);
    // Alpha may differ by up to 2, and each colour channel by up to 6, before the row fails.
    QVERIFY2(qAbs(painted.alpha() - alpha) <= 2, qPrintable(painted.name(QColor::HexArgb)));
    // Faint colours lose some precision in the alpha channel.
    QVERIFY2(qAbs(painted.red() - colour.red()) <= 6 && qAbs(painted.green() - colour.green()) <= 6
            && qAbs(painted.blue() - colour.blue()) <= 6,
        qPrintable(painted.name(QColor::HexArgb)));
}

// Hovering one switch changes how a different switch paints, so the hover state is shared by every
// instance rather than kept per widget.
void tst_SwitchButton::hoverLightsEveryKnob()
{
    SwitchButton pointed;
    SwitchButton other;
    pointed.resize(pointed.sizeHint());
    other.resize(other.sizeHint());
    // Above the track, so only the knob's own opacity shows.
    const QPoint knob(10, 1);
    // 0.85 of full opacity at rest.
    QVERIFY(qAbs(render(other).pixelColor(knob).alpha() - 217) <= 1);

    PointerEvents::enter(&pointed);
    // Only the pointed switch received the enter event, yet the other switch's knob is now painted
    // fully opaque.
    QCOMPARE(render(other).pixelColor(knob).alpha(), 255);
    PointerEvents::leave(&pointed);
    QVERIFY(qAbs(render(other).pixelColor(knob).alpha() - 217) <= 1);
}

QTEST_MAIN(tst_SwitchButton)
#include "tst_switchbutton.moc"
