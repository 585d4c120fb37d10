// The tabs' common base: its busy window and the shared rescale at 96, 144 and 168 DPI.
#include "app/AppConfig.h"
#include "tests/common/LogCapture.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/tabs/BaseTab.h"
#include "ui/widgets/QProgressIndicator.h"

#include <QLabel>
#include <QtTest>

// A tab of 310 x 650 with a 300 x 400 content widget: row A (50 high) holds one label, row B
// (40 high) two.
class FixtureTab : public BaseTab
{
    Q_OBJECT

public:
    explicit FixtureTab(QWidget *parent = nullptr)
        : BaseTab(parent)
        , content(new QWidget(this))
        , rowA(new QWidget(content))
        , rowB(new QWidget(content))
    {
        resize(310, 650);
        content->resize(300, 400);
        rowA->resize(301, 50);
        rowB->resize(301, 40);
        new QLabel(QStringLiteral("Brightness"), rowA);
        new QLabel(QStringLiteral("Gain"), rowB);
        new QLabel(QStringLiteral("Exposure time"), rowB);
    }

    // Keeps rescaleTab's result so tests can check the height it added; maxContentSize stays null
    // unless a test points it at its own QSize.
    void rescale() override { addition = rescaleTab(content, maxContentSize); }

    QWidget *content;
    QWidget *rowA;
    QWidget *rowB;
    QSize *maxContentSize = nullptr;
    // -1 means rescale has not run yet.
    int addition = -1;
};

class tst_BaseTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void rescale_data();
    void rescale();
    void rowsGrowAgainOnEachRescaleAbove150();
    void contentBoundedByMaximum_data();
    void contentBoundedByMaximum();
    void widthsRelativeToAppliedScale();
    void busyWindowBelongsToTheTabsParent();
};

void tst_BaseTab::cleanup()
{
    // appliedScale is a shared setting that some tests change; resetting it here starts the next
    // test function at scale 1.
    AppConfig::instance().appliedScale = 1.0;
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_BaseTab::rescale_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<int>("addition");
    QTest::addColumn<int>("rowAHeight");
    QTest::addColumn<int>("rowBHeight");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QSize>("contentSize");

    // Widths grow by dpi / 96: at 168 DPI, 310 * 1.75 = 542.5 truncates to 542 and 300 * 1.75 =
    // 525, while the content height grows only by the returned addition, 400 + 13 = 413.
    QTest::addRow("96 DPI") << 96u << 0 << 50 << 40 << 310 << QSize(300, 400);
    // At 144 DPI (ratio 1.5) widths become 465 and 450, but no row grows and nothing is added to
    // the height.
    QTest::addRow("144 DPI grows no row") << 144u << 0 << 50 << 40 << 465 << QSize(450, 400);
    // Row A: +5 to 55. Row B, once per label: +4 to 44, then trunc(44 * 0.1 + 9) = 13 and 48.
    QTest::addRow("168 DPI") << 168u << 13 << 55 << 48 << 542 << QSize(525, 413);
}

void tst_BaseTab::rescale()
{
    QFETCH(uint, dpi);
    QFETCH(int, addition);
    QFETCH(int, rowAHeight);
    QFETCH(int, rowBHeight);
    QFETCH(int, tabWidth);
    QFETCH(QSize, contentSize);

    FixtureTab tab;
    ScopedDisplay display(dpi);
    LogCapture log;
    tab.rescale();

    QCOMPARE(tab.addition, addition);
    QCOMPARE(tab.rowA->height(), rowAHeight);
    QCOMPARE(tab.rowB->height(), rowBHeight);
    QCOMPARE(tab.width(), tabWidth);
    QCOMPARE(tab.content->size(), contentSize);
    // The label-height message appears only above a ratio of 1.5, which here means 168 DPI alone.
    QCOMPARE(log.contains("ratio > 1.5, modify max height for labels \n"), dpi > 144);
    // The addition is logged under the concrete tab's class name, FixtureTab.
    QVERIFY(log.contains("FixtureTab heightAddtion " + std::to_string(addition) + "\n"));
}

void tst_BaseTab::rowsGrowAgainOnEachRescaleAbove150()
{
    FixtureTab tab;
    ScopedDisplay display(168);
    tab.rescale();
    // Rows are not reset between calls, so the second rescale at 1.75 grows row A again, from 55
    // to 60, and the content grows by the new addition on top of 413.
    AppConfig::instance().appliedScale = 1.75;
    tab.rescale();
    QCOMPARE(tab.rowA->height(), 60);
    QCOMPARE(tab.content->height(), 413 + tab.addition);
}

void tst_BaseTab::contentBoundedByMaximum_data()
{
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<int>("contentHeight");

    QTest::addRow("room above") << QSize(311, 500) << 413;
    // With a 380-high maximum raised by 13 to 393, the 413 content is held to 393; with 500 there
    // is room and it keeps 413.
    QTest::addRow("content taller than the maximum") << QSize(311, 380) << 393;
}

void tst_BaseTab::contentBoundedByMaximum()
{
    QFETCH(QSize, maximum);
    QFETCH(int, contentHeight);

    FixtureTab tab;
    QSize maxContentSize = maximum;
    tab.maxContentSize = &maxContentSize;
    ScopedDisplay display(168);
    tab.rescale();
    // rescaleTab raises the caller's maximum height by the same 13 it adds and leaves the width
    // unchanged.
    QCOMPARE(maxContentSize, QSize(maximum.width(), maximum.height() + 13));
    QCOMPARE(tab.content->height(), contentHeight);
}

void tst_BaseTab::widthsRelativeToAppliedScale()
{
    FixtureTab tab;
    tab.setFixedWidth(465);
    tab.content->setFixedWidth(450);
    // Widths are taken relative to the scale already applied: set up for 1.5 at 465, the tab
    // returns to 465 / 1.5 = 310 when rescaled at 96 DPI, and the content goes from 450 to 300.
    AppConfig::instance().appliedScale = 1.5;
    ScopedDisplay display(96);
    tab.rescale();
    QCOMPARE(tab.width(), 310);
    QCOMPARE(tab.content->width(), 300);
}

void tst_BaseTab::busyWindowBelongsToTheTabsParent()
{
    QWidget tabWidget;
    auto *tab = new FixtureTab(&tabWidget);
    // The busy window is parented to the tab's parent, not to the tab, and is a window of its own
    // with an animated indicator; a tab without a parent becomes its owner itself.
    QCOMPARE(tab->busyProgress()->parent(), &tabWidget);
    QVERIFY(tab->busyProgress()->isWindow());
    QVERIFY(tab->busyProgress()->indicator()->isAnimated());

    FixtureTab orphan;
    QCOMPARE(orphan.busyProgress()->parent(), &orphan);
}

QTEST_MAIN(tst_BaseTab)
#include "tst_basetab.moc"
