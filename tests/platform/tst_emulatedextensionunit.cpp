// The emulated camera's extension unit as the platform shows it: listing, topology, the
// selectors' lengths and directions, the state behind them, and the restart after a reset.
#include "platform/VirtualClock.h"
#include "platform/XuControl.h"
#include "platform/XuDevice.h"
#include "platform/XuDeviceQuery.h"
#include "platform/XuMediaSource.h"
#include "platform/XuNode.h"
#include "platform/XuTopology.h"
#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedExtensionUnitBackend.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/emulated/EmulatedMassStorage.h"

#include <QtTest>

#include <cstring>

namespace {

// Property set that unit requests must carry; the data rows show that a request in any other set
// is answered with StatusNotFound.
constexpr Guid UnitSet {{'A', 'B', '_', 'U', 'S', 'E', 'R', '_', 'M', 'O', 'D', 'E', 0, 0, 0, 0}};
// A request needs TypeGet or TypeSet besides TypeTopology; the "neither read nor write" row shows
// that topology alone stalls.
constexpr uint32_t Read = XuPropertyNode::TypeTopology | XuPropertyNode::TypeGet;
constexpr uint32_t Write = XuPropertyNode::TypeTopology | XuPropertyNode::TypeSet;

// Aims a property at the unit's node with the given selector and flags; callers overwrite nodeId
// or set afterwards to aim elsewhere.
XuPropertyNode unitProperty(uint32_t selector, uint32_t flags)
{
    XuPropertyNode property;
    property.set = UnitSet;
    property.id = selector;
    property.flags = flags;
    property.nodeId = EmulatedExtensionUnit::NodeIndex;
    return property;
}

// Any failing step (creating the query, selecting video capture) leaves the list empty rather than
// reporting an error, so callers test only for emptiness.
std::vector<std::unique_ptr<XuDevice>> listDevices(ExtensionUnitBackend &backend)
{
    std::unique_ptr<XuDeviceQuery> query;
    std::vector<std::unique_ptr<XuDevice>> devices;
    if (backend.createDeviceQuery(query) == 0 && query->selectVideoCapture() == 0)
        query->enumerate(devices);
    return devices;
}

// Returns null when activation fails, which lets openUnit treat an inactive device and a missing
// topology alike.
std::unique_ptr<XuTopology> openTopology(XuDevice &device)
{
    std::unique_ptr<XuMediaSource> source;
    std::unique_ptr<XuTopology> topology;
    if (device.activate(source) == 0)
        source->openTopology(topology);
    return topology;
}

// The unit's control on the first listed camera, opened as the channel opens it.
std::unique_ptr<XuControl> openUnit(ExtensionUnitBackend &backend)
{
    // Only the first listed device is used; with no device, no topology or no node at NodeIndex,
    // the result is empty so tests can QVERIFY it.
    auto devices = listDevices(backend);
    if (devices.empty())
        return {};
    auto topology = openTopology(*devices.front());
    std::unique_ptr<XuNode> node;
    std::unique_ptr<XuControl> control;
    if (topology && topology->createNodeInstance(EmulatedExtensionUnit::NodeIndex, node) == 0)
        node->queryControl(control);
    return control;
}

} // namespace

class tst_EmulatedExtensionUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsPresentCamerasWithTheirPaths();
    void topologyHoldsTheUnitAmongOtherNodes();
    void requestsAreCheckedAsTheDeviceDoes_data();
    void requestsAreCheckedAsTheDeviceDoes();
    void selectorsKeepTheirState();
    void resetRestoresDefaultsAndRestarts();
    void storageModeReenumeratesWithItsDrive();

private:
    // Owned separately so each test case gets fresh objects from init and cleanup can tear them
    // down in a chosen order.
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<EmulatedBus> m_bus;
    std::unique_ptr<EmulatedExtensionUnitBackend> m_backend;
    std::shared_ptr<EmulatedCamera> m_camera;
};

// A fresh clock, bus, backend and camera per test case keep an unplug, reset or storage switch
// from reaching the next case; the backend is built on the bus and the camera on the clock.
void tst_EmulatedExtensionUnit::init()
{
    m_clock = std::make_unique<VirtualClock>();
    m_bus = std::make_unique<EmulatedBus>();
    m_backend = std::make_unique<EmulatedExtensionUnitBackend>(*m_bus);
    m_camera = std::make_shared<EmulatedCamera>(EmulatedMachine::modelIdentity(), *m_clock);
    m_bus->attach(m_camera);
}

void tst_EmulatedExtensionUnit::cleanup()
{
    // Teardown runs in reverse dependency order: the camera and backend go before the bus they
    // use, and the clock goes last because the camera was made with it.
    m_camera.reset();
    m_backend.reset();
    m_bus.reset();
    m_clock.reset();
}

void tst_EmulatedExtensionUnit::listsPresentCamerasWithTheirPaths()
{
    // A second camera with its own vid and pid is attached after the model camera; the checks
    // below expect the listing to follow attach order.
    auto other = std::make_shared<EmulatedCamera>(
        EmulatedCamera::Identity {"USB Camera", 0x046D, 0x0825}, *m_clock);
    m_bus->attach(other);

    auto devices = listDevices(*m_backend);
    QCOMPARE(devices.size(), size_t(2));
    std::string name;
    QCOMPARE(devices[0]->friendlyName(name), 0);
    QCOMPARE(name, std::string("KORA-ZT51MV"));
    // The symbolic link carries the ids as lowercase hex, so 0x046D and 0x0825 appear as
    // "vid_046d&pid_0825".
    QVERIFY(devices[0]->symbolicLink().find("#vid_3a41&pid_5101") != std::string::npos);
    QVERIFY(devices[1]->symbolicLink().find("#vid_046d&pid_0825") != std::string::npos);
    QVERIFY(devices[0]->symbolicLink() != devices[1]->symbolicLink());

    // After the model camera is unplugged, a fresh listing holds only the other camera.
    m_camera->unplug();
    devices = listDevices(*m_backend);
    QCOMPARE(devices.size(), size_t(1));
    QCOMPARE(devices[0]->friendlyName(name), 0);
    QCOMPARE(name, std::string("USB Camera"));
}

void tst_EmulatedExtensionUnit::topologyHoldsTheUnitAmongOtherNodes()
{
    auto devices = listDevices(*m_backend);
    auto topology = openTopology(*devices.front());
    QVERIFY(topology);
    // Of the four nodes, exactly one is of the device-specific type, and it sits at NodeIndex.
    QCOMPARE(topology->nodeCount(), 4u);
    for (uint32_t index = 0; index < 4; ++index) {
        Guid type;
        QCOMPARE(topology->nodeType(index, type), 0);
        QCOMPARE(
            type == XuTopology::DevSpecificNodeType, index == EmulatedExtensionUnit::NodeIndex);
    }

    // The topology is opened again to see the change: with the unit's node hidden, three nodes
    // remain and none of them is device-specific.
    m_camera->extensionUnit().setNodePresent(false);
    topology = openTopology(*devices.front());
    QCOMPARE(topology->nodeCount(), 3u);
    for (uint32_t index = 0; index < 3; ++index) {
        Guid type;
        QCOMPARE(topology->nodeType(index, type), 0);
        QVERIFY(type != XuTopology::DevSpecificNodeType);
    }
}

// Each row is one request and the status it must get, 0 meaning accepted. Selector 1 takes 1 byte,
// 4 takes 5, 9 takes 112 and 15 takes 32; a wrong length or a refused direction stalls. Selector 0
// or 16, another node or another property set gives StatusNotFound.
void tst_EmulatedExtensionUnit::requestsAreCheckedAsTheDeviceDoes_data()
{
    QTest::addColumn<uint32_t>("selector");
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<uint32_t>("length");
    QTest::addColumn<uint32_t>("nodeId");
    QTest::addColumn<bool>("unitSet");
    QTest::addColumn<int32_t>("status");

    const uint32_t unit = EmulatedExtensionUnit::NodeIndex;
    const int32_t stalled = EmulatedExtensionUnit::StatusStalled;
    const int32_t notFound = EmulatedExtensionUnit::StatusNotFound;
    QTest::addRow("read HDR") << 1u << Read << 1u << unit << true << 0;
    QTest::addRow("write storage mode") << 4u << Write << 5u << unit << true << 0;
    QTest::addRow("write digest") << 9u << Write << 112u << unit << true << 0;
    QTest::addRow("read camera info") << 15u << Read << 32u << unit << true << 0;
    QTest::addRow("HDR two bytes") << 1u << Write << 2u << unit << true << stalled;
    QTest::addRow("short digest") << 9u << Write << 64u << unit << true << stalled;
    QTest::addRow("serial number of 32") << 6u << Read << 32u << unit << true << stalled;
    QTest::addRow("write serial number") << 6u << Write << 60u << unit << true << stalled;
    QTest::addRow("write update status") << 11u << Write << 1u << unit << true << stalled;
    QTest::addRow("read reset") << 5u << Read << 1u << unit << true << stalled;
    QTest::addRow("read storage mode") << 4u << Read << 5u << unit << true << stalled;
    QTest::addRow("neither read nor write")
        << 1u << XuPropertyNode::TypeTopology << 1u << unit << true << stalled;
    QTest::addRow("selector 0") << 0u << Read << 1u << unit << true << notFound;
    QTest::addRow("selector 16") << 16u << Read << 1u << unit << true << notFound;
    QTest::addRow("other node") << 1u << Read << 1u << 1u << true << notFound;
    QTest::addRow("other property set") << 1u << Read << 1u << unit << false << notFound;
}

void tst_EmulatedExtensionUnit::requestsAreCheckedAsTheDeviceDoes()
{
    QFETCH(uint32_t, selector);
    QFETCH(uint32_t, flags);
    QFETCH(uint32_t, length);
    QFETCH(uint32_t, nodeId);
    QFETCH(bool, unitSet);
    QFETCH(int32_t, status);

    // A control is opened for each row on the fresh camera from init, so the unit's log holds only
    // this row's request.
    auto control = openUnit(*m_backend);
    QVERIFY(control);
    XuPropertyNode property = unitProperty(selector, flags);
    property.nodeId = nodeId;
    // Changing one byte is enough to make the set differ from UnitSet.
    if (!unitSet)
        property.set.bytes[0] = 'X';
    // The buffer is prefilled with 0xA5 so that a refused request which wrote anything into it
    // shows up.
    std::vector<uint8_t> buffer(length, 0xA5);
    QCOMPARE(control->request(property, buffer.data(), length), status);

    // The unit logs refused requests too: selector, direction taken from TypeSet, length and
    // status.
    const auto requests = m_camera->extensionUnit().requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests[0].selector, selector);
    QCOMPARE(requests[0].write, (flags & XuPropertyNode::TypeSet) != 0);
    QCOMPARE(requests[0].length, length);
    QCOMPARE(requests[0].status, status);
    if (status != 0)
        QVERIFY2(buffer == std::vector<uint8_t>(length, 0xA5), "a refused read fills nothing");
}

void tst_EmulatedExtensionUnit::selectorsKeepTheirState()
{
    EmulatedExtensionUnit &unit = m_camera->extensionUnit();
    // A state change is written straight into the unit before any control is opened; cameraInfo[0]
    // = 1 marks what a later read of selector 15 must return.
    EmulatedExtensionUnit::State state = unit.state();
    QCOMPARE(state.autoFrameZoomLevel, uint8_t(0));
    QCOMPARE(state.updateStatus, uint8_t(0));
    QCOMPARE(state.cameraInfo[0], uint8_t(0));
    state.cameraInfo[0] = 1;
    unit.setState(state);

    auto control = openUnit(*m_backend);
    uint8_t level = 0x2C;
    // Selector 13 stores autoFrameZoomLevel: a write of 0x2C shows in the state, and a read
    // through the same selector returns it.
    QCOMPARE(control->request(unitProperty(13, Write), &level, 1), 0);
    QCOMPARE(unit.state().autoFrameZoomLevel, uint8_t(0x2C));
    level = 0;
    QCOMPARE(control->request(unitProperty(13, Read), &level, 1), 0);
    QCOMPARE(level, uint8_t(0x2C));

    // The buffer is filled with 'x' so the checks show that the 60-byte read of selector 7 wrote a
    // zero-terminated version and zeroed through its last byte; QCOMPARE treats the array as a C
    // string.
    char version[EmulatedExtensionUnit::TextSize];
    std::memset(version, 'x', sizeof version);
    QCOMPARE(control->request(unitProperty(7, Read), reinterpret_cast<uint8_t *>(version), 60), 0);
    QCOMPARE(version, "1.00.4");
    QCOMPARE(version[59], '\0');

    uint8_t info[EmulatedExtensionUnit::InfoSize] = {};
    QCOMPARE(control->request(unitProperty(15, Read), info, 32), 0);
    QCOMPARE(info[0], uint8_t(1));

    // Four requests are logged: write 13, read 13, read 7, read 15. Bytes holds the data moved in
    // either direction, and the version read keeps all 60 bytes.
    const auto requests = unit.requests();
    QCOMPARE(requests.size(), size_t(4));
    QCOMPARE(requests[0].bytes, std::vector<uint8_t> {0x2C});
    QVERIFY(requests[0].write);
    QCOMPARE(requests[1].bytes, std::vector<uint8_t> {0x2C});
    QVERIFY(!requests[1].write);
    QCOMPARE(requests[2].bytes.size(), size_t(60));
}

void tst_EmulatedExtensionUnit::resetRestoresDefaultsAndRestarts()
{
    EmulatedExtensionUnit &unit = m_camera->extensionUnit();
    EmulatedExtensionUnit::State changed = unit.state();
    // Settings are changed together with cameraInfo, so the reset can be checked to restore the
    // one and keep the other.
    changed.hdr = changed.autoFrame = changed.trackingActive = changed.lcd = 1;
    changed.autoFrameZoomLevel = 7;
    changed.autoFrameSensitive = 3;
    changed.cameraInfo[0] = 1;
    unit.setState(changed);
    int departures = 0;
    m_camera->addLeaveObserver([&] { ++departures; });

    auto control = openUnit(*m_backend);
    uint8_t one = 1;
    // Writing 1 to selector 5 resets the unit.
    QCOMPARE(control->request(unitProperty(5, Write), &one, 1), 0);

    const EmulatedExtensionUnit::State after = unit.state();
    // A default-constructed State supplies the values the reset must restore.
    const EmulatedExtensionUnit::State defaults;
    QCOMPARE(after.hdr, defaults.hdr);
    QCOMPARE(after.autoFrame, defaults.autoFrame);
    QCOMPARE(after.trackingActive, defaults.trackingActive);
    QCOMPARE(after.lcd, defaults.lcd);
    QCOMPARE(after.autoFrameZoomLevel, defaults.autoFrameZoomLevel);
    QCOMPARE(after.autoFrameSensitive, defaults.autoFrameSensitive);
    QVERIFY2(after.cameraInfo == changed.cameraInfo && after.fwVersion == changed.fwVersion,
        "a reset changes settings, not the camera's facts");

    // The reset makes the camera leave at once: one departure, no listed device, and the old
    // control answers StatusDeviceGone.
    QCOMPARE(departures, 1);
    QVERIFY(!m_camera->isPresent());
    QVERIFY(listDevices(*m_backend).empty());
    uint8_t reply = 0;
    QCOMPARE(control->request(unitProperty(1, Read), &reply, 1),
        EmulatedExtensionUnit::StatusDeviceGone);

    // The camera returns exactly RestartMs after the reset; one millisecond earlier it is still
    // away.
    m_clock->advance(EmulatedExtensionUnit::RestartMs - 1);
    QVERIFY(!m_camera->isPresent());
    m_clock->advance(1);
    QVERIFY(m_camera->isPresent());
    // Even after the return, the control opened before the reset still answers StatusDeviceGone;
    // only a control opened again reaches the unit.
    QCOMPARE(control->request(unitProperty(1, Read), &reply, 1),
        EmulatedExtensionUnit::StatusDeviceGone);
    control = openUnit(*m_backend);
    QVERIFY(control);
    QCOMPARE(control->request(unitProperty(1, Read), &reply, 1), 0);
}

void tst_EmulatedExtensionUnit::storageModeReenumeratesWithItsDrive()
{
    EmulatedMassStorage &storage = m_camera->extensionUnit().massStorage();
    int departures = 0;
    m_camera->addLeaveObserver([&] { ++departures; });

    auto control = openUnit(*m_backend);
    // The first byte 1 switches storage mode on, and the next four give the image size
    // little-endian: 0xE8, 0x03 is 1000 bytes.
    uint8_t enter[5] = {1, 0xE8, 0x03, 0, 0};
    QCOMPARE(control->request(unitProperty(4, Write), enter, 5), 0);
    // Entering storage mode makes the camera leave once and creates a drive; the camera stays
    // unlisted until ReenumerateMs has passed.
    QCOMPARE(departures, 1);
    QVERIFY(!storage.driveRoot().empty());
    QVERIFY(listDevices(*m_backend).empty());
    m_clock->advance(EmulatedMassStorage::ReenumerateMs);

    control = openUnit(*m_backend);
    QVERIFY2(control, "the unit is reachable again after the re-enumeration");
    uint8_t status = 0xEE;
    // Each read of selector 11 moves the update status on: 0 on the first read, then 1.
    QCOMPARE(control->request(unitProperty(11, Read), &status, 1), 0);
    QCOMPARE(status, uint8_t(0));
    QCOMPARE(control->request(unitProperty(11, Read), &status, 1), 0);
    QCOMPARE(status, uint8_t(1));

    // An all-zero payload leaves storage mode without another departure, removes the drive and
    // brings the status back to 0.
    uint8_t leave[5] = {};
    QCOMPARE(control->request(unitProperty(4, Write), leave, 5), 0);
    QCOMPARE(departures, 1);
    QVERIFY(storage.driveRoot().empty());
    QCOMPARE(control->request(unitProperty(11, Read), &status, 1), 0);
    QCOMPARE(status, uint8_t(0));
}

QTEST_GUILESS_MAIN(tst_EmulatedExtensionUnit)
#include "tst_emulatedextensionunit.moc"
