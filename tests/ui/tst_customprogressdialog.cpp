// The upload progress dialog: cancel is announced before the dialog closes and resets.
#include "tests/common/LogCapture.h"
#include "tests/ui/RecordingMainWindow.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/DarkenEffect.h"

#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

class tst_CustomProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void formTexts();
    void japaneseTexts();
    void cancelAnnouncesThenClosesAndResets();
    void closeDialogOnlyWhenShown();
};

void tst_CustomProgressDialog::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_CustomProgressDialog::formTexts()
{
    CustomProgressDialog dialog;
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
    QVERIFY(translator.load(QString::fromUtf8(TRANSLATION_FILE)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    CustomProgressDialog dialog;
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
    window.setGraphicsEffect(new DarkenEffect);
    dialog.setProgress(60);
    bool visibleWhenAnnounced = false;
    int progressWhenAnnounced = -1;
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
    QCOMPARE(dialog.progress(), 0);
    QVERIFY(log.contains("close \n"));
    // The effect goes; enabling the window is left to the dialog's owner.
    QVERIFY(!window.graphicsEffect());
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});
}

void tst_CustomProgressDialog::closeDialogOnlyWhenShown()
{
    CustomProgressDialog dialog;
    dialog.setProgress(50);
    LogCapture log;
    dialog.closeDialog();
    QCOMPARE(dialog.progress(), 50);
    QVERIFY(log.text().empty());
}

QTEST_MAIN(tst_CustomProgressDialog)
#include "tst_customprogressdialog.moc"
