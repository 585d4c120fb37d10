// AppConfig: the four keys from APSet.ini with their log lines, and the bounded device name.
#include "app/AppConfig.h"
#include "app/ExecutablePath.h"
#include "tests/common/LogCapture.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_AppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readIniFile_data();
    void readIniFile();
    void deviceName_data();
    void deviceName();
    void directoryOf_data();
    void directoryOf();
    void executableDirectory();
};

// Each row gives the file's text and the values the read must leave. A key the file lacks reads as
// 0, and a missing debug key as false.
void tst_AppConfig::readIniFile_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<bool>("debug");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fps");

    QTest::addRow("all keys") << QByteArray(
        "[Config]\ndebug=1\ndefaultWidth=1920\ndefaultHeight=1080\ndefaultFps=30\n")
                              << true << 1920 << 1080 << 30;
    // Any non-zero debug value, negative ones too, counts as on.
    QTest::addRow("any non-zero debug") << QByteArray("[Config]\ndebug=2\n") << true << 0 << 0 << 0;
    QTest::addRow("negative debug") << QByteArray("[Config]\ndebug=-1\n") << true << 0 << 0 << 0;
    QTest::addRow("only width") << QByteArray("[Config]\ndefaultWidth=1280\n") << false << 1280 << 0
                                << 0;
    // A negative number is stored as written, not refused or clamped.
    QTest::addRow("negative stored signed")
        << QByteArray("[Config]\ndefaultFps=-3\n") << false << 0 << 0 << -3;
    QTest::addRow("missing file") << QByteArray() << false << 0 << 0 << 0;
}

void tst_AppConfig::readIniFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, debug);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fps);

    QTemporaryDir dir;
    // An empty row writes no file, so the read finds a directory without APSet.ini.
    if (!file.isEmpty()) {
        QFile out(dir.filePath(QStringLiteral("APSet.ini")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }

    AppConfig &config = AppConfig::instance();
    // The configuration is one shared instance. Starting from the opposite debug and a width of 99
    // shows that each value comes from this read, so even a missing file must reset the width to
    // 0.
    config.debug = !debug;
    config.defaultWidth = 99;
    // Taken just around the read: its log must be exactly the file's path and the debug mode, even
    // with no file.
    LogCapture log;
    config.readIniFile(dir.path().toStdString());

    QCOMPARE(config.debug.load(), debug);
    QCOMPARE(config.defaultWidth.load(), width);
    QCOMPARE(config.defaultHeight.load(), height);
    QCOMPARE(config.defaultFps.load(), fps);
    // For the all-keys row this is the path line followed by "debugMode: 1".
    const std::string expected = "iniFilePath: " + dir.path().toStdString() + "/APSet.ini\n"
        + "debugMode: " + (debug ? "1" : "0") + "\n";
    QCOMPARE(log.text(), expected);
}

void tst_AppConfig::deviceName_data()
{
    QTest::addColumn<QByteArray>("name"); // null: no name at all
    QTest::addColumn<QByteArray>("stored");

    // 49 characters are kept whole, and 80 are cut to those same 49.
    const QByteArray longest(49, 'N');
    QTest::addRow("camera name") << QByteArray("KORA-ZT51MV") << QByteArray("KORA-ZT51MV");
    QTest::addRow("49 characters whole") << longest << longest;
    QTest::addRow("longer is cut") << QByteArray(80, 'N') << longest;
    // Both an empty and a null name leave nothing stored.
    QTest::addRow("empty") << QByteArray("") << QByteArray();
    QTest::addRow("none") << QByteArray() << QByteArray();
}

void tst_AppConfig::deviceName()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, stored);

    AppConfig &config = AppConfig::instance();
    // A name set first shows that an empty or null name clears it rather than keeping the earlier
    // one.
    config.setDeviceName("an earlier name");
    config.setDeviceName(name.isNull() ? nullptr : name.constData());
    QCOMPARE(QByteArray(config.deviceName), stored);
}

void tst_AppConfig::directoryOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");

    // The directory ends at the last slash or backslash, whichever comes later. A path without
    // either comes back unchanged, and "/program" gives an empty string.
    QTest::addRow("slash") << "/opt/camera/KoraSetting"
                           << "/opt/camera";
    QTest::addRow("backslash") << "C:\\Tools\\cam.exe"
                               << "C:\\Tools";
    QTest::addRow("last of both") << "C:\\a/b\\c"
                                  << "C:\\a/b";
    QTest::addRow("neither") << "program"
                             << "program";
    QTest::addRow("root") << "/program"
                          << "";
}

void tst_AppConfig::directoryOf()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QCOMPARE(QString::fromStdString(ExecutablePath::directoryOf(path.toStdString())), directory);
}

void tst_AppConfig::executableDirectory()
{
    // Must agree with Qt's own answer for the running test binary.
    QCOMPARE(QString::fromStdString(ExecutablePath::directory()),
        QCoreApplication::applicationDirPath());
}

QTEST_GUILESS_MAIN(tst_AppConfig)
#include "tst_appconfig.moc"
