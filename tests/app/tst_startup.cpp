// The real start-up in its own process: line order, debug off, and the language branch as the
// system locale and the translation file beside the program decide it.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesInOrderWithDebug();
    void nothingOnStandardOutputWithoutDebug();
    void language_data();
    void language();
    void commandLine_data();
    void commandLine();

private:
    // Holds what one run of the probe left behind, plus the directory it ran from for building
    // expected paths.
    struct Run
    {
        QString directory;
        QString out;
        QString err;
        // Stays -1 only if start returns before reading the exit code.
        int exitCode = -1;
    };
    // Starts a copy of the probe in dir with the given APSet.ini, locale and arguments; without
    // a display, no platform is named and none is reachable.
    static Run start(QTemporaryDir &dir, const QByteArray &ini, const QString &locale,
        bool withTranslation, const QStringList &arguments = {}, bool withDisplay = true);
};

tst_Startup::Run tst_Startup::start(QTemporaryDir &dir, const QByteArray &ini,
    const QString &locale, bool withTranslation, const QStringList &arguments, bool withDisplay)
{
    Run run;
    run.directory = dir.path();
    // The probe is copied into the temporary directory so that APSet.ini and the languages folder
    // sit beside the program it runs.
    const QString program = dir.filePath(QStringLiteral("startupprobe"));
    QFile::copy(QStringLiteral(STARTUP_PROBE), program);
    QFile ini_file(dir.filePath(QStringLiteral("APSet.ini")));
    if (ini_file.open(QIODevice::WriteOnly))
        ini_file.write(ini);
    ini_file.close();
    // The translation is placed at languages/mx47k32_ja.qm under the program's directory, which is
    // where the Japanese branch looks for it.
    if (withTranslation) {
        QDir(dir.path()).mkdir(QStringLiteral("languages"));
        QFile::copy(QStringLiteral(TRANSLATION_FILE),
            dir.filePath(QStringLiteral("languages/mx47k32_ja.qm")));
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both LC_ALL and LANG are set so the system locale the probe reads is the requested one,
    // whatever the test machine's own settings.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    if (withDisplay) {
        // With a display the offscreen platform lets the window be built without a screen.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // Without a display every variable that could name or reach a platform is removed, so only
        // code that needs no display can succeed.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A probe still running after 60 seconds is killed, and its output so far is still read below.
    if (!process.waitForFinished(60000))
        process.kill();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitCode();
    return run;
}

void tst_Startup::linesInOrderWithDebug()
{
    QTemporaryDir dir;
    // English locale with no translation beside the program, so only the plain start-up lines
    // appear.
    const Run run = start(dir, "[Config]\ndebug=1\n", QStringLiteral("en_US.UTF-8"), false);
    QCOMPARE(run.exitCode, 0);
    // The ini path in the first line is the program's own directory, filled in from run.directory.
    const QString expected
        = QStringLiteral("iniFilePath: %1/APSet.ini\n"
                         "debugMode: 1\n"
                         "AP_VERSION 1.02.00 \n"
                         "Manufacture : Kora Vision, Product : KORA-ZT51MV 4K Conference Camera, "
                         "DeviceName : KORA-ZT51MV\n"
                         "UVC VID: 14913, PID : 20737\n"
                         "UAC VID: 14913, PID : 20738\n"
                         "MassStorage VID: 14913, PID : 20739\n"
                         "locale: en_US\n")
              .arg(run.directory);
    // The start-up lines come first; the rest of the window's construction follows them.
    QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
}

void tst_Startup::nothingOnStandardOutputWithoutDebug()
{
    QTemporaryDir dir;
    const Run run = start(dir, "[Config]\ndebug=0\n", QStringLiteral("en_US.UTF-8"), false);
    QCOMPARE(run.exitCode, 0);
    // With debug off the window is still built, as the title line on standard error shows, yet
    // standard output stays empty.
    QVERIFY2(run.err.contains(QLatin1String("title: ")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

void tst_Startup::language_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("withTranslation");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("title");

    // The title expected whenever no Japanese translation is installed.
    const QString english = QStringLiteral("KORA-ZT51MV Setting Software");
    QTest::addRow("ja_JP with translation") << "ja_JP.UTF-8" << true
                                            << "locale: ja_JP\nit's JP, change language setting.\n"
                                               "load mx47k32_ja.qm: 1\nloinstallTranslatorale: 1\n"
                                            << QStringLiteral("KORA-ZT51MV 設定ソフトウェア");
    // The Japanese branch is taken from the locale alone; the load and install lines then report 0
    // because the file is absent.
    QTest::addRow("ja_JP without translation")
        << "ja_JP.UTF-8" << false
        << "locale: ja_JP\nit's JP, change language setting.\n"
           "load mx47k32_ja.qm: 0\nloinstallTranslatorale: 0\n"
        << english;
    // With an English locale the file beside the program is never loaded and no line follows the
    // locale line.
    QTest::addRow("en_US with translation beside") << "en_US.UTF-8" << true << "locale: en_US\n"
                                                   << english;
}

void tst_Startup::language()
{
    QFETCH(QString, locale);
    QFETCH(bool, withTranslation);
    QFETCH(QString, lines);
    QFETCH(QString, title);

    QTemporaryDir dir;
    const Run run = start(dir, "[Config]\ndebug=1\n", locale, withTranslation);
    QCOMPARE(run.exitCode, 0);
    // Everything before the locale line is covered by linesInOrderWithDebug; this test checks only
    // from there on.
    const int localeLine = run.out.indexOf(QLatin1String("locale: "));
    QVERIFY2(localeLine >= 0, qPrintable(run.out));
    const QString fromLocale = run.out.mid(localeLine);
    QVERIFY2(fromLocale.startsWith(lines), qPrintable(fromLocale));
    // Guards the English row, whose expected text is a prefix of the Japanese output: the JP line
    // must appear exactly when the row expects it.
    QCOMPARE(
        fromLocale.contains(QLatin1String("it's JP")), lines.contains(QLatin1String("it's JP")));
    // The trailing newline makes the title match whole, not just as a prefix of a longer title.
    QVERIFY2(run.err.contains(QStringLiteral("title: ") + title + QLatin1Char('\n')),
        qPrintable(run.err));
}

void tst_Startup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDisplay");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("windowShown");

    // --version and --help must finish without a display, so they exit before any window is built.
    QTest::addRow("--version needs no display")
        << QStringList {QStringLiteral("--version")} << false << 0
        << "KORA-ZT51MV Setting Software 1.02.00\n"
        << "" << false;
    QTest::addRow("--help needs no display") << QStringList {QStringLiteral("--help")} << false << 0
                                             << "It drives the camera plugged into this computer"
                                             << "" << false;
    QTest::addRow("--emulated starts as usual")
        << QStringList {QStringLiteral("--emulated")} << true << 0 << "locale: en_US\n"
        << "" << true;
    // Qt's own -platform option is accepted and consumed, supplying the offscreen platform that
    // the removed environment does not.
    QTest::addRow("Qt's own options are taken") << QStringList {QStringLiteral("-platform"),
        QStringLiteral("offscreen"), QStringLiteral("--emulated")}
                                                << false << 0 << "locale: en_US\n"
                                                << "" << true;
    // A near-miss of --emulated is refused with exit code 1 and a message naming the option
    // without its dashes.
    QTest::addRow("an unknown option is refused")
        << QStringList {QStringLiteral("--emulate")} << true << 1 << ""
        << "startupprobe: Unknown option 'emulate'.\n"
        << false;
    QTest::addRow("an argument is refused")
        << QStringList {QStringLiteral("picture.jpg")} << true << 1 << ""
        << "startupprobe: Unexpected argument 'picture.jpg'.\n"
        << false;
}

void tst_Startup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDisplay);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, windowShown);

    QTemporaryDir dir;
    const Run run = start(
        dir, "[Config]\ndebug=1\n", QStringLiteral("en_US.UTF-8"), false, arguments, withDisplay);

    QCOMPARE(run.exitCode, exitCode);
    // An empty expected string is contained in any output, so rows with "" leave that stream
    // unchecked.
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The title line on standard error appears only when the window was actually constructed.
    QCOMPARE(run.err.contains(QLatin1String("title: ")), windowShown);
    // --help and --version print only themselves: the start-up has not begun.
    if (!windowShown && exitCode == 0)
        QVERIFY2(!run.out.contains(QLatin1String("iniFilePath")), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
