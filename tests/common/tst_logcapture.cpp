// The capturing log sink: nested captures hand the log back, waits for a line end on its arrival
// or on their bound, and a runaway log stops at the cap.
#include "app/Log.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedThread.h"

#include <QtTest>

#include <atomic>

using namespace std::chrono_literals;

class tst_LogCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nestedCaptureHandsTheLogBack();
    void waitForSeesLinesOfAnotherThread();
    void waitForCountAcrossAClear();
    void waitEndsAtItsBound();
    void capKeepsTheStart();
    void piecesInOrder_data();
    void piecesInOrder();
};

void tst_LogCapture::nestedCaptureHandsTheLogBack()
{
    LogCapture outer;
    Log::printf("before\n");
    {
        LogCapture inner;
        Log::printf("inside\n");
        QCOMPARE(inner.text(), std::string("inside\n"));
    }
    Log::printf("after\n");
    // The outer capture misses "inside" because the inner one held the log for that time.
    QCOMPARE(outer.text(), std::string("before\nafter\n"));
}

void tst_LogCapture::waitForSeesLinesOfAnotherThread()
{
    LogCapture log;
    std::atomic<bool> go {false};
    // Joined at the end of scope even when a check returns early; the writer stops by itself after
    // its 51 lines.
    ScopedThread writer([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 50; ++i)
            Log::printf("line %d\n", i);
        Log::printf("done\n");
    });
    go = true;
    // The writer logs "done" after all 50 lines, so once it is seen the count below is complete.
    QVERIFY(log.waitFor("done\n", 20s));
    QCOMPARE(log.count("line "), 50);
}

void tst_LogCapture::waitForCountAcrossAClear()
{
    LogCapture log;
    Log::printf("tick\ntick\n");
    // A 0 ms bound just checks the text already captured.
    QVERIFY(log.waitForCount("tick\n", 2, 0ms));
    log.clear();
    // Nothing that came before the clear is counted.
    QVERIFY(!log.waitForCount("tick\n", 1, 0ms));
    // Pieces that straddle two writes count once.
    Log::printf("ti");
    // The two writes join into "tick\ntick\n": the split piece counts once, so the total is 2 and
    // not 3.
    Log::printf("ck\ntick\n");
    QVERIFY(log.waitForCount("tick\n", 2, 0ms));
    QVERIFY(!log.waitForCount("tick\n", 3, 0ms));
}

void tst_LogCapture::waitEndsAtItsBound()
{
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    QVERIFY(!log.waitFor("never\n", 30ms));
    // The steady clock measures the wait in real time.
    QVERIFY(std::chrono::steady_clock::now() - start >= 30ms);
}

void tst_LogCapture::capKeepsTheStart()
{
    // Cap 10: 7 bytes fit, then 3 of 6, then none of 4, so 3 + 4 = 7 bytes are dropped.
    LogCapture log(10);
    Log::printf("0123456");
    Log::printf("789abc");
    Log::printf("def\n");
    QCOMPARE(log.text(), std::string("0123456789"));
    QCOMPARE(log.dropped(), size_t(7));
    log.clear();
    QCOMPARE(log.dropped(), size_t(0));
    // Once cleared, the text is empty and the full cap of 10 bytes is free again.
    Log::printf("again\n");
    QCOMPARE(log.text(), std::string("again\n"));
}

void tst_LogCapture::piecesInOrder_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("missing");
    QTest::addRow("in order") << QStringList {"open\n", "result:0\n", "enable\n"} << "";
    QTest::addRow("out of order") << QStringList {"result:0\n", "open\n"} << "open\n";
    // Each piece is looked for after the one before it ends, not where it starts.
    QTest::addRow("a piece twice needs two lines")
        << QStringList {"enable\n", "enable\n", "enable\n"} << "enable\n";
    QTest::addRow("absent") << QStringList {"open\n", "lost\n"} << "lost\n";
}

void tst_LogCapture::piecesInOrder()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, missing);
    LogCapture log;
    // One write puts all four lines in, in this order.
    Log::printf("open\nresult:0\nenable\nenable\n");
    std::vector<std::string> wanted;
    for (const QString &piece : pieces)
        wanted.push_back(piece.toStdString());
    QCOMPARE(QString::fromStdString(log.firstMissingInOrder(wanted)), missing);
}

QTEST_GUILESS_MAIN(tst_LogCapture)
#include "tst_logcapture.moc"
