// The camera's drive when no desktop mounts it: the volume backend mounts a removable volume
// that appeared and stayed unmounted for 3 s (on the platform clock), and leaves alone what was
// there before or what someone unmounted; the mount goes through udisks2, here a small stand-in
// service on a private D-Bus bus.
#include "platform/Platform.h"
#include "platform/VirtualClock.h"
#include "platform/linux/LinuxVolumeBackend.h"
#include "platform/linux/UDisks2Mounter.h"
#include "tests/platform/linux/FakeLinuxSystem.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The bounds of real-time waits for another process or thread.
constexpr int startBoundMs = 10000;

// A mounter that refuses the first few requests, then mounts as the desktop would.
class StubbornMounter : public VolumeMounter
{
public:
    StubbornMounter(FakeLinuxSystem &system, int refusals)
        : m_system(system)
        , m_refusals(refusals)
    {
    }
    bool mount(const std::string &device) override
    {
        ++requests;
        return m_refusals-- > 0 ? false : m_system.mount(device);
    }
    std::atomic<int> requests {0};

private:
    FakeLinuxSystem &m_system;
    std::atomic<int> m_refusals;
};

// A D-Bus daemon of the test's own, for as long as the object lives.
class PrivateBus
{
public:
    PrivateBus()
    {
        const QString config = m_folder.filePath("bus.conf");
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(
            QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                    "busconfig.dtd\"><busconfig><type>session</type>"
                    "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                    "<policy context=\"default\">"
                    "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                .arg(m_folder.path())
                .toUtf8());
        file.close();
        m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        if (m_daemon.waitForStarted(startBoundMs) && m_daemon.waitForReadyRead(startBoundMs))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(startBoundMs);
    }

    QString address;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
};

// udisks2's block devices as far as mounting goes: Filesystem.Mount on
// /org/freedesktop/UDisks2/block_devices/<name>, answered by a function of the test.
class FakeUDisks2 : public QDBusVirtualObject
{
public:
    // answer: the device's name and the call's options; an error name, or empty to mount.
    using Answer = std::function<QString(const QString &device, const QVariantMap &options)>;

    FakeUDisks2(const QString &address, Answer answer)
        : m_connection(QDBusConnection::connectToBus(address, "fake-udisks2"))
        , m_answer(std::move(answer))
    {
        m_connection.registerService("org.freedesktop.UDisks2");
        m_connection.registerVirtualObject(
            "/org/freedesktop/UDisks2/block_devices", this, QDBusConnection::SubPath);
    }
    ~FakeUDisks2() override { QDBusConnection::disconnectFromBus("fake-udisks2"); }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != "org.freedesktop.UDisks2.Filesystem"
            || message.member() != "Mount")
            return false;
        const QString device = message.path().section('/', -1);
        calls.append(device);
        const QString error
            = m_answer(device, qdbus_cast<QVariantMap>(message.arguments().value(0)));
        connection.send(error.isEmpty() ? message.createReply(QString("/media/user/" + device))
                                        : message.createErrorReply(error, "refused"));
        return true;
    }

    QStringList calls;

private:
    QDBusConnection m_connection;
    Answer m_answer;
};

// Runs work on a thread of its own, as the firmware update does, while this thread serves the
// stand-in service; false when it did not end in time.
bool offThread(const std::function<void()> &work)
{
    std::atomic<bool> done {false};
    std::thread thread([&] {
        work();
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, startBoundMs);
    // A call that hangs still ends with its own time-out.
    thread.join();
    return ended;
}

} // namespace

class tst_LinuxVolumeMount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newVolumeIsMountedAfterThreeSeconds();
    void volumesLeftAlone();
    void refusedMountIsTriedAgain();
    void objectPaths_data();
    void objectPaths();
    void mountThroughUDisks2_data();
    void mountThroughUDisks2();
    void withoutUDisks2();

private:
    std::unique_ptr<LinuxVolumeBackend> backend(FakeLinuxSystem &system, VolumeMounter &mounter);

    VirtualClock m_clock;
};

void tst_LinuxVolumeMount::init()
{
    Platform::setClock(&m_clock);
}

void tst_LinuxVolumeMount::cleanup()
{
    Platform::setClock(nullptr);
}

std::unique_ptr<LinuxVolumeBackend> tst_LinuxVolumeMount::backend(
    FakeLinuxSystem &system, VolumeMounter &mounter)
{
    return std::make_unique<LinuxVolumeBackend>(system.path("/sys/block"),
        system.path("/proc/self/mountinfo"), system.path("/dev/disk/by-label"), &mounter);
}

void tst_LinuxVolumeMount::newVolumeIsMountedAfterThreeSeconds()
{
    FakeLinuxSystem system;
    auto volumes = backend(system, system);
    QVERIFY(volumes->logicalDrives().roots.empty());

    system.plugInDrive("sdb", 16);
    QCOMPARE(volumes->logicalDrives().notMounted, std::vector<std::string> {"sdb1"});
    m_clock.advance(LinuxVolumeBackend::MountAfterMs - 1);
    QCOMPARE(volumes->logicalDrives().notMounted, std::vector<std::string> {"sdb1"});
    QVERIFY(system.mountRequests().empty());

    m_clock.advance(1);
    const DriveList drives = volumes->logicalDrives();
    QCOMPARE(drives.roots, std::vector<fs::path> {system.mountPointOf("sdb1") / ""});
    QVERIFY(drives.notMounted.empty());
    QVERIFY(volumes->isRemovable(drives.roots.front()));
    QCOMPARE(system.mountRequests(), std::vector<std::string> {"sdb1"});
}

void tst_LinuxVolumeMount::volumesLeftAlone()
{
    FakeLinuxSystem system;
    // There, unmounted, before the first look: someone's own choice.
    system.plugInDrive("sdb", 16);
    auto volumes = backend(system, system);
    volumes->logicalDrives();
    // Mounted by the desktop in time.
    system.plugInDrive("sdc", 32);
    volumes->logicalDrives();
    m_clock.advance(1000);
    system.mountVolume("sdc1", system.path("/media/user/STICK"));
    volumes->logicalDrives();
    // Unmounted by the user afterwards.
    system.unplugDrive("sdc");
    system.plugInDrive("sdc", 32);
    system.mountVolume("sdc1", system.path("/media/user/STICK"));
    volumes->logicalDrives();
    system.unplugDrive("sdc");
    volumes->logicalDrives();

    m_clock.advance(10 * LinuxVolumeBackend::MountAfterMs);
    volumes->logicalDrives();
    QVERIFY(system.mountRequests().empty());

    // Unplugged and plugged in again, a drive is new.
    system.unplugDrive("sdb");
    volumes->logicalDrives();
    system.plugInDrive("sdb", 16);
    volumes->logicalDrives();
    m_clock.advance(LinuxVolumeBackend::MountAfterMs);
    QCOMPARE(volumes->logicalDrives().roots.size(), size_t(1));
    QCOMPARE(system.mountRequests(), std::vector<std::string> {"sdb1"});
}

void tst_LinuxVolumeMount::refusedMountIsTriedAgain()
{
    FakeLinuxSystem system;
    StubbornMounter mounter(system, 1);
    auto volumes = backend(system, mounter);
    volumes->logicalDrives();
    system.plugInDrive("sdb", 16);
    volumes->logicalDrives();
    m_clock.advance(LinuxVolumeBackend::MountAfterMs);
    QVERIFY(volumes->logicalDrives().roots.empty());
    // Not at every look, but after another while.
    m_clock.advance(500);
    volumes->logicalDrives();
    QCOMPARE(mounter.requests.load(), 1);
    m_clock.advance(LinuxVolumeBackend::MountAfterMs);
    QCOMPARE(volumes->logicalDrives().roots.size(), size_t(1));
    QCOMPARE(mounter.requests.load(), 2);
}

void tst_LinuxVolumeMount::objectPaths_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("path");
    QTest::addRow("partition") << "sdb1"
                               << "/org/freedesktop/UDisks2/block_devices/sdb1";
    QTest::addRow("card") << "mmcblk0p1"
                          << "/org/freedesktop/UDisks2/block_devices/mmcblk0p1";
    QTest::addRow("escaped") << "dm-0"
                             << "/org/freedesktop/UDisks2/block_devices/dm_2d0";
}

void tst_LinuxVolumeMount::objectPaths()
{
    QFETCH(QString, device);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(UDisks2Mounter::objectPath(device.toStdString())), path);
}

void tst_LinuxVolumeMount::mountThroughUDisks2_data()
{
    QTest::addColumn<QString>("error"); // what the service answers; empty: it mounts
    QTest::addColumn<bool>("mounted");
    QTest::addRow("mounted") << "" << true;
    QTest::addRow("the desktop was faster")
        << "org.freedesktop.UDisks2.Error.AlreadyMounted" << true;
    QTest::addRow("not allowed") << "org.freedesktop.UDisks2.Error.NotAuthorized" << false;
}

void tst_LinuxVolumeMount::mountThroughUDisks2()
{
    QFETCH(QString, error);
    QFETCH(bool, mounted);
    PrivateBus bus;
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    FakeLinuxSystem system;
    bool quietly = false;
    FakeUDisks2 udisks(bus.address, [&](const QString &device, const QVariantMap &options) {
        quietly = options.value("auth.no_user_interaction").toBool();
        if (error.isEmpty())
            system.mountVolume(device.toStdString(), system.mountPointOf(device.toStdString()));
        return error;
    });
    UDisks2Mounter mounter(bus.address.toStdString());
    auto volumes = backend(system, mounter);
    volumes->logicalDrives();
    system.plugInDrive("sdb", 16);
    volumes->logicalDrives();
    m_clock.advance(LinuxVolumeBackend::MountAfterMs);

    DriveList drives;
    QVERIFY(offThread([&] { drives = volumes->logicalDrives(); }));
    QCOMPARE(udisks.calls, QStringList {"sdb1"});
    QVERIFY(quietly);
    bool again = !mounted;
    QVERIFY(offThread([&] { again = mounter.mount("sdb1"); }));
    QCOMPARE(again, mounted);
    QCOMPARE(drives.roots.size(), size_t(error.isEmpty() ? 1 : 0));
}

void tst_LinuxVolumeMount::withoutUDisks2()
{
    PrivateBus bus;
    QVERIFY2(!bus.address.isEmpty(), "dbus-daemon did not start");
    UDisks2Mounter onEmptyBus(bus.address.toStdString());
    bool mounted = true;
    QVERIFY(offThread([&] { mounted = onEmptyBus.mount("sdb1"); }));
    QVERIFY(!mounted);
    UDisks2Mounter unreachable("unix:path=/nonexistent/bus");
    QVERIFY(!unreachable.mount("sdb1"));
}

QTEST_GUILESS_MAIN(tst_LinuxVolumeMount)
#include "tst_linuxvolumemount.moc"
