// The firmware update's drive steps on the Linux volume backend: the camera's drive appears as a
// removable block device in a fixture sysfs and mount table; whether the desktop mounts it or
// not (then the backend mounts it after 3 s), the update finds it among the new drives, copies
// and syncs the image there and the camera flashes it.
#include "fwupdate/UpdateFWbyUsbFunc.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedMassStorage.h"
#include "platform/linux/LinuxVolumeBackend.h"
#include "tests/common/LogCapture.h"
#include "tests/fwupdate/UpdateBench.h"
#include "tests/platform/linux/FakeLinuxSystem.h"

#include <QtTest>

#include <atomic>

namespace fs = std::filesystem;

namespace {

// The camera's drive as a Linux machine shows it: while the camera is in mass-storage mode its
// disk sdb is plugged in; a desktop may mount sdb1 at the emulated camera's folder right away.
class CameraDrive : public VolumeBackend, public VolumeMounter
{
public:
    CameraDrive(UpdateBench &bench, FakeLinuxSystem &system, bool desktopMounts)
        : m_bench(bench)
        , m_system(system)
        , m_desktopMounts(desktopMounts)
        , m_volumes(system.path("/sys/block"), system.path("/proc/self/mountinfo"),
              system.path("/dev/disk/by-label"), this)
    {
    }

    DriveList logicalDrives() override
    {
        const fs::path folder = m_bench.storage().driveRoot();
        if (!folder.empty() && !m_plugged) {
            m_system.plugInDrive("sdb", 16);
            m_plugged = true;
            if (m_desktopMounts)
                m_system.mountVolume("sdb1", folder.parent_path());
        } else if (folder.empty() && m_plugged) {
            m_system.unplugDrive("sdb");
            m_plugged = false;
        }
        return m_volumes.logicalDrives();
    }
    bool isRemovable(const fs::path &root) override { return m_volumes.isRemovable(root); }
    bool volumeInformation(const fs::path &root, VolumeInformation &information) override
    {
        return m_volumes.volumeInformation(root, information);
    }
    bool syncFile(const fs::path &file) override
    {
        ++synced;
        return m_volumes.syncFile(file);
    }

    // What udisks2 does: mounts the volume where the camera's files are.
    bool mount(const std::string &device) override
    {
        mounted.push_back(device);
        m_system.mountVolume(device, m_bench.storage().driveRoot().parent_path());
        return true;
    }

    std::vector<std::string> mounted;
    std::atomic<int> synced {0};

private:
    UpdateBench &m_bench;
    FakeLinuxSystem &m_system;
    const bool m_desktopMounts;
    LinuxVolumeBackend m_volumes;
    bool m_plugged = false;
};

} // namespace

class tst_UpdateLinuxDrive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeUpdate_data();
    void wholeUpdate();
};

void tst_UpdateLinuxDrive::wholeUpdate_data()
{
    QTest::addColumn<bool>("desktopMounts");
    QTest::addRow("the desktop mounts the drive") << true;
    QTest::addRow("nobody does: mounted after 3 s") << false;
}

void tst_UpdateLinuxDrive::wholeUpdate()
{
    QFETCH(bool, desktopMounts);
    UpdateBench bench;
    FakeLinuxSystem system;
    CameraDrive drive(bench, system, desktopMounts);
    Platform::setVolumeBackend(&drive);
    const fs::path image = bench.writeImage("image.bin", 1, 0, 5);

    UpdateFWbyUsbFunc updater;
    QVERIFY(updater.checkNeedFwUpdate(image, "1.00.4", false));
    QObject::connect(
        &updater, &UpdateFWbyUsbFunc::waitForUpdateStart, &updater,
        [&updater] { updater.startUpdate(); }, Qt::DirectConnection);
    LogCapture log;
    QCOMPARE(updater.run(image), 0);

    QCOMPARE(drive.mounted,
        desktopMounts ? std::vector<std::string> {} : std::vector<std::string> {"sdb1"});
    QCOMPARE(log.contains("removable drive sdb1 is not mounted, skipped\r\n"), !desktopMounts);
    QVERIFY(log.contains("UsbList size: 1\n"));
    QVERIFY(log.contains("FileSystemNameBuffer vfat\r\n"));
    QCOMPARE(drive.synced.load(), 1);

    // The camera restarts with the image's version, and its disk is gone.
    bench.clock.advance(EmulatedMassStorage::RebootMs);
    QCOMPARE(bench.cameraVersion(), std::string("1.00.5"));
    QVERIFY(drive.logicalDrives().roots.empty());
}

QTEST_GUILESS_MAIN(tst_UpdateLinuxDrive)
#include "tst_updatelinuxdrive.moc"
