// The options among Qt's own, and what is left once Qt has taken those.
#include "app/CommandLine.h"

#include <QtTest>

// Registers the enum with Qt's meta-type system, which a data column of that type needs.
Q_DECLARE_METATYPE(CommandLine::Camera)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void leftovers_data();
    void leftovers();
    void helpNamesEveryOption();
};

void tst_CommandLine::requests_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<CommandLine::Camera>("camera");

    const auto byDefault = CommandLine::Camera::Default;
    const auto emulated = CommandLine::Camera::Emulated;
    // No options: neither request is made, and the camera is the default one.
    QTest::addRow("nothing") << "" << false << false << byDefault;
    QTest::addRow("--help") << "--help" << true << false << byDefault;
    QTest::addRow("-h") << "-h" << true << false << byDefault;
    QTest::addRow("-?") << "-?" << true << false << byDefault;
    QTest::addRow("--version") << "--version" << false << true << byDefault;
    QTest::addRow("-v") << "-v" << false << true << byDefault;
    QTest::addRow("--emulated") << "--emulated" << false << false << emulated;
    // Qt's own options around ours do not hide --emulated.
    QTest::addRow("among Qt's options")
        << "-platform offscreen --emulated -reverse" << false << false << emulated;
    // Read as single letters, these would hold an h or a v.
    QTest::addRow("-stylesheet is not -h") << "-stylesheet dark.qss" << false << false << byDefault;
    QTest::addRow("-reverse is not -v") << "-reverse" << false << false << byDefault;
    // An unknown option does not stop --version being seen; reporting it is left to leftoverError.
    QTest::addRow("an unknown option beside --version")
        << "--bogus --version" << false << true << byDefault;
}

void tst_CommandLine::requests()
{
    QFETCH(QString, arguments);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(CommandLine::Camera, camera);

    // The program's name goes first, as the first argument. Splitting skips empty parts, so an
    // empty row passes that name alone.
    const CommandLine commandLine(QStringList {QStringLiteral("KoraSetting")}
        + arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));

    QCOMPARE(commandLine.helpRequested(), help);
    QCOMPARE(commandLine.versionRequested(), version);
    QCOMPARE(commandLine.camera(), camera);
}

void tst_CommandLine::leftovers_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("error");

    // An empty error means nothing is left over once the known options are taken.
    QTest::addRow("nothing") << ""
                             << "";
    QTest::addRow("--emulated") << "--emulated"
                                << "";
    // A misspelt option is named without its dashes, as the short one below is too.
    QTest::addRow("a misspelt option") << "--emulate"
                                       << "Unknown option 'emulate'.";
    QTest::addRow("a short one") << "-x"
                                 << "Unknown option 'x'.";
    // A plain argument is refused even beside a valid option.
    QTest::addRow("an argument") << "--emulated picture.jpg"
                                 << "Unexpected argument 'picture.jpg'.";
}

void tst_CommandLine::leftovers()
{
    QFETCH(QString, arguments);
    QFETCH(QString, error);

    QCOMPARE(CommandLine::leftoverError(QStringList {QStringLiteral("KoraSetting")}
                 + arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts)),
        error);
}

void tst_CommandLine::helpNamesEveryOption()
{
    // The usage line names the program by its first argument, which here is the test binary's.
    const QString help = CommandLine::helpText();

    // The program's name as it was started.
    QVERIFY2(help.startsWith(QStringLiteral("Usage: %1 [options]\n")
                                 .arg(QCoreApplication::arguments().constFirst())),
        qPrintable(help));
    // Each option is looked for with all its spellings together, as the help lists them.
    for (const char *option : {"-h, --help", "-v, --version", "--emulated"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // The version line is compared whole, so any change to it must change this test.
    QCOMPARE(CommandLine::versionText(), QStringLiteral("KORA-ZT51MV Setting Software 1.02.00"));
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
