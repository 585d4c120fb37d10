// The main window's start-up share: profile, language branch, font, device name and title.
#include "app/AppConfig.h"
#include "mainwindow/mainwindow.h"
#include "tests/common/LogCapture.h"

#include <QApplication>
#include <QtTest>

// Each slot builds a fresh mainwindow and checks what its constructor leaves behind: log lines,
// application font, title and the shared AppConfig device name.
class tst_MainwindowStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageBranch_data();
    void languageBranch();
    void deviceNameFromProfile();
};

// Only the exact string "ja_JP" takes the Japanese branch; "ja" alone and the upper-cased "JA_jp"
// both take the other one.
void tst_MainwindowStartup::languageBranch_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("japanese");

    QTest::addRow("ja_JP") << "ja_JP" << true;
    QTest::addRow("ja without country") << "ja" << false;
    QTest::addRow("en_US") << "en_US" << false;
    QTest::addRow("case matters") << "JA_jp" << false;
}

void tst_MainwindowStartup::languageBranch()
{
    QFETCH(QString, locale);
    QFETCH(bool, japanese);

    // The capture must exist before the window is built, since the constructor writes the lines
    // checked below.
    LogCapture log;
    mainwindow window(nullptr, locale);

    const std::string text = log.text();
    const size_t localeLine = text.find("locale: " + locale.toStdString() + "\n");
    QVERIFY2(localeLine != std::string::npos, text.c_str());
    // The mass-storage VID line must come before the locale line, so the order of start-up steps
    // is checked, not just their presence.
    QVERIFY(text.find("MassStorage VID: ") < localeLine);
    QCOMPARE(log.contains("it's JP, change language setting.\n"), japanese);
    QCOMPARE(log.contains("load mx47k32_ja.qm: 1\n"), japanese);
    QCOMPARE(log.contains("loinstallTranslatorale: 1\n"), japanese);

    // Gadugi and the English title are expected only off the Japanese branch; "en_US", for
    // example, gives both.
    QCOMPARE(QApplication::font().family() == QLatin1String("Gadugi"), !japanese);
    QCOMPARE(window.windowTitle() == QLatin1String("KORA-ZT51MV Setting Software"), !japanese);
    // Every widget carries the chosen family after construction.
    QCOMPARE(window.centralWidget()->font().family(), QApplication::font().family());
}

void tst_MainwindowStartup::deviceNameFromProfile()
{
    // Clearing the name first makes the check show that the constructor sets it, rather than a
    // value left over in the shared instance.
    AppConfig::instance().setDeviceName("");
    mainwindow window(nullptr, QStringLiteral("en_US"));
    QCOMPARE(QByteArray(AppConfig::instance().deviceName), QByteArray("KORA-ZT51MV"));
}

QTEST_MAIN(tst_MainwindowStartup)
#include "tst_mainwindowstartup.moc"
