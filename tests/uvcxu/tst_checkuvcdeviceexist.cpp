// The firmware update's question "is the camera still among the capture devices?": asked of the
// capture-device list, never of the extension unit.
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"
#include "uvcxu/UVCXUCommand.h"

#include <QtTest>

class tst_CheckUVCDeviceExist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheCaptureDeviceList();
    void otherNamesDoNotCount();
};

void tst_CheckUVCDeviceExist::followsTheCaptureDeviceList()
{
    CaptureFixture machine;
    LogCapture log;
    QVERIFY(UVCXUCommand::checkUVCDeviceExist());
    QVERIFY(log.contains("\n*******checkUVCDeviceExist******* 1\n"));

    machine.camera->leaveBusFor(3000);
    QVERIFY(!UVCXUCommand::checkUVCDeviceExist());
    QVERIFY(log.contains("\n*******checkUVCDeviceExist******* 0\n"));

    machine.clock.advance(3000);
    QVERIFY(UVCXUCommand::checkUVCDeviceExist());
}

void tst_CheckUVCDeviceExist::otherNamesDoNotCount()
{
    CaptureFixture machine;
    machine.bus.detach(machine.camera);
    machine.bus.attach(machine.makeCamera("USB Camera"));
    QVERIFY(!UVCXUCommand::checkUVCDeviceExist());
}

QTEST_GUILESS_MAIN(tst_CheckUVCDeviceExist)
#include "tst_checkuvcdeviceexist.moc"
