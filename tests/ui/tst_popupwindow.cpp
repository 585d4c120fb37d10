// The hint popup: its size on each display and its place above its parent.
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/PopupWindow.h"

#include <QLabel>
#include <QtTest>

class tst_PopupWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void sizeAndPlace_data();
    void sizeAndPlace();
    void toolWindowAboveEverything();
};

void tst_PopupWindow::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_PopupWindow::sizeAndPlace_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<QSize>("size");

    // In the 168 DPI row the factor 1.75 is 168 / 96: 365 * 1.75 = 638.75 and / 1.03 = 620.1,
    // while 190 * 1.75 = 332.5 and / 1.15 = 289.1, giving 620 x 289.
    QTest::addRow("96 DPI keeps the form") << 96u << QSize(365, 190);
    // 365 * 1.75 / 1.03 and 190 * 1.75 / 1.15, truncated.
    QTest::addRow("168 DPI") << 168u << QSize(620, 289);
}

void tst_PopupWindow::sizeAndPlace()
{
    QFETCH(uint, dpi);
    QFETCH(QSize, size);

    // Declared first, the display outlives the parent and the popup, which are both destroyed
    // before it.
    ScopedDisplay display(dpi);
    QWidget parent;
    parent.setGeometry(500, 400, 20, 20);
    parent.show();
    // Parented to parent, the popup is deleted with it, so cleanup finds no leaked window.
    auto *popup = new PopupWindow(&parent);
    popup->fill(QStringLiteral("Auto Zoom"), QStringLiteral("Auto Zoom will zoom in."));

    QCOMPARE(popup->size(), size);
    QCOMPARE(popup->sizeHint(), size);
    const QPoint parentTopLeft = parent.mapToGlobal(QPoint(0, 0));
    // The popup is expected to be centred horizontally on the parent's top-left corner, with its
    // bottom edge at that corner: at 96 DPI, a top-left mapped to (500, 400) gives (500 - 182, 400
    // - 190) = (318, 210).
    QCOMPARE(popup->pos(),
        QPoint(parentTopLeft.x() - size.width() / 2, parentTopLeft.y() - size.height()));
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
        QStringLiteral("Auto Zoom"));
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("contentLabel"))->text(),
        QStringLiteral("Auto Zoom will zoom in."));

    // The title's font is in points and grows with the screen: its row still holds a whole
    // line, descenders included, measured on a surface of the screen's DPI.
    popup->show();
    const QLabel *title = popup->findChild<QLabel *>(QStringLiteral("titleLabel"));
    // A 1 x 1 image carrying the screen's resolution as dots per metre makes QFontMetrics measure
    // at that DPI; 168 DPI is 168 / 0.0254 = 6614 dots per metre.
    QImage surface(1, 1, QImage::Format_RGB32);
    surface.setDotsPerMeterX(qRound(dpi / 0.0254));
    surface.setDotsPerMeterY(qRound(dpi / 0.0254));
    QVERIFY(QFontMetrics(title->font(), &surface).height() <= title->height());
}

// Nothing is shown here: the flags and the attribute must already be set by construction.
void tst_PopupWindow::toolWindowAboveEverything()
{
    QWidget parent;
    PopupWindow popup(&parent);
    QVERIFY(popup.isWindow());
    QVERIFY(popup.windowFlags().testFlag(Qt::Tool));
    QVERIFY(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(popup.testAttribute(Qt::WA_TranslucentBackground));
}

QTEST_MAIN(tst_PopupWindow)
#include "tst_popupwindow.moc"
