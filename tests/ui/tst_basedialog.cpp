// The dimming protocol every dialog follows: exec, show and close against the main window, the
// first top-level main window that offers the window states; and Escape ignored everywhere.
#include "tests/common/LogCapture.h"
#include "tests/ui/RecordingMainWindow.h"
#include "tests/ui/TopLevelWindows.h"
#include "ui/dialogs/BusyProgress.h"
#include "ui/dialogs/CustomProgressDialog.h"
#include "ui/dialogs/DarkenEffect.h"
#include "ui/dialogs/GeneralDialog.h"
#include "ui/dialogs/PopupLicenseLayout.h"

#include <QMainWindow>
#include <QtTest>

#include <functional>
#include <memory>

using DialogFactory = std::function<BaseDialog *()>;
// Registered so a factory lambda can be a QTest data column in escapeIsIgnored_data.
Q_DECLARE_METATYPE(DialogFactory)

// The ways a dialog can go besides its own buttons.
enum class Closing { WidgetClose, Hide, Accept, Reject };
// Registered so Closing can be a QTest data column.
Q_DECLARE_METATYPE(Closing)

class tst_BaseDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void execDimsTheWholeWindowUntilClosed();
    void showAsksForTheOverlay();
    void shownThroughAWidgetPointer();
    void everyWayOfClosingRestoresTheWindow_data();
    void everyWayOfClosingRestoresTheWindow();
    void minimizingIsNotClosing();
    void closeOfANeverShownDialog();
    void secondCloseIsHarmless();
    void withoutMainWindowNothingIsDimmed();
    void mainWindowWithoutStatesIsLeftAlone();
    void escapeIsIgnored_data();
    void escapeIsIgnored();
};

void tst_BaseDialog::cleanup()
{
    // Runs after every test function: any top-level window still alive after deferred deletes is
    // named, and the test fails, so a dialog or window left behind is caught.
    const QStringList leaked = TopLevelWindows::remaining();
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QStringLiteral(", "))));
}

void tst_BaseDialog::execDimsTheWholeWindowUntilClosed()
{
    RecordingMainWindow window;
    BaseDialog dialog;
    LogCapture log;
    bool dimmedWhileRunning = false;
    Qt::WindowFlags flagsWhileRunning;
    // exec() blocks in its own event loop, so the checks run from a zero-delay timer that fires
    // inside that loop; with the dialog as context, the lambda is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        dimmedWhileRunning = qobject_cast<DarkenEffect *>(window.graphicsEffect()) != nullptr;
        flagsWhileRunning = dialog.windowFlags();
        dialog.close();
    });

    dialog.exec();

    QVERIFY(dimmedWhileRunning);
    // During exec the dialog is frameless but not stay-on-top; stay-on-top is set again only after
    // exec returns.
    QVERIFY(flagsWhileRunning.testFlag(Qt::FramelessWindowHint));
    QVERIFY(!flagsWhileRunning.testFlag(Qt::WindowStaysOnTopHint));
    // Ready for a later non-modal showing.
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window.graphicsEffect());
    // Only enableWindow is recorded: exec dims through the DarkenEffect on the window rather than
    // a disable call, and closing removes the effect and enables the window.
    QCOMPARE(window.calls, QStringList {QStringLiteral("enableWindow")});
    QCOMPARE(QString::fromStdString(log.text()),
        QStringLiteral("BaseDialog exec \nBaseDialog close \n"));
}

void tst_BaseDialog::showAsksForTheOverlay()
{
    RecordingMainWindow window;
    BaseDialog dialog;
    LogCapture log;
    dialog.show();

    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isShown());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!dialog.isModal());
    // show() asks the main window for disableWindowWithoutText; the recording window only logs
    // that call and installs no effect.
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});

    QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.calls.last(), QStringLiteral("enableWindow"));
    QCOMPARE(QString::fromStdString(log.text()),
        QStringLiteral("BaseDialog show \nBaseDialog close \n"));
}

void tst_BaseDialog::shownThroughAWidgetPointer()
{
    RecordingMainWindow window;
    BaseDialog dialog;
    QWidget &widget = dialog;
    LogCapture log;

    // QWidget::show is not virtual, so this reaches the dialog's own handling only if that
    // handling hooks the showing at the setVisible or event level rather than in a hiding show().
    widget.show();

    QVERIFY(dialog.isShown());
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});
    QCOMPARE(QString::fromStdString(log.text()), QStringLiteral("BaseDialog show \n"));
    dialog.close();
}

void tst_BaseDialog::everyWayOfClosingRestoresTheWindow_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<Closing>("closing");

    // Each way of closing is tried once after show and once during exec, eight rows in all.
    for (const bool modal : {false, true}) {
        const char *how = modal ? "exec" : "show";
        QTest::addRow("%s, close through a QWidget pointer", how) << modal << Closing::WidgetClose;
        QTest::addRow("%s, hide", how) << modal << Closing::Hide;
        QTest::addRow("%s, accept", how) << modal << Closing::Accept;
        QTest::addRow("%s, reject", how) << modal << Closing::Reject;
    }
}

void tst_BaseDialog::everyWayOfClosingRestoresTheWindow()
{
    QFETCH(bool, modal);
    QFETCH(Closing, closing);

    RecordingMainWindow window;
    BaseDialog dialog;
    LogCapture log;
    // Every path goes through a QWidget reference or the QDialog slots accept and reject, so none
    // of them can count on a close declared only in BaseDialog.
    const auto closeIt = [&] {
        QWidget &widget = dialog;
        switch (closing) {
        case Closing::WidgetClose:
            QVERIFY(widget.close());
            break;
        case Closing::Hide:
            widget.hide();
            break;
        case Closing::Accept:
            dialog.accept();
            break;
        case Closing::Reject:
            dialog.reject();
            break;
        }
    };
    if (modal) {
        // In the modal rows closing happens inside exec's event loop, through the timer.
        QTimer::singleShot(0, &dialog, closeIt);
        dialog.exec();
    } else {
        dialog.show();
        // The recording window gets no effect from show, so one is put there by hand to prove that
        // each way of closing removes it.
        window.setGraphicsEffect(new DarkenEffect);
        closeIt();
    }

    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isShown());
    QVERIFY(!window.graphicsEffect());
    QCOMPARE(window.calls.last(), QStringLiteral("enableWindow"));
    // Exactly one close line is logged, whichever path closed the dialog.
    QCOMPARE(log.count("BaseDialog close \n"), 1);

    // Closed once is closed: nothing more to undo.
    QVERIFY(!dialog.close());
    // The second close returns false and adds neither an enableWindow call nor a log line.
    QCOMPARE(window.calls.count(QStringLiteral("enableWindow")), 1);
    QCOMPARE(log.count("BaseDialog close \n"), 1);
}

void tst_BaseDialog::minimizingIsNotClosing()
{
    RecordingMainWindow window;
    BaseDialog dialog;
    dialog.show();
    LogCapture log;

    // Minimising and restoring change only the window state; the dialog must not treat that as
    // closing, so there is no enableWindow call and no log line.
    dialog.setWindowState(Qt::WindowMinimized);
    dialog.setWindowState(Qt::WindowNoState);

    QVERIFY(dialog.isShown());
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});
    QVERIFY(log.text().empty());
    QVERIFY(dialog.close());
    QCOMPARE(window.calls.last(), QStringLiteral("enableWindow"));
}

void tst_BaseDialog::closeOfANeverShownDialog()
{
    RecordingMainWindow window;
    // An effect installed by someone else must survive the close of a dialog that was never shown.
    auto *dimming = new DarkenEffect;
    window.setGraphicsEffect(dimming);
    BaseDialog dialog;
    LogCapture log;

    // close() returns false because the dialog was never shown, and the window must see no call at
    // all.
    QVERIFY(!dialog.close());

    QCOMPARE(window.graphicsEffect(), dimming);
    QVERIFY(window.calls.isEmpty());
    QVERIFY(log.text().empty());
}

void tst_BaseDialog::secondCloseIsHarmless()
{
    RecordingMainWindow window;
    BaseDialog dialog;
    dialog.show();
    QVERIFY(dialog.close());
    QVERIFY(!dialog.close());
    QCOMPARE(window.calls.count(QStringLiteral("enableWindow")), 1);
}

void tst_BaseDialog::withoutMainWindowNothingIsDimmed()
{
    // No top-level window offers the window states here, so mainWindow() finds none; the dialog
    // must still show and close without one.
    QVERIFY(!BaseDialog::mainWindow());
    BaseDialog dialog;
    dialog.show();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.close());
}

void tst_BaseDialog::mainWindowWithoutStatesIsLeftAlone()
{
    // A plain QMainWindow lacks MainWindowStates, so mainWindow() passes it over and exec must
    // leave it undimmed.
    QMainWindow plain;
    QVERIFY(!BaseDialog::mainWindow());
    BaseDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(!plain.graphicsEffect());
        dialog.close();
    });
    dialog.exec();
    QVERIFY(!plain.graphicsEffect());
}

void tst_BaseDialog::escapeIsIgnored_data()
{
    QTest::addColumn<DialogFactory>("make");

    // One row per dialog class, each built fresh by its factory so that every row owns its own
    // instance.
    QTest::addRow("BaseDialog") << DialogFactory([] { return new BaseDialog; });
    QTest::addRow("GeneralDialog") << DialogFactory([]() -> BaseDialog * {
        auto *dialog = new GeneralDialog;
        dialog->init(QStringLiteral("Reset"), QStringLiteral("Reset all settings to default."),
            QStringLiteral("Cancel"), QStringLiteral("Reset"));
        return dialog;
    });
    QTest::addRow("CustomProgressDialog") << DialogFactory([] { return new CustomProgressDialog; });
    QTest::addRow("BusyProgress") << DialogFactory([] { return new BusyProgress; });
    QTest::addRow("PopupLicenseLayout") << DialogFactory([] { return new PopupLicenseLayout; });
}

void tst_BaseDialog::escapeIsIgnored()
{
    QFETCH(DialogFactory, make);

    RecordingMainWindow window;
    // The unique_ptr deletes the dialog at the end of the row, before cleanup looks for leaked
    // windows.
    std::unique_ptr<BaseDialog> dialog(make());
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    dialog->show();

    // Escape normally rejects a QDialog; here it must neither hide the dialog nor emit rejected,
    // and the window must see no enableWindow call.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);

    QVERIFY(dialog->isVisible());
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(window.calls, QStringList {QStringLiteral("disableWindowWithoutText")});
    dialog->close();
}

QTEST_MAIN(tst_BaseDialog)
#include "tst_basedialog.moc"
