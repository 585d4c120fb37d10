// The upload progress dialog: cancel is announced before the dialog closes and resets.
#include "tests/common/LogCapture.h"
#include "tests/ui/RecordingMainWindow.h"
#include "tests/ui/ScopedDisplay.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/style/ApplicationFont.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

class tst_CustomProgressDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void formTexts();
    void japaneseTexts();
    void cancelAnnouncesThenClosesAndResets();
    void closeDialogOnlyWhenShown();
    void grownForTheScreen_data();
    void grownForTheScreen();
};

void tst_CustomProgressDialog::initTestCase()
{
    // The program's font, so that the texts are measured as the user sees them.
    ApplicationFont::choose(QStringLiteral("en_US"));
}

void tst_CustomProgressDialog::cleanup()
{
    // Any top-level window still alive after deferred deletes fails the test.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_CustomProgressDialog::formTexts()
{
    CustomProgressDialog dialog;
    // A dialog that was never shown keeps its form size, 292 x 137, and starts at progress 24.
    QCOMPARE(dialog.size(), QSize(292, 137));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("headerLabel"))->text(),
        QStringLiteral("File Uploading..."));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("hintLabel"))->text(),
        QStringLiteral("This operation may take a while."));
    QCOMPARE(dialog.progress(), 24);
}

void tst_CustomProgressDialog::japaneseTexts()
{
    QTranslator translator;
    // TRANSLATION_FILE is a macro holding the path of the translation file to load.
    QVERIFY(translator.load(QString::fromUtf8(TRANSLATION_FILE)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    CustomProgressDialog dialog;
    // The texts are set while the dialog is built, so the translator is needed only during
    // construction and can be removed right after.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("headerLabel"))->text(),
        QStringLiteral("ファイルをアップロードしています..."));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("hintLabel"))->text(),
        QStringLiteral("この処理にはしばらく時間がかかります。"));
}

void tst_CustomProgressDialog::cancelAnnouncesThenClosesAndResets()
{
    RecordingMainWindow window;
    CustomProgressDialog dialog;
    dialog.show();
    // The recording window installs no effect on show, so one is set by hand for the test to see
    // the dialog remove it.
    window.setGraphicsEffect(new DarkenEffect);
    dialog.setProgress(60);
    bool visibleWhenAnnounced = false;
    int progressWhenAnnounced = -1;
    // Records the dialog's state at the moment cancelBtnClicked fires, to prove the signal comes
    // while the dialog is still visible at 60, before the reset.
    connect(&dialog, &CustomProgressDialog::cancelBtnClicked, this, [&] {
        visibleWhenAnnounced = dialog.isVisible();
        progressWhenAnnounced = dialog.progress();
    });
    LogCapture log;

    QTest::mouseClick(
        dialog.findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);

    QVERIFY(visibleWhenAnnounced);
    QCOMPARE(progressWhenAnnounced, 60);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isShown());
    // After cancel the dialog is closed and reset to 0.
    QCOMPARE(dialog.progress(), 0);
    QVERIFY(log.contains("close \n"));
    // The effect goes; enabling the window is left to the dialog's owner.
    QVERIFY(!window.graphicsEffect());
    // Only the disable call from show is recorded, with no enableWindow after it.
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});
}

void tst_CustomProgressDialog::closeDialogOnlyWhenShown()
{
    CustomProgressDialog dialog;
    dialog.setProgress(50);
    LogCapture log;
    // closeDialog on a dialog that was never shown does nothing: progress stays 50 and nothing is
    // logged.
    dialog.closeDialog();
    QCOMPARE(dialog.progress(), 50);
    QVERIFY(log.text().empty());
}

void tst_CustomProgressDialog::grownForTheScreen_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("bar");
    QTest::addColumn<int>("cancel");

    // At 96 DPI the window, the 240 x 10 bar and the 15 x 15 cancel button keep the form sizes.
    QTest::addRow("96 DPI keeps the form") << 96u << QSize(292, 137) << QSize(240, 10) << 15;
    // Widths * 1.5 / 1.03, heights * 1.5 / 1.15, truncated, as the two-button dialog grows.
    QTest::addRow("144 DPI") << 144u << QSize(425, 178) << QSize(349, 13) << 21;
    // At 168 DPI the ratio is 1.75: 292 * 1.75 / 1.03 = 496.1 and 137 * 1.75 / 1.15 = 208.5
    // truncate to 496 x 208, and the bar goes from 240 x 10 to 407 x 15.
    QTest::addRow("168 DPI") << 168u << QSize(496, 208) << QSize(407, 15) << 25;
}

void tst_CustomProgressDialog::grownForTheScreen()
{
    QFETCH(uint, dpi);
    QFETCH(QSize, window);
    QFETCH(QSize, bar);
    QFETCH(int, cancel);

    ScopedDisplay display(dpi);
    CustomProgressDialog dialog;
    dialog.setProgress(100);
    dialog.show();
    QCOMPARE(dialog.size(), window);
    const auto *progressBar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(progressBar->size(), bar);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"))->size(),
        QSize(cancel, cancel));

    // Fonts are sized in points, so on the real screen they grow with its DPI: measure them on
    // a surface of that DPI. The percentage is drawn in the bar's left margin.
    QImage surface(1, 1, QImage::Format_RGB32);
    // Dots per metre are dpi / 0.0254, e.g. 168 / 0.0254 ≈ 6614, so QFontMetrics on this surface
    // measures point sizes at the screen's DPI.
    surface.setDotsPerMeterX(qRound(dpi / 0.0254));
    surface.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QFontMetrics percentMetrics(progressBar->font(), &surface);
    // The margin keeps its form share of 30 in 240 pixels: 407 * 30 / 240 = 50 at 168 DPI.
    const int margin = bar.width() * 30 / 240;
    QVERIFY2(percentMetrics.horizontalAdvance(QStringLiteral("100%")) < margin,
        qPrintable(QStringLiteral("100%% is %1 wide, the margin %2")
                       .arg(percentMetrics.horizontalAdvance(QStringLiteral("100%")))
                       .arg(margin)));
    for (const char *name : {"headerLabel", "hintLabel"}) {
        const QLabel *label = dialog.findChild<QLabel *>(QLatin1String(name));
        const QFontMetrics metrics(label->font(), &surface);
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width()
                && metrics.height() <= label->height(),
            name);
        // Each label must also lie wholly inside the dialog, once mapped into the dialog's
        // coordinates.
        QVERIFY(QRect(QPoint(0, 0), window)
                    .contains(QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size())));
    }
    dialog.closeDialog();
}

QTEST_MAIN(tst_CustomProgressDialog)
#include "tst_customprogressdialog.moc"
