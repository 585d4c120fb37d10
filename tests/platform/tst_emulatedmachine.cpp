// The emulated machine: what it installs, what it puts back, its pacing and its cameras.
#include "app/ModelProfileRecord.h"
#include "platform/Platform.h"
#include "platform/VirtualClock.h"
#include "platform/XuPropertyNode.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/emulated/EmulatedVideo.h"

#include <QtTest>

#include <cstring>

using Machine = EmulatedMachine;

// Registering Pacing with Qt's metatype system lets it serve as a QTest data column.
Q_DECLARE_METATYPE(Machine::Pacing)

class tst_EmulatedMachine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installsAndPutsBack();
    void nestedMachinesPutBackInTurn();
    void pacing();
    void camerasCarryTheModelsIdentity();
    void onlyATestsMachineRecords_data();
    void onlyATestsMachineRecords();
};

void tst_EmulatedMachine::installsAndPutsBack()
{
    // The clock in place before any machine exists is kept so its return can be checked.
    Clock &realClock = Platform::clock();
    QVERIFY(!Platform::captureBackend());
    {
        // Constructing a machine installs its three backends and its clock into Platform;
        // destroying it puts back what was there, here null backends and the real clock.
        Machine machine;
        QCOMPARE(Platform::captureBackend(), &machine.captureBackend());
        QCOMPARE(Platform::extensionUnitBackend(), &machine.extensionUnitBackend());
        QCOMPARE(Platform::volumeBackend(), &machine.volumeBackend());
        QCOMPARE(&Platform::clock(), &machine.clock());
        // A machine built without arguments runs on its own virtual clock.
        QCOMPARE(&machine.clock(), static_cast<Clock *>(&machine.virtualClock()));
    }
    QVERIFY(!Platform::captureBackend());
    QVERIFY(!Platform::extensionUnitBackend());
    QVERIFY(!Platform::volumeBackend());
    QCOMPARE(&Platform::clock(), &realClock);
}

void tst_EmulatedMachine::nestedMachinesPutBackInTurn()
{
    Machine outer;
    {
        VirtualClock own(50);
        // With its own clock and only InstallCapture, the inner machine replaces just the capture
        // backend and the clock; the extension unit and volume backends remain the outer
        // machine's.
        Machine inner(own, Machine::InstallCapture);
        QCOMPARE(Platform::captureBackend(), &inner.captureBackend());
        QCOMPARE(Platform::extensionUnitBackend(), &outer.extensionUnitBackend());
        QCOMPARE(Platform::volumeBackend(), &outer.volumeBackend());
        QCOMPARE(&Platform::clock(), static_cast<Clock *>(&own));
    }
    // When the inner machine is destroyed, the outer machine's capture backend and clock come
    // back, so each machine puts back what it found.
    QCOMPARE(Platform::captureBackend(), &outer.captureBackend());
    QCOMPARE(&Platform::clock(), &outer.clock());
}

void tst_EmulatedMachine::pacing()
{
    {
        Machine machine;
        // The default machine streams Stepped on virtual time: a sleep of 60000 ms moves the tick
        // count by exactly 60000.
        QCOMPARE(machine.captureBackend().pacing(), EmulatedStream::Pacing::Stepped);
        const uint32_t before = Platform::clock().tickCount();
        Platform::clock().sleep(60000);
        QCOMPARE(Platform::clock().tickCount() - before, 60000u);
    }
    Clock &realClock = Platform::clock();
    // A machine with RealTime pacing uses the real clock, so the clock in Platform stays the one
    // that was already there.
    Machine machine(Machine::Pacing::RealTime, Machine::InstallCapture);
    QCOMPARE(machine.captureBackend().pacing(), EmulatedStream::Pacing::RealTime);
    QCOMPARE(&machine.clock(), &realClock);
    QCOMPARE(&Platform::clock(), &realClock);
}

void tst_EmulatedMachine::camerasCarryTheModelsIdentity()
{
    // The machine's first camera takes its name, vid and pid from the model profile.
    const ModelProfileRecord profile = getModelProfileData();
    Machine machine;
    const EmulatedCamera::Identity &identity = machine.camera()->identity();
    QCOMPARE(identity.friendlyName, std::string(profile.deviceName));
    QCOMPARE(identity.vid, profile.uvcVid);
    QCOMPARE(identity.pid, profile.uvcPid);

    // plugIn appends a camera to the bus with the given name but the model's vid.
    auto second = machine.plugIn("Second");
    QCOMPARE(machine.bus().cameras().size(), size_t(2));
    QCOMPARE(machine.bus().cameras().back(), second);
    QCOMPARE(second->identity().friendlyName, std::string("Second"));
    QCOMPARE(second->identity().vid, profile.uvcVid);

    // A camera the machine makes but does not plug in follows its clock.
    auto other = machine.makeCamera({"Other", 1, 2});
    // makeCamera shares the machine's clock without attaching the camera: the bus still holds two.
    QCOMPARE(&other->clock(), &machine.clock());
    QCOMPARE(machine.bus().cameras().size(), size_t(2));
}

void tst_EmulatedMachine::onlyATestsMachineRecords_data()
{
    QTest::addColumn<Machine::Pacing>("pacing");
    QTest::addColumn<bool>("records");
    // Only a virtually paced machine records control writes and unit requests.
    QTest::addRow("virtual") << Machine::Pacing::Virtual << true;
    QTest::addRow("real time") << Machine::Pacing::RealTime << false;
}

void tst_EmulatedMachine::onlyATestsMachineRecords()
{
    QFETCH(Machine::Pacing, pacing);
    QFETCH(bool, records);

    Machine machine(pacing, 0);
    for (const auto &camera : {machine.camera(), machine.plugIn("Second")}) {
        // Each camera gets one control write and one unit request; the request passes the camera's
        // current generation, and only the counts in the two logs are checked.
        camera->video().set(0, 10, 2);
        uint8_t hdr = 1;
        XuPropertyNode property;
        property.id = 1;
        property.flags = XuPropertyNode::TypeTopology | XuPropertyNode::TypeSet;
        camera->extensionUnit().request(camera->generation(), property, &hdr, 1);
        QCOMPARE(camera->video().controlWrites().size(), size_t(records ? 1 : 0));
        QCOMPARE(camera->extensionUnit().requests().size(), size_t(records ? 1 : 0));
    }
}

QTEST_GUILESS_MAIN(tst_EmulatedMachine)
#include "tst_emulatedmachine.moc"
