// The Linux volume backend on a made-up machine: which block devices count as removable, which of
// them are mounted and where, their labels, and the order they come in.
#include "platform/linux/LinuxVolumeBackend.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

namespace fs = std::filesystem;

class tst_LinuxVolumeBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void listsMountedRemovableDrives();
    void namesRemovableDrivesThatAreNotMounted();
    void typeAndVolumeInformation();
    void syncsAWrittenFile();
    void runningSystemAnswers();

private:
    void write(const fs::path &file, const std::string &text);
    // A block device folder; a disk (no partition number) or one of its partitions.
    fs::path blockDevice(const fs::path &folder, const std::string &dev, int partition = 0);

    QTemporaryDir m_dir;
    fs::path m_root;
    fs::path m_cameraMount;
    fs::path m_stickMount;
    std::unique_ptr<LinuxVolumeBackend> m_backend;
};

void tst_LinuxVolumeBackend::write(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

fs::path tst_LinuxVolumeBackend::blockDevice(
    const fs::path &folder, const std::string &dev, int partition)
{
    write(folder / "dev", dev);
    write(folder / "size", "62333952");
    if (partition)
        write(folder / "partition", std::to_string(partition));
    return folder;
}

void tst_LinuxVolumeBackend::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.path().toStdString();
    const fs::path block = m_root / "sys/block";
    const fs::path devices = m_root / "sys/devices";
    fs::create_directories(block);

    // sda: the system disk, fixed, on SATA.
    write(blockDevice(block / "sda", "8:0") / "removable", "0");
    blockDevice(block / "sda/sda1", "8:1", 1);
    // sdb: the camera's drive, removable flag set, one partition with a label holding a blank.
    write(blockDevice(block / "sdb", "8:16") / "removable", "1");
    blockDevice(block / "sdb/sdb1", "8:17", 1);
    // sdc: a USB stick that says it is not removable; the file system on the whole disk.
    const fs::path usbDisk = devices / "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/block/sdc";
    write(blockDevice(usbDisk, "8:32") / "removable", "0");
    fs::create_directory_symlink(usbDisk, block / "sdc");
    // sdd: removable with two partitions, neither mounted; sde: a card reader without a card.
    write(blockDevice(block / "sdd", "8:48") / "removable", "1");
    blockDevice(block / "sdd/sdd10", "8:58", 10);
    blockDevice(block / "sdd/sdd2", "8:50", 2);
    write(blockDevice(block / "sde", "8:64") / "removable", "1");
    write(block / "sde/size", "0");
    // loop0: neither removable nor on USB.
    write(blockDevice(block / "loop0", "7:0") / "removable", "0");

    m_cameraMount = m_root / "media/user/CAM DRIVE";
    m_stickMount = m_root / "media/user/STICK";
    fs::create_directories(m_cameraMount);
    fs::create_directories(m_stickMount);
    auto escaped = [](std::string path) {
        for (size_t at; (at = path.find(' ')) != std::string::npos;)
            path.replace(at, 1, "\\040");
        return path;
    };
    write(m_root / "mountinfo",
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 8:17 /sub "
            + escaped((m_root / "bind").string())
            + " rw shared:9 - vfat /dev/sdb1 rw\n"
              "41 22 8:17 / "
            + escaped(m_cameraMount.string())
            + " rw,nosuid shared:10 - vfat /dev/sdb1 rw,fmask=0022\n"
              "42 22 8:32 / "
            + m_stickMount.string()
            + " rw,nosuid - exfat /dev/sdc rw\n"
              "43 22 7:0 / /snap/core rw - squashfs /dev/loop0 ro");

    const fs::path labels = m_root / "dev/disk/by-label";
    fs::create_directories(labels);
    fs::create_symlink("../../sdb1", labels / "CAM\\x20DRIVE");
    fs::create_symlink("../../sda1", labels / "root");

    m_backend = std::make_unique<LinuxVolumeBackend>(block, m_root / "mountinfo", labels);
}

void tst_LinuxVolumeBackend::listsMountedRemovableDrives()
{
    const DriveList list = m_backend->logicalDrives();
    QCOMPARE(list.roots, (std::vector<fs::path> {m_cameraMount / "", m_stickMount / ""}));
    QCOMPARE(list.roots.front().string().back(), '/');
}

void tst_LinuxVolumeBackend::namesRemovableDrivesThatAreNotMounted()
{
    QCOMPARE(m_backend->logicalDrives().notMounted, (std::vector<std::string> {"sdd2", "sdd10"}));
}

void tst_LinuxVolumeBackend::typeAndVolumeInformation()
{
    QVERIFY(m_backend->isRemovable(m_cameraMount / ""));
    QVERIFY(!m_backend->isRemovable("/"));

    VolumeInformation information;
    QVERIFY(m_backend->volumeInformation(m_cameraMount / "", information));
    QCOMPARE(information.volumeName, std::string("CAM DRIVE"));
    QCOMPARE(information.fileSystemName, std::string("vfat"));
    QVERIFY(information.maximumComponentLength > 0);

    QVERIFY(m_backend->volumeInformation(m_stickMount / "", information));
    QCOMPARE(information.volumeName, std::string());
    QCOMPARE(information.fileSystemName, std::string("exfat"));
    QVERIFY(!m_backend->volumeInformation("/", information));
}

void tst_LinuxVolumeBackend::syncsAWrittenFile()
{
    const fs::path image = m_cameraMount / "FW31742C.bin";
    write(image, "image");
    QVERIFY(m_backend->syncFile(image));
    QVERIFY(!m_backend->syncFile(m_cameraMount / "missing.bin"));
}

void tst_LinuxVolumeBackend::runningSystemAnswers()
{
    // Whatever this machine has: every listed root is a removable drive's mount point.
    LinuxVolumeBackend system;
    for (const fs::path &root : system.logicalDrives().roots) {
        QVERIFY(system.isRemovable(root));
        QVERIFY(fs::is_directory(root));
    }
}

QTEST_GUILESS_MAIN(tst_LinuxVolumeBackend)
#include "tst_linuxvolumebackend.moc"
