// The notice viewer: a readable file is shown as HTML, a missing one shows nothing.
#include "tests/common/LogCapture.h"
#include "tests/ui/RecordingMainWindow.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/PopupLicenseLayout.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

class tst_PopupLicenseLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void missingFileShowsNothing();
    void noticeShownAndClosed();
};

// QtTest runs this after every test function; it fails with whatever TopLevelWindows::remaining()
// reports, so a window left open fails the test that left it rather than the next one.
void tst_PopupLicenseLayout::cleanup()
{
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_PopupLicenseLayout::missingFileShowsNothing()
{
    RecordingMainWindow window;
    PopupLicenseLayout viewer;
    // The capture starts before showNotice so the viewer's open failure is caught; the whole
    // captured text is compared, so any further output also fails the test.
    LogCapture log;

    viewer.showNotice(QStringLiteral("Open Source Licenses (Camera)"),
        QStringLiteral("/nonexistent/OPEN SOURCE SOFTWARE NOTICE.htm"));

    QCOMPARE(QString::fromStdString(log.text()), QStringLiteral("open failed\n"));
    // A failed open leaves the viewer hidden and records no call on the main window, so nothing is
    // disabled that would then need enabling again.
    QVERIFY(!viewer.isVisible());
    QVERIFY(!viewer.isShown());
    QVERIFY(window.calls.isEmpty());
}

void tst_PopupLicenseLayout::noticeShownAndClosed()
{
    // The notice goes into a temporary folder that is removed with folder at the end of the test;
    // the file is closed before showNotice so its contents are on disk when the viewer reads them.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile notice(folder.filePath(QStringLiteral("notice.htm")));
    QVERIFY(notice.open(QIODevice::WriteOnly));
    notice.write("<html><body><h1>Notice</h1><p>Qt 5 under the LGPL.</p></body></html>");
    notice.close();

    RecordingMainWindow window;
    PopupLicenseLayout viewer;
    viewer.showNotice(QStringLiteral("Open Source Licenses (PC Tool)"), notice.fileName());

    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.title(), QStringLiteral("Open Source Licenses (PC Tool)"));
    QVERIFY(viewer.browser()->toPlainText().contains(QStringLiteral("Qt 5 under the LGPL.")));
    QVERIFY(viewer.browser()->isReadOnly());
    QVERIFY(viewer.browser()->openExternalLinks());
    // Showing records exactly one call, disableWindowWithoutText; closing must leave enableWindow
    // as the last call, so the two calls pair up.
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});

    // The close button is found by its object name, so renaming it in the viewer breaks this
    // lookup.
    QTest::mouseClick(
        viewer.findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    QVERIFY(!viewer.isVisible());
    QCOMPARE(window.calls.last(), QStringLiteral("enableWindow"));
}

QTEST_MAIN(tst_PopupLicenseLayout)
#include "tst_popuplicenselayout.moc"
