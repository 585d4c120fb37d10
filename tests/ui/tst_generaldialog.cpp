// The two-button dialog: its buttons, the close by other means, and its size on each display.
#include "tests/common/LogCapture.h"
#include "tests/ui/RecordingMainWindow.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/style/ApplicationFont.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Drives GeneralDialog as a real widget: buttons and labels are found by object name, and a
// RecordingMainWindow lists the calls the dialog makes on the main window.
class tst_GeneralDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void oneButtonNotice();
    void buttonClosesAndEmitsOnlyItsSignal_data();
    void buttonClosesAndEmitsOnlyItsSignal();
    void otherCloseCancelsAndRestoresTheWindow();
    void constructorClearsTheClosedByButtonFlag();
    void closeOfANeverShownDialogCancelsNothing();
    void secondInitReplacesTheFirst_data();
    void secondInitReplacesTheFirst();
    void scaling_data();
    void scaling();
    void buttonTextsFit_data();
    void buttonTextsFit();

private:
    static QPushButton *button(GeneralDialog &dialog, const char *name)
    {
        // Finds a button by object name. It returns null when no child has that name, so a renamed
        // button fails at its first use.
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }
};

void tst_GeneralDialog::initTestCase()
{
    // The program's font, so that the texts are measured as the user sees them.
    ApplicationFont::choose(QStringLiteral("en_US"));
}

void tst_GeneralDialog::cleanup()
{
    // Fails the test if any top-level window outlives it, joining the names of the leftovers into
    // the message, so a window left open is caught in the test that opened it.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_GeneralDialog::oneButtonNotice()
{
    GeneralDialog dialog;
    LogCapture log;
    // An empty left text gives a one-button notice: the left button is hidden and only the right
    // one is shown.
    dialog.init(QStringLiteral("Reset succesfully"),
        QStringLiteral("All settings have been reset to default values."), QString(),
        QStringLiteral("OK"));
    QVERIFY(log.contains("GeneralDialog init\n"));
    dialog.show();

    QVERIFY(button(dialog, "leftButton")->isHidden());
    QVERIFY(!button(dialog, "rightButton")->isHidden());
    QCOMPARE(button(dialog, "rightButton")->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("headerLabel"))->text(),
        QStringLiteral("Reset succesfully"));

    QSignalSpy left(&dialog, &GeneralDialog::leftBtnClicked);
    QSignalSpy right(&dialog, &GeneralDialog::rightBtnClicked);
    // A click on the hidden left button must neither emit leftBtnClicked nor close the dialog.
    QTest::mouseClick(button(dialog, "leftButton"), Qt::LeftButton);
    QCOMPARE(left.count(), 0);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(button(dialog, "rightButton"), Qt::LeftButton);
    QCOMPARE(right.count(), 1);
    QVERIFY(!dialog.isVisible());
}

void tst_GeneralDialog::buttonClosesAndEmitsOnlyItsSignal_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addRow("left") << "leftButton";
    QTest::addRow("right") << "rightButton";
}

void tst_GeneralDialog::buttonClosesAndEmitsOnlyItsSignal()
{
    QFETCH(QString, pressed);

    RecordingMainWindow window;
    GeneralDialog dialog;
    dialog.init(QStringLiteral("Gamma will be Activated"),
        QStringLiteral("Activating Gamma will turn off \nBacklight Compensation."),
        QStringLiteral("Cancel"), QStringLiteral("Enable"));
    dialog.show();
    QSignalSpy left(&dialog, &GeneralDialog::leftBtnClicked);
    QSignalSpy right(&dialog, &GeneralDialog::rightBtnClicked);
    QSignalSpy canceled(&dialog, &GeneralDialog::canceled);
    // Set from inside each button signal. It is true only if the dialog was already hidden when
    // the signal arrived, which shows the close comes before the emission.
    bool closedBeforeSignal = false;
    connect(&dialog, &GeneralDialog::leftBtnClicked, this,
        [&] { closedBeforeSignal = !dialog.isVisible(); });
    connect(&dialog, &GeneralDialog::rightBtnClicked, this,
        [&] { closedBeforeSignal = !dialog.isVisible(); });
    LogCapture log;

    // The pressed column holds the object name, so each row clicks a different button.
    QTest::mouseClick(dialog.findChild<QPushButton *>(pressed), Qt::LeftButton);

    QCOMPARE(left.count(), pressed == QLatin1String("leftButton") ? 1 : 0);
    QCOMPARE(right.count(), pressed == QLatin1String("rightButton") ? 1 : 0);
    QCOMPARE(canceled.count(), 0);
    QVERIFY(closedBeforeSignal);
    // closedByButton is a static flag that can still be read after the dialog has gone. A close by
    // button sets it and logs closeEvent:1.
    QVERIFY(GeneralDialog::closedByButton());
    QVERIFY(log.contains("closeEvent:1 \n"));
    // The main window is disabled while the dialog is up and enabled again once it closes, in that
    // order.
    QCOMPARE(window.calls,
        (QStringList {QStringLiteral("disableWindowWithoutText"), QStringLiteral("enableWindow")}));
}

void tst_GeneralDialog::otherCloseCancelsAndRestoresTheWindow()
{
    RecordingMainWindow window;
    GeneralDialog dialog;
    dialog.init(QStringLiteral("Auto Zoom will be Activated"),
        QStringLiteral("Are you sure you want to enable Auto Zoom ?"), QStringLiteral("Cancel"),
        QStringLiteral("Enable"));
    dialog.show();
    // Puts a darkening effect on the main window. A close by other means must take that effect off
    // again.
    window.setGraphicsEffect(new DarkenEffect);
    QSignalSpy left(&dialog, &GeneralDialog::leftBtnClicked);
    QSignalSpy right(&dialog, &GeneralDialog::rightBtnClicked);
    QSignalSpy canceled(&dialog, &GeneralDialog::canceled);
    LogCapture log;

    // What the window manager's close button or the main window's closeAllDialogs does.
    static_cast<QWidget &>(dialog).close();

    // Any close that no button made hides the dialog, emits canceled once and no button signal,
    // and logs closeEvent:0.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(left.count() + right.count(), 0);
    QVERIFY(!window.graphicsEffect());
    QCOMPARE(window.calls.last(), QStringLiteral("enableWindow"));
    QVERIFY(log.contains("closeEvent:0 \n"));
}

void tst_GeneralDialog::constructorClearsTheClosedByButtonFlag()
{
    {
        // A close by button inside this scope leaves the static flag set after the dialog is
        // destroyed. Constructing the next dialog is what clears it.
        GeneralDialog first;
        first.init(QString(), QString(), QString(), QStringLiteral("OK"));
        first.show();
        QTest::mouseClick(button(first, "rightButton"), Qt::LeftButton);
        QVERIFY(GeneralDialog::closedByButton());
    }
    GeneralDialog second;
    QVERIFY(!GeneralDialog::closedByButton());
}

void tst_GeneralDialog::closeOfANeverShownDialogCancelsNothing()
{
    RecordingMainWindow window;
    GeneralDialog dialog;
    dialog.init(
        QStringLiteral("Reset"), QString(), QStringLiteral("Cancel"), QStringLiteral("Reset"));
    QSignalSpy canceled(&dialog, &GeneralDialog::canceled);

    // The call goes through a QWidget reference, so it reaches QWidget::close. On a dialog that
    // was never shown it reports false, emits no canceled and makes no call on the main window.
    QVERIFY(!static_cast<QWidget &>(dialog).close());

    QCOMPARE(canceled.count(), 0);
    QVERIFY(window.calls.isEmpty());
}

void tst_GeneralDialog::secondInitReplacesTheFirst_data()
{
    QTest::addColumn<QString>("firstLeft");
    QTest::addColumn<QString>("secondLeft");

    const QString cancel = QStringLiteral("Cancel");
    // The rows change the number of buttons between the two init calls in each direction, and also
    // keep it the same.
    QTest::addRow("two buttons twice") << cancel << cancel;
    QTest::addRow("one button, then two") << QString() << cancel;
    QTest::addRow("two buttons, then one") << cancel << QString();
}

void tst_GeneralDialog::secondInitReplacesTheFirst()
{
    QFETCH(QString, firstLeft);
    QFETCH(QString, secondLeft);

    GeneralDialog dialog;
    dialog.init(QStringLiteral("Firmware Update"), QStringLiteral("first"), firstLeft,
        QStringLiteral("Update Now"));
    dialog.init(QStringLiteral("Firmware Update Failed"), QStringLiteral("second"), secondLeft,
        QStringLiteral("Try Again"));
    QSignalSpy left(&dialog, &GeneralDialog::leftBtnClicked);
    QSignalSpy right(&dialog, &GeneralDialog::rightBtnClicked);

    dialog.show();
    // Only the second init decides whether the left button is shown.
    QCOMPARE(button(dialog, "leftButton")->isVisible(), !secondLeft.isEmpty());
    QCOMPARE(button(dialog, "rightButton")->text(), QStringLiteral("Try Again"));
    QTest::mouseClick(button(dialog, "rightButton"), Qt::LeftButton);
    QCOMPARE(right.count(), 1);

    if (!secondLeft.isEmpty()) {
        // The right click closed the dialog, so it is shown again before the left button can be
        // clicked.
        dialog.show();
        QTest::mouseClick(button(dialog, "leftButton"), Qt::LeftButton);
        QCOMPARE(left.count(), 1);
    }
    // The count is still 1, so the left click did not also emit the right signal, even after two
    // init calls.
    QCOMPARE(right.count(), 1);
}

void tst_GeneralDialog::scaling_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("header");
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("buttons");
    QTest::addColumn<int>("gap");

    // At 96 DPI the ratio is 1.0, so the form's own sizes stand: 340 by 180 overall, buttons 120
    // by 30, and a 6 px gap between them.
    QTest::addRow("96 DPI keeps the form")
        << 96u << QSize(340, 180) << QSize(340, 30) << QSize(340, 100) << QSize(120, 30) << 6;
    // Widths * 1.5 / 1.03, heights * 1.5 / 1.15, truncated.
    QTest::addRow("144 DPI") << 144u << QSize(495, 234) << QSize(495, 30) << QSize(495, 130)
                             << QSize(174, 39) << 8;
    // Widths * 1.75 / 1.03, heights * 1.75 / 1.15.
    QTest::addRow("168 DPI") << 168u << QSize(577, 273) << QSize(577, 30) << QSize(577, 152)
                             << QSize(203, 45) << 10;
}

void tst_GeneralDialog::scaling()
{
    QFETCH(uint, dpi);
    QFETCH(QSize, minimum);
    QFETCH(QSize, header);
    QFETCH(QSize, content);
    QFETCH(QSize, buttons);
    QFETCH(int, gap);

    // For the 144 DPI row: 340 × 1.5 / 1.03 = 495.1 gives 495 wide, 180 × 1.5 / 1.15 = 234.8 gives
    // 234 high, and the gap is 6 × 1.5 / 1.03 = 8.7, giving 8. The header keeps its 30 px height
    // at every DPI.
    ScopedDisplay display(dpi);
    GeneralDialog dialog;
    dialog.init(
        QStringLiteral("Reset"), QString(), QStringLiteral("Cancel"), QStringLiteral("Reset"));

    // init alone fixes these sizes, before show. After show, the dialog must still be at its
    // minimum size.
    QCOMPARE(dialog.minimumSize(), minimum);
    QCOMPARE(dialog.findChild<QFrame *>(QStringLiteral("frame"))->size(), minimum);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("headerLabel"))->size(), header);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("contentLabel"))->size(), content);
    dialog.show();
    QCOMPARE(dialog.size(), minimum);
    QPushButton *left = button(dialog, "leftButton");
    QPushButton *right = button(dialog, "rightButton");
    QCOMPARE(left->size(), buttons);
    QCOMPARE(right->size(), buttons);
    // The gap runs from the left button's right edge to the right button's left edge.
    QCOMPARE(right->x() - left->x() - left->width(), gap);
    const QFrame *frame = dialog.findChild<QFrame *>(QStringLiteral("frame"));
    // Each button must lie entirely inside the frame, checked in the frame's coordinates.
    for (const QPushButton *shown : {left, right})
        QVERIFY(frame->rect().contains(QRect(shown->mapTo(frame, QPoint(0, 0)), shown->size())));
    dialog.close();
}

void tst_GeneralDialog::buttonTextsFit_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addRow("96 DPI") << 96u;
    QTest::addRow("144 DPI") << 144u;
    QTest::addRow("168 DPI") << 168u;
}

void tst_GeneralDialog::buttonTextsFit()
{
    QFETCH(uint, dpi);

    // Fonts are sized in points, so on the real screen they grow with its DPI: measure them on
    // a surface of that DPI.
    QImage surface(1, 1, QImage::Format_RGB32);
    // For example, 96 DPI / 0.0254 metres per inch = 3779.5, which rounds to 3780 dots per metre.
    // Each row uses the same conversion for its own DPI.
    surface.setDotsPerMeterX(qRound(dpi / 0.0254));
    surface.setDotsPerMeterY(qRound(dpi / 0.0254));
    // The scoped display makes the dialog size its buttons for the same DPI the fonts are measured
    // at.
    ScopedDisplay display(dpi);
    GeneralDialog dialog;
    const QStringList texts {QStringLiteral("Cancel"), QStringLiteral("Update Now"),
        QStringLiteral("Try Again"), QStringLiteral("Enable"), QStringLiteral("Reset"),
        QStringLiteral("OK")};
    for (const QString &text : texts) {
        // Each text goes on both buttons in turn, and the dialog is initialised again each time.
        dialog.init(QString(), QString(), text, text);
        for (QPushButton *shown : {button(dialog, "leftButton"), button(dialog, "rightButton")}) {
            const QFontMetrics metrics(shown->font(), &surface);
            // The 1px border on both sides and a little air.
            QVERIFY2(metrics.horizontalAdvance(text) + 2 + 8 <= shown->width(),
                qPrintable(QStringLiteral("%1: text %2 wide, button %3")
                               .arg(text)
                               .arg(metrics.horizontalAdvance(text))
                               .arg(shown->width())));
            // The height only needs room for the 1 px border above and below.
            QVERIFY2(metrics.height() + 2 <= shown->height(),
                qPrintable(QStringLiteral("%1: text %2 high, button %3")
                               .arg(text)
                               .arg(metrics.height())
                               .arg(shown->height())));
        }
    }
}

QTEST_MAIN(tst_GeneralDialog)
#include "tst_generaldialog.moc"
