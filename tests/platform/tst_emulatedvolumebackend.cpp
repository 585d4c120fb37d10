// The emulated machine's volumes: the camera's drive while it is on the bus in mass-storage mode,
// the volumes a test adds, their order, and drives that are there but not mounted.
#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "platform/emulated/EmulatedVolumeBackend.h"

#include <QtTest>

namespace fs = std::filesystem;

// Checks the emulated volume backend, which builds its drive listings from an emulated bus holding
// one camera on a virtual clock. Each test gets fresh objects from init. enterMassStorage switches
// the camera into mass-storage mode through its extension unit's storage object and returns that
// drive's root. The camera's drive is listed only after the clock passes the re-enumeration time,
// sorted together with any volumes a test adds.
class tst_EmulatedVolumeBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cameraDriveWhilePresentInMassStorage();
    void volumesInRootOrderWithTheirType();
    void unmountedDrivesAreNamedNotListed();
    void hookRunsBeforeEachListing();
    void syncsAreRecorded();

private:
    // Switches the camera into mass-storage mode as its extension unit does, without the bus.
    fs::path enterMassStorage();

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<EmulatedBus> m_bus;
    std::unique_ptr<EmulatedVolumeBackend> m_backend;
    std::shared_ptr<EmulatedCamera> m_camera;
};

void tst_EmulatedVolumeBackend::init()
{
    m_clock = std::make_unique<VirtualClock>();
    m_bus = std::make_unique<EmulatedBus>();
    // The backend is built on the bus by reference, so it must be destroyed before the bus;
    // cleanup keeps that order.
    m_backend = std::make_unique<EmulatedVolumeBackend>(*m_bus);
    m_camera = std::make_shared<EmulatedCamera>(EmulatedMachine::modelIdentity(), *m_clock);
    m_bus->attach(m_camera);
}

void tst_EmulatedVolumeBackend::cleanup()
{
    // Teardown runs in reverse order of creation, with the clock last because the camera was built
    // with it.
    m_camera.reset();
    m_backend.reset();
    m_bus.reset();
    m_clock.reset();
}

fs::path tst_EmulatedVolumeBackend::enterMassStorage()
{
    EmulatedExtensionUnit::State state = m_camera->extensionUnit().state();
    const uint8_t payload[5] = {1, 0, 4, 0, 0};
    EmulatedMassStorage &storage = m_camera->extensionUnit().massStorage();
    m_camera->leaveBusFor(storage.setStorageMode(payload, state));
    return storage.driveRoot();
}

void tst_EmulatedVolumeBackend::cameraDriveWhilePresentInMassStorage()
{
    QVERIFY(m_backend->logicalDrives().roots.empty());
    const fs::path drive = enterMassStorage();
    // Right after the switch the drive is still re-enumerating. Only advancing the virtual clock
    // by ReenumerateMs makes it appear.
    QVERIFY2(m_backend->logicalDrives().roots.empty(), "not while re-enumerating");
    m_clock->advance(EmulatedMassStorage::ReenumerateMs);

    const DriveList list = m_backend->logicalDrives();
    QCOMPARE(list.roots, std::vector<fs::path> {drive});
    QVERIFY(list.notMounted.empty());
    QVERIFY(m_backend->isRemovable(drive));
    VolumeInformation information;
    QVERIFY(m_backend->volumeInformation(drive, information));
    QCOMPARE(information.fileSystemName, std::string("FAT32"));

    m_camera->unplug();
    QVERIFY(m_backend->logicalDrives().roots.empty());
    // Once the camera is unplugged its old root is an unknown path, and isRemovable answers false
    // for it.
    QVERIFY(!m_backend->isRemovable(drive));
}

void tst_EmulatedVolumeBackend::volumesInRootOrderWithTheirType()
{
    const fs::path drive = enterMassStorage();
    m_clock->advance(EmulatedMassStorage::ReenumerateMs);
    const fs::path before = "/"; // sorts before the temporary folder
    const fs::path after = fs::path("/zz-volume") / "";
    m_backend->addVolume(after, true);
    m_backend->addVolume(before, false, {"SYSTEM", "ext4", 1, 255, 0});

    // The camera's root falls between "/" and "/zz-volume/", so the listing is sorted by path, not
    // by the order of the addVolume calls.
    QCOMPARE(m_backend->logicalDrives().roots, (std::vector<fs::path> {before, drive, after}));
    QVERIFY(!m_backend->isRemovable(before));
    QVERIFY(m_backend->isRemovable(after));
    VolumeInformation information;
    QVERIFY(m_backend->volumeInformation(before, information));
    QCOMPARE(information.volumeName, std::string("SYSTEM"));
    // volumeInformation returns false for a root that belongs to no volume.
    QVERIFY(!m_backend->volumeInformation("/nowhere/", information));

    m_backend->removeVolume(after);
    QCOMPARE(m_backend->logicalDrives().roots, (std::vector<fs::path> {before, drive}));
}

void tst_EmulatedVolumeBackend::unmountedDrivesAreNamedNotListed()
{
    const fs::path drive = enterMassStorage();
    m_clock->advance(EmulatedMassStorage::ReenumerateMs);
    m_backend->setCameraDrivesMounted(false);

    const DriveList list = m_backend->logicalDrives();
    QVERIFY(list.roots.empty());
    // A drive that is present but unmounted leaves roots empty. It is named in notMounted by the
    // folder name taken from its root's parent path.
    QCOMPARE(list.notMounted, std::vector<std::string> {drive.parent_path().filename().string()});
}

void tst_EmulatedVolumeBackend::hookRunsBeforeEachListing()
{
    const fs::path extra = fs::path("/extra") / "";
    std::vector<int> listings;
    m_backend->setListingHook([&](int listing) {
        listings.push_back(listing);
        // Listing indices count from 0. The first listing sees no volume, and the volume added at
        // listing 1 already shows in that same listing, so the hook runs before the roots are
        // collected.
        if (listing == 1)
            m_backend->addVolume(extra, true);
    });
    QVERIFY(m_backend->logicalDrives().roots.empty());
    QCOMPARE(m_backend->logicalDrives().roots, std::vector<fs::path> {extra});
    QCOMPARE(listings, (std::vector<int> {0, 1}));
}

void tst_EmulatedVolumeBackend::syncsAreRecorded()
{
    const fs::path drive = enterMassStorage();
    // There is no clock advance here. Syncing a missing file on the drive fails, yet the attempt
    // is still recorded.
    QVERIFY(!m_backend->syncFile(drive / "missing.bin"));
    QCOMPARE(m_backend->syncedFiles(), std::vector<fs::path> {drive / "missing.bin"});
}

QTEST_GUILESS_MAIN(tst_EmulatedVolumeBackend)
#include "tst_emulatedvolumebackend.moc"
