// The emulated camera's presence on the bus and the virtual clock it runs on.
#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedCamera.h"
#include "tests/common/ScopedThread.h"

#include <QtTest>

#include <atomic>

class tst_EmulatedCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restartComesBackAfterItsTime();
    void unplugStaysAwayUntilPluggedIn();
    void virtualClockWakesWaiters();
};

// The observer's id from addLeaveObserver is kept so the same observer can be removed later; the
// lambda holds departures by reference, so it must not be called after this function returns.
void tst_EmulatedCamera::restartComesBackAfterItsTime()
{
    VirtualClock clock;
    EmulatedCamera camera({"KORA-ZT51MV", 1, 2}, clock);
    int departures = 0;
    const int id = camera.addLeaveObserver([&] { ++departures; });

    QVERIFY(camera.isPresent());
    // A single leave notifies the observer once and raises the generation to 1; the second leave
    // below raises it to 2, so each leave adds one.
    camera.leaveBusFor(3000);
    QCOMPARE(departures, 1);
    QCOMPARE(camera.generation(), 1u);
    QVERIFY(!camera.isPresent());
    // The 3000 ms absence ends exactly at its deadline: after 2999 ms the camera is still away,
    // and one more millisecond brings it back.
    clock.advance(2999);
    QVERIFY(!camera.isPresent());
    clock.advance(1);
    QVERIFY(camera.isPresent());

    // Once the observer is removed, a leave no longer counts as a departure but still bumps the
    // generation.
    camera.removeLeaveObserver(id);
    camera.leaveBusFor(10);
    QCOMPARE(departures, 1);
    QCOMPARE(camera.generation(), 2u);
}

void tst_EmulatedCamera::unplugStaysAwayUntilPluggedIn()
{
    // The start is 256 ticks below the 32-bit wrap, so the 500 ms deadline wraps to tick 244 and
    // the absence has to be judged across the wrap.
    VirtualClock clock(0xFFFFFF00u); // across the tick count's wrap
    EmulatedCamera camera({"KORA-ZT51MV", 1, 2}, clock);
    camera.leaveBusFor(500);
    // Unplugging overrides the pending timed return: even 100000 ms later the camera stays away
    // until plugIn.
    camera.unplug();
    clock.advance(100000);
    QVERIFY(!camera.isPresent());
    camera.plugIn();
    QVERIFY(camera.isPresent());
}

void tst_EmulatedCamera::virtualClockWakesWaiters()
{
    VirtualClock clock(0);
    std::atomic<bool> reached {false};
    // The waiter blocks on the virtual clock, and only the main thread's 30 sleeps of 500 ms move
    // the clock to 15000 and release it.
    ScopedThread waiter([&] { reached = clock.waitUntil(15000); });
    for (int i = 0; i < 30; ++i)
        clock.sleep(500);
    waiter.join();
    QVERIFY(reached);
    QCOMPARE(clock.tickCount(), 15000u);
    // With no other thread advancing the clock, waiting for 15001 with a second argument of 1
    // returns false instead of blocking.
    QVERIFY(!clock.waitUntil(15001, 1));
}

QTEST_GUILESS_MAIN(tst_EmulatedCamera)
#include "tst_emulatedcamera.moc"
