// The Mode tab: the combo's reverse order, each format's default entry, the switcher's clicks,
// the chosen entry and the form's placeholder items, and its size on each display.
#include "app/AppConfig.h"
#include "tests/common/LogCapture.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/tabs/ModeTab.h"
#include "ui/widgets/CenterComboBox.h"
#include "ui/widgets/CustomModeSwitcher.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <vector>

namespace {

using Modes = std::vector<RESOLUTION_LIST>;

// Builds a catalogue entry by brace initialisation, so the arguments must follow the struct's
// field order: index, width, height, fps, format.
RESOLUTION_LIST mode(int index, int width, int height, int fps, const char *format)
{
    return {index, width, height, fps, format};
}

// Two MJPG modes and one H264 mode, as a camera's catalogue lists them.
Modes catalogue()
{
    // The H264 entry starts again at index 0, so entries of different formats share indexes and
    // only the format tells them apart.
    return {mode(0, 1920, 1080, 30, "MJPG"), mode(1, 1280, 720, 30, "MJPG"),
        mode(0, 1920, 1080, 30, "H264")};
}

// Flattens an entry for comparison, e.g. mode(1, 1280, 720, 30, "MJPG") gives "1:1280x720@30
// MJPG"; the format comes last, after a space.
QString describe(const RESOLUTION_LIST &r)
{
    return QStringLiteral("%1:%2x%3@%4 %5")
        .arg(r.index)
        .arg(r.width)
        .arg(r.height)
        .arg(r.fps)
        .arg(QString::fromStdString(r.format));
}

} // namespace

// Registers Modes with the meta-type system so a QTest data column can carry a whole catalogue.
Q_DECLARE_METATYPE(Modes)

class tst_ModeTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void comboListsTheFormatsEntriesInReverse();
    void defaultEntry_data();
    void defaultEntry();
    void switcherTextsAndClicks();
    void clickingTheCheckedModeChangesNothing();
    void switchingModeRebuildsTheComboFirst();
    void choosingAnEntryEmitsIt();
    void placeholderItemsEmitNothing();
    void comboPopupItems();
    void rescale_data();
    void rescale();
    void scrollBarKeepsItsLookUnderAWindowSheet();

private:
    // Looks the combo up by object name; the tests dereference the result without a null check.
    static CenterComboBox *combo(ModeTab &tab)
    {
        return tab.findChild<CenterComboBox *>(QStringLiteral("comboBox"));
    }
    // The switcher's button with identifier id.
    static QAbstractButton *modeButton(QWidget &owner, int id)
    {
        // Any id other than 1 maps to "Mode2".
        return owner.findChild<QAbstractButton *>(
            id == 1 ? QStringLiteral("Mode1") : QStringLiteral("Mode2"));
    }
    // Collects the combo's texts in display order, so tests can compare the whole list at once.
    static QStringList items(ModeTab &tab)
    {
        QStringList texts;
        for (int i = 0; i < combo(tab)->count(); ++i)
            texts << combo(tab)->itemText(i);
        return texts;
    }

    // Every test runs under a ScopedDisplay built with 96, the value rescale's first row also
    // expects; rescale builds its own display for each of its rows.
    ScopedDisplay m_display {96};
};

// AppConfig is a shared singleton that ModeTab reads and several tests change, so each test starts
// from the three-mode catalogue with width, height and fps at 0, which the data rows treat as
// nothing configured.
void tst_ModeTab::init()
{
    AppConfig &config = AppConfig::instance();
    config.defaultWidth = 0;
    config.defaultHeight = 0;
    config.defaultFps = 0;
    config.resolutionList = catalogue();
}

// Fails the test and names each top-level window still open, so every test must destroy the
// windows it creates.
void tst_ModeTab::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_ModeTab::comboListsTheFormatsEntriesInReverse()
{
    ModeTab tab;
    // Capture starts before refreshValues, so the rebuild's log lines are recorded.
    LogCapture log;
    tab.refreshValues();

    // The catalogue lists 1920x1080 before 1280x720, and the combo shows them the other way round.
    QCOMPARE(items(tab), (QStringList {"1280x720(30p)", "1920x1080(30p)"}));
    QCOMPARE(ModeTab::modeList().size(), size_t(2));
    // modeList holds only the current format's entries, reversed like the combo, so its first
    // entry is catalogue index 1.
    QCOMPARE(describe(ModeTab::modeList()[0]), QStringLiteral("1:1280x720@30 MJPG"));
    // Position 1 is 1920x1080 at 30 fps, the default chosen when nothing is configured.
    QCOMPARE(combo(tab)->currentIndex(), 1);
    QCOMPARE(ModeTab::currentMode(), 2);
    QVERIFY(modeButton(tab, 2)->isChecked());
    QVERIFY(log.contains("modifyComboBoxItem mode: 2, count: 4\ncomboBox count: 2\n"
                         "setMJPGDefault\nfound index: 1\n"));

    QCOMPARE(describe(tab.setMJPGDefault()), QStringLiteral("0:1920x1080@30 MJPG"));
}

void tst_ModeTab::defaultEntry_data()
{
    QTest::addColumn<Modes>("modes");
    QTest::addColumn<QSize>("configuredSize");
    QTest::addColumn<int>("configuredFps");
    QTest::addColumn<int>("wanted"); // the mode asked for: 1 H264, 2 MJPG
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("result");

    // What describe yields when no entry is chosen; both the position and the result show that
    // nothing was picked.
    const QString none = QStringLiteral("0:0x0@0 ");
    QTest::addRow("nothing configured: 1080p30")
        << catalogue() << QSize() << 0 << 2 << 1 << "0:1920x1080@30 MJPG";
    // 1280x720 at 30 fps is the first entry after reversal, hence position 0.
    QTest::addRow("configured mode")
        << catalogue() << QSize(1280, 720) << 30 << 2 << 0 << "1:1280x720@30 MJPG";
    QTest::addRow("frame rate not configured: 1080p30")
        << catalogue() << QSize(1280, 720) << 0 << 2 << 1 << "0:1920x1080@30 MJPG";
    QTest::addRow("height not configured: 1080p30")
        << catalogue() << QSize(1280, 0) << 30 << 2 << 1 << "0:1920x1080@30 MJPG";
    // A configured mode that is not offered gives no entry; it does not fall back to 1080p30.
    QTest::addRow("configured mode not offered")
        << catalogue() << QSize(640, 360) << 30 << 2 << 0 << none;
    QTest::addRow("H264 1080p30") << catalogue() << QSize() << 0 << 1 << 0 << "0:1920x1080@30 H264";
    QTest::addRow("H264 without 1080p30")
        << Modes {mode(0, 1920, 1080, 15, "H264"), mode(1, 1280, 720, 30, "H264")} << QSize() << 0
        << 1 << 0 << none;
    // The catalogue lists a mode once per pin block; the list's first of them is the last entry.
    QTest::addRow("last match wins") << Modes {mode(0, 1920, 1080, 30, "MJPG"),
        mode(4, 1920, 1080, 30, "MJPG"), mode(5, 640, 360, 30, "MJPG")}
                                     << QSize() << 0 << 2 << 2 << "0:1920x1080@30 MJPG";
    // "MJPGX" is not taken as MJPG, so only the index 1 entry is listed and it sits at position 0.
    QTest::addRow("format compared whole")
        << Modes {mode(0, 1920, 1080, 30, "MJPGX"), mode(1, 1920, 1080, 30, "MJPG")} << QSize() << 0
        << 2 << 0 << "1:1920x1080@30 MJPG";
}

void tst_ModeTab::defaultEntry()
{
    QFETCH(Modes, modes);
    QFETCH(QSize, configuredSize);
    QFETCH(int, configuredFps);
    QFETCH(int, wanted);
    QFETCH(int, position);
    QFETCH(QString, result);

    AppConfig &config = AppConfig::instance();
    config.resolutionList = modes;
    // A default QSize is invalid and becomes 0 by 0; QSize(1280, 0) is valid and keeps its 0
    // height.
    config.defaultWidth = configuredSize.isValid() ? configuredSize.width() : 0;
    config.defaultHeight = configuredSize.isValid() ? configuredSize.height() : 0;
    config.defaultFps = configuredFps;
    ModeTab tab;
    tab.refreshValues();
    // refreshValues leaves the tab in MJPG, so H264 rows click button 1 first.
    if (wanted == 1)
        QTest::mouseClick(modeButton(tab, 1), Qt::LeftButton);

    // Capture starts only now, so the log lines checked below come from the default lookup under
    // test, not from refreshValues' own MJPG lookup.
    LogCapture log;
    const RESOLUTION_LIST chosen = wanted == 1 ? tab.setH264Default() : tab.setMJPGDefault();
    QCOMPARE(describe(chosen), result);
    QCOMPARE(combo(tab)->currentIndex(), position);
    QCOMPARE(ModeTab::currentMode(), wanted);
    QVERIFY(modeButton(tab, wanted)->isChecked());
    QVERIFY(log.contains(wanted == 1 ? "setH264Default\n" : "setMJPGDefault\n"));
    QVERIFY(log.contains("found index: " + std::to_string(position) + "\n"));
}

void tst_ModeTab::switcherTextsAndClicks()
{
    CustomModeSwitcher standalone;
    QCOMPARE(modeButton(standalone, 1)->text(), QStringLiteral("ModeA"));
    QVERIFY(modeButton(standalone, 1)->isChecked());
    QSignalSpy changes(&standalone, &CustomModeSwitcher::modeChanged);
    // checkButton moves the check without emitting modeChanged; only the clicks below emit, each
    // carrying the clicked id.
    standalone.checkButton(2);
    QVERIFY(modeButton(standalone, 2)->isChecked());
    QVERIFY(!modeButton(standalone, 1)->isChecked());
    QCOMPARE(changes.count(), 0);

    LogCapture log;
    QTest::mouseClick(modeButton(standalone, 2), Qt::LeftButton);
    QTest::mouseClick(modeButton(standalone, 1), Qt::LeftButton);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toInt(), 2);
    QCOMPARE(changes.at(1).at(0).toInt(), 1);
    // Each logged line ends in a space before its newline.
    QVERIFY(log.contains("buttonJudge 2 \nbuttonJudge 1 \n"));

    ModeTab tab;
    QCOMPARE(modeButton(tab, 1)->text(), QStringLiteral("H264"));
    QCOMPARE(modeButton(tab, 2)->text(), QStringLiteral("MJPG"));
}

void tst_ModeTab::clickingTheCheckedModeChangesNothing()
{
    ModeTab tab;
    tab.refreshValues();
    // Clicking the button that is already checked is still logged, but emits no signal and leaves
    // the combo as it was.
    QSignalSpy modes(&tab, &ModeTab::onModeChanged);
    LogCapture log;
    QTest::mouseClick(modeButton(tab, 2), Qt::LeftButton);
    QCOMPARE(modes.count(), 0);
    QVERIFY(log.contains("buttonJudge 2 \n"));
    QVERIFY(!log.contains("mode changed"));
    QCOMPARE(items(tab), (QStringList {"1280x720(30p)", "1920x1080(30p)"}));
}

void tst_ModeTab::switchingModeRebuildsTheComboFirst()
{
    ModeTab tab;
    tab.refreshValues();
    QStringList itemsWhenEmitted;
    QList<int> emitted;
    // The slot reads the combo's items at the moment the signal fires, showing that the combo is
    // rebuilt before the signal is emitted, even though "mode changed" is logged first.
    connect(&tab, &ModeTab::onModeChanged, this, [&](int mode) {
        emitted << mode;
        itemsWhenEmitted = items(tab);
    });
    LogCapture log;
    QTest::mouseClick(modeButton(tab, 1), Qt::LeftButton);

    QCOMPARE(emitted, QList<int> {1});
    QCOMPARE(itemsWhenEmitted, QStringList {"1920x1080(30p)"});
    QCOMPARE(ModeTab::currentMode(), 1);
    QCOMPARE(describe(ModeTab::modeList().at(0)), QStringLiteral("0:1920x1080@30 H264"));
    // count: 2 is the MJPG combo's item count before the rebuild.
    QVERIFY(log.contains("mode changed: 1\nmodifyComboBoxItem mode: 1, count: 2\n"));
}

void tst_ModeTab::choosingAnEntryEmitsIt()
{
    ModeTab tab;
    tab.refreshValues();
    QSignalSpy chosen(&tab, &ModeTab::onResolutionChanged);
    LogCapture log;
    // The keys move the current item and activate it, as a choice in the list does.
    QTest::keyClick(combo(tab), Qt::Key_Up);

    QCOMPARE(chosen.count(), 1);
    // value<RESOLUTION_LIST> needs that type registered as a meta type.
    QCOMPARE(describe(chosen.at(0).at(0).value<RESOLUTION_LIST>()),
        QStringLiteral("1:1280x720@30 MJPG"));
    QVERIFY(log.contains("comboBoxSelected changed: 0, 1280x720(30p)\n"
                         "RESOLUTION_LIST: 1280x720, fps:30 MJPG\n"));
}

void tst_ModeTab::placeholderItemsEmitNothing()
{
    // Before the first rebuild the mode list is empty and the form's items stand.
    AppConfig::instance().resolutionList.clear();
    // A throwaway tab's rebuild empties modeList, which the tab shares through static access, so
    // the next tab keeps the form's four items.
    ModeTab().refreshValues();
    ModeTab tab;
    QCOMPARE(items(tab),
        (QStringList {"2560x1440(30p)", "1920x1080(30p)", "1280x720(30p)", "640x360(30p)"}));
    QSignalSpy chosen(&tab, &ModeTab::onResolutionChanged);
    LogCapture log;
    // Down moves from position 0 to 1; with no modeList entry at index 1, the choice is logged and
    // dropped.
    QTest::keyClick(combo(tab), Qt::Key_Down);

    QCOMPARE(chosen.count(), 0);
    QVERIFY(log.contains("comboBoxSelected changed: 1, 1920x1080(30p)\n"
                         "comboBoxSelected: no mode for index 1, ignored\n"));
}

void tst_ModeTab::comboPopupItems()
{
    ModeTab tab;
    tab.refreshValues();
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    CenterComboBox &box = *combo(tab);
    QWidget *popup = box.view()->window();
    // The popup's flags and attributes are checked before it is first shown.
    QVERIFY(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(popup->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    QVERIFY(popup->testAttribute(Qt::WA_TranslucentBackground));

    box.showPopup();
    for (int i = 0; i < box.count(); ++i) {
        // Each row reports, and is drawn at, a height of 40, with its text centred.
        QCOMPARE(box.itemData(i, Qt::SizeHintRole).toSize().height(), 40);
        QCOMPARE(box.itemData(i, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(box.view()->visualRect(box.model()->index(i, 0)).height(), 40);
    }
    const int shownAt = popup->y();
    box.hidePopup();
    // The qualified call skips CenterComboBox's override; that override places the popup 8 pixels
    // lower than the base QComboBox version.
    box.QComboBox::showPopup();
    QCOMPARE(shownAt, popup->y() + 8);
    box.hidePopup();
}

void tst_ModeTab::rescale_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<int>("titleHeight");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<QSize>("contentSize");

    QTest::addRow("96 DPI") << 96u << 55 << 310 << QSize(301, 648);
    // Only the title row holds a label: 55 grows by 5.
    QTest::addRow("168 DPI") << 168u << 60 << 542 << QSize(526, 653);
}

void tst_ModeTab::rescale()
{
    QFETCH(uint, dpi);
    QFETCH(int, titleHeight);
    QFETCH(int, tabWidth);
    QFETCH(QSize, contentSize);

    // The display and the log capture are both set up before the tab is constructed, because
    // sizing and the heightAddtion line happen during construction.
    ScopedDisplay display(dpi);
    LogCapture log;
    ModeTab tab;
    QCOMPARE(tab.findChild<QWidget *>(QStringLiteral("titleWidget"))->height(), titleHeight);
    QCOMPARE(tab.width(), tabWidth);
    QCOMPARE(
        tab.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->size(), contentSize);
    // The logged addition is the content height above 648: 0 at 96 DPI and 5 at 168 DPI.
    QVERIFY(
        log.contains("ModeTab heightAddtion " + std::to_string(contentSize.height() - 648) + "\n"));
}

void tst_ModeTab::scrollBarKeepsItsLookUnderAWindowSheet()
{
    // The main window colours everything below it with a sheet set before the tabs exist.
    QWidget window;
    window.setStyleSheet(QStringLiteral("background-color: rgb(34, 40, 48);"));
    // The window owns the tab, so both are destroyed together and cleanup finds no window left
    // open.
    auto *tab = new ModeTab(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The scroll bar stays 5 wide even though the window's style sheet was set first.
    QCOMPARE(tab->findChild<QScrollArea *>()->verticalScrollBar()->sizeHint().width(), 5);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(tst_ModeTab)
#include "tst_modetab.moc"
