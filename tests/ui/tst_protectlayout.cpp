// The overlay: its message box's width on each display, showing with and without the message,
// following its parent's size, and an overlay going while shown.
#include "app/AppConfig.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/ProtectLayout.h"

#include <QLabel>
#include <QtTest>

class tst_ProtectLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void messageWidth_data();
    void messageWidth();
    void showWithAndWithoutText();
    void followsTheParentsSize();
    void goingWhileShownLeavesNothingShown();
};

void tst_ProtectLayout::cleanup()
{
    // appliedScale lives in the shared AppConfig instance, so it is put back to 1.0 after each
    // test; overlayShown is asked of the class, so an overlay left shown by any test fails here.
    AppConfig::instance().appliedScale = 1.0;
    QVERIFY(!ProtectLayout::overlayShown());
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_ProtectLayout::messageWidth_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<double>("appliedScale");
    QTest::addColumn<int>("width");

    // Widths follow the DPI from 337 at 96, truncated: 337 * 1.5 = 505.5 gives 505 at 144 and 337
    // * 1.75 = 589.75 gives 589 at 168. An applied scale of 1.5 divides again: 337 / 1.5 = 224.67
    // gives 224.
    QTest::addRow("96 DPI") << 96u << 1.0 << 337;
    QTest::addRow("144 DPI") << 144u << 1.0 << 505;
    QTest::addRow("168 DPI") << 168u << 1.0 << 589;
    QTest::addRow("96 DPI after tabs adapted to 144") << 96u << 1.5 << 224;
}

void tst_ProtectLayout::messageWidth()
{
    QFETCH(uint, dpi);
    QFETCH(double, appliedScale);
    QFETCH(int, width);

    // Set before the overlay is built, because the label's size is checked straight after
    // construction with no show in between.
    AppConfig::instance().appliedScale = appliedScale;
    ScopedDisplay display(dpi);
    ProtectLayout overlay;
    // Only the width differs between rows; the height is 68 in all four.
    QCOMPARE(overlay.findChild<QLabel *>(QStringLiteral("textLabel"))->size(), QSize(width, 68));
}

void tst_ProtectLayout::showWithAndWithoutText()
{
    QWidget window;
    window.resize(1280, 650);
    window.show();
    // Owned by window, so the overlay is deleted with it.
    auto *overlay = new ProtectLayout(&window);
    overlay->setText(QStringLiteral("Camera is Not Connected"));
    QCOMPARE(overlay->text(), QStringLiteral("Camera is Not Connected"));

    // Shown without text, the overlay still covers the whole 1280 x 650 window and sets the
    // class-wide shown flag.
    overlay->showOverWithoutText(&window);
    QVERIFY(ProtectLayout::overlayShown());
    QVERIFY(overlay->isVisible());
    QVERIFY(!overlay->isTextShown());
    QCOMPARE(overlay->size(), window.size());

    // Already shown: only the size follows, the message stays as it was.
    window.resize(1400, 700);
    overlay->showOver(&window);
    QVERIFY(!overlay->isTextShown());
    QCOMPARE(overlay->size(), QSize(1400, 700));

    // showText brings the message back on an overlay already shown without it.
    overlay->showText();
    QVERIFY(overlay->isTextShown());
    overlay->hideOverlay();
    QVERIFY(!overlay->isVisible());
    QVERIFY(!ProtectLayout::overlayShown());

    // Hiding forgets the without-text choice, so a later showOver shows the message again.
    overlay->showOverWithoutText(&window);
    overlay->hideOverlay();
    overlay->showOver(&window);
    QVERIFY(overlay->isTextShown());
    overlay->hideOverlay();
}

void tst_ProtectLayout::followsTheParentsSize()
{
    QWidget window;
    window.resize(1280, 650);
    window.show();
    // Waits for exposure so that the repaint below actually paints; the size must follow the
    // window then, with no new showOver.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *overlay = new ProtectLayout(&window);
    overlay->showOver(&window);

    window.resize(1500, 800);
    overlay->repaint();
    QCOMPARE(overlay->size(), QSize(1500, 800));
    overlay->hideOverlay();
}

void tst_ProtectLayout::goingWhileShownLeavesNothingShown()
{
    QWidget window;
    window.resize(640, 400);
    {
        // first lives only in this block, so it is destroyed while still shown.
        ProtectLayout first(&window);
        first.showOver(&window);
        QVERIFY(ProtectLayout::overlayShown());
    }
    QVERIFY(!ProtectLayout::overlayShown());

    // The overlay of a window built afterwards shows, rather than only following a size.
    auto *second = new ProtectLayout(&window);
    // The window is shown before showOver because isVisible is true only when every ancestor is
    // visible as well.
    window.show();
    second->showOver(&window);
    QVERIFY(second->isVisible());
    second->hideOverlay();
}

QTEST_MAIN(tst_ProtectLayout)
#include "tst_protectlayout.moc"
