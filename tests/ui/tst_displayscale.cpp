// The screen scale ratio: the version test, the two DPI paths with their log lines, the dialog
// factors and widths relative to the applied scale.
#include "app/AppConfig.h"
#include "platform/linux/LinuxDisplayInfo.h"
#include "tests/common/LogCapture.h"
#include "tests/ui/ScopedDisplay.h"
#include "ui/style/DisplayScale.h"

#include <QScreen>
#include <QtTest>

class tst_DisplayScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void versionDecision_data();
    void versionDecision();
    void ratioAndPath_data();
    void ratioAndPath();
    void unscaledWithoutBackend();
    void dialogFactors_data();
    void dialogFactors();
    void widthRelativeToAppliedScale();
    void linuxBackendReportsScreenDpi();
};

void tst_DisplayScale::cleanup()
{
    // Puts the shared applied scale back after each test, so the 1.5 that
    // widthRelativeToAppliedScale sets does not carry into the next test.
    AppConfig::instance().appliedScale = 1.0;
}

void tst_DisplayScale::versionDecision_data()
{
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("logged");

    // The rows mark the boundary: 8.0 and below give false, and 8.1 and above give true, including
    // any major version over 8. Each call logs the version it read.
    QTest::addRow("7.0") << 7u << 0u << 0 << false << "OS ver 7.0\n";
    QTest::addRow("8.0") << 8u << 0u << 0 << false << "OS ver 8.0\n";
    QTest::addRow("8.1") << 8u << 1u << 0 << true << "OS ver 8.1\n";
    QTest::addRow("8.2") << 8u << 2u << 0 << true << "OS ver 8.2\n";
    QTest::addRow("10.0") << 10u << 0u << 0 << true << "OS ver 10.0\n";
    // A failed version read (status -1) gives false even though 10.0 is set, and the log shows
    // 0.0, so the numbers that were set are ignored.
    QTest::addRow("version unreadable") << 10u << 0u << -1 << false << "OS ver 0.0\n";
}

void tst_DisplayScale::versionDecision()
{
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(int, status);
    QFETCH(bool, over);
    QFETCH(QString, logged);

    ScopedDisplay display;
    display.setOsVersion(major, minor);
    display.setOsVersionStatus(status);
    LogCapture log;
    QCOMPARE(checkVersionOver8Point1(), over);
    QCOMPARE(QString::fromStdString(log.text()), logged);
}

void tst_DisplayScale::ratioAndPath_data()
{
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<bool>("monitorQuery");
    QTest::addColumn<uint>("dpiX");
    QTest::addColumn<uint>("dpiY");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("lines");

    // The expected ratio is the horizontal DPI divided by 96, for example 144 / 96 = 1.5. The log
    // shows the version read twice, then the version decision, then which DPI query answered.
    QTest::addRow("96 DPI, monitor query")
        << 10u << 0u << true << 96u << 96u << 1.0
        << "OS ver 10.0\ncheckVersionOver8Point1  1\nOS ver 10.0\nGetDpiForMonitor DPI: 96, 96\n";
    QTest::addRow("144 DPI, monitor query")
        << 8u << 1u << true << 144u << 144u << 1.5
        << "OS ver 8.1\ncheckVersionOver8Point1  1\nOS ver 8.1\nGetDpiForMonitor DPI: 144, 144\n";
    // The monitor query is available here, yet 8.0 fails the version check, so the device context
    // path is taken.
    QTest::addRow("168 DPI on 8.0 takes the device context")
        << 8u << 0u << true << 168u << 168u << 1.75
        << "OS ver 8.0\ncheckVersionOver8Point1  0\nOS ver 8.0\nGetDeviceCaps DPI: 168, 168\n";
    QTest::addRow("monitor query missing falls back to the device context")
        << 10u << 0u << false << 144u << 144u << 1.5
        << "OS ver 10.0\ncheckVersionOver8Point1  1\nOS ver 10.0\nGetDeviceCaps DPI: 144, 144\n";
    // Here 120 / 96 = 1.25. The vertical 96 is logged but plays no part in the ratio.
    QTest::addRow("only the horizontal DPI counts")
        << 10u << 0u << true << 120u << 96u << 1.25
        << "OS ver 10.0\ncheckVersionOver8Point1  1\nOS ver 10.0\nGetDpiForMonitor DPI: 120, 96\n";
}

void tst_DisplayScale::ratioAndPath()
{
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(bool, monitorQuery);
    QFETCH(uint, dpiX);
    QFETCH(uint, dpiY);
    QFETCH(double, ratio);
    QFETCH(QString, lines);

    ScopedDisplay display;
    display.setOsVersion(major, minor);
    display.setMonitorQueryAvailable(monitorQuery);
    display.setDpi(dpiX, dpiY);
    LogCapture log;
    QCOMPARE(DisplayScale(), ratio);
    QCOMPARE(QString::fromStdString(log.text()), lines);
}

void tst_DisplayScale::unscaledWithoutBackend()
{
    // No ScopedDisplay is set up here, so the ratio comes from the default device context at 96
    // DPI.
    LogCapture log;
    QCOMPARE(DisplayScale(), 1.0);
    QVERIFY(log.contains("GetDeviceCaps DPI: 96, 96\n"));
}

void tst_DisplayScale::dialogFactors_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    // Factors pass through unchanged up to a ratio of 1.0. Above that, the width is divided by
    // 1.03 and the height by 1.15, so 1.5 gives about 1.456 by 1.304.
    QTest::addRow("below 96 DPI") << 0.75 << 0.75 << 0.75;
    QTest::addRow("96 DPI") << 1.0 << 1.0 << 1.0;
    QTest::addRow("144 DPI") << 1.5 << 1.5 / 1.03 << 1.5 / 1.15;
    QTest::addRow("168 DPI") << 1.75 << 1.75 / 1.03 << 1.75 / 1.15;
}

void tst_DisplayScale::dialogFactors()
{
    QFETCH(double, ratio);
    QFETCH(double, width);
    QFETCH(double, height);

    const DialogFactors factors = ::dialogFactors(ratio);
    QCOMPARE(factors.width, width);
    QCOMPARE(factors.height, height);
}

void tst_DisplayScale::widthRelativeToAppliedScale()
{
    // The expectations fit width × ratio ÷ applied scale, truncated: 465 × 1.0 ÷ 1.5 = 310, and
    // further down 337 × 1.5 ÷ 1.0 = 505.5 becomes 505.
    AppConfig::instance().appliedScale = 1.5;
    QCOMPARE(relativeWidth(465, 1.0), 310);
    QCOMPARE(relativeWidth(465, 1.5), 465);
    AppConfig::instance().appliedScale = 1.0;
    QCOMPARE(relativeWidth(337, 1.5), 505);
}

void tst_DisplayScale::linuxBackendReportsScreenDpi()
{
    // Runs the Linux backend against the real test screen rather than a ScopedDisplay. Its version
    // read must succeed with a major version above 8, which the version rows above count as over
    // 8.1.
    LinuxDisplayInfo linux;
    uint32_t major = 0;
    uint32_t minor = 0;
    QCOMPARE(linux.osVersion(major, minor), 0);
    QVERIFY(major > 8);

    uint32_t dpiX = 0;
    uint32_t dpiY = 0;
    QVERIFY(linux.monitorDpi(dpiX, dpiY));
    // The DPI the backend reports must equal the primary screen's logical DPI, rounded to whole
    // dots per inch.
    const QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(dpiX, static_cast<uint32_t>(qRound(screen->logicalDotsPerInchX())));
    QCOMPARE(dpiY, static_cast<uint32_t>(qRound(screen->logicalDotsPerInchY())));
}

QTEST_MAIN(tst_DisplayScale)
#include "tst_displayscale.moc"
