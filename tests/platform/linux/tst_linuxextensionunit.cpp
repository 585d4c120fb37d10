// The vendor extension unit on the fake camera: finding the unit in USB descriptors written per
// the UVC class layout, the topology it makes, every vendor command reaching the camera with
// the right unit, selector and bytes, and the camera's errors as the statuses the channel logs.
#include "platform/XuControl.h"
#include "platform/XuDevice.h"
#include "platform/XuDeviceQuery.h"
#include "platform/XuMediaSource.h"
#include "platform/XuNode.h"
#include "platform/XuTopology.h"
#include "platform/linux/LinuxStatus.h"
#include "platform/linux/UvcDescriptors.h"
#include "tests/common/LogCapture.h"
#include "tests/platform/linux/FakeLinuxMachine.h"
#include "tests/platform/linux/UvcDescriptorBlob.h"
#include "uvcxu/UVCXUCommand.h"

#include <algorithm>
#include <linux/usb/video.h>

#include <QtTest>

#include <cstring>
#include <functional>

using Bytes = std::vector<uint8_t>;

// Registers Bytes with Qt's meta-type system so damagedDescriptors_data can use it as the type of
// its "blob" column.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Reduces each unit to its subtype and id, in the order given, so a whole parsed list can be
// checked with one QCOMPARE; an empty list gives an empty summary.
std::vector<std::pair<int, int>> summary(const std::vector<UvcUnit> &units)
{
    std::vector<std::pair<int, int>> list;
    for (const UvcUnit &unit : units)
        list.emplace_back(unit.subtype, unit.id);
    return list;
}

// The machine's camera leaves; one of the same name with these descriptors comes instead.
FakeV4l2Camera &replaceCamera(FakeLinuxMachine &machine, const UvcDescriptorBlob &blob)
{
    // The old camera is unplugged before the new one is plugged in, and the camera plugIn returns
    // is the one whose queries a test then reads.
    machine.camera.unplug();
    FakeV4l2Camera::Identity identity;
    identity.captureNode = 2;
    identity.descriptors = blob.bytes();
    return machine.system.plugIn(identity);
}

// A fresh channel on whatever is installed now.
void reopenChannel()
{
    // UVCXUCommand is one instance for the whole process, so each test switches it off and on
    // again after building its machine, so that the channel it opens belongs to this test's
    // camera.
    UVCXUCommand::instance().setEnableCommand(false);
    UVCXUCommand::instance().setEnableCommand(true);
}

// One row of the everyCommand table: run calls a single UVCXUCommand method and checks what it
// returns, while selector, write and bytes describe the one request the fake camera must then see.
struct Command
{
    const char *name;
    std::function<void(UVCXUCommand &)> run;
    uint8_t selector;
    bool write;
    Bytes bytes; // what a write sends; what a read is answered with
};

// 64 hexadecimal digits, then zeros to the command's length.
Bytes digest()
{
    // The buffer has FwHashSize bytes, all zero; filling the first 64 relies on FwHashSize being
    // at least 64.
    Bytes digest(UVCXUCommand::FwHashSize, 0);
    // i % 16 walks the digit string again and again, so the 64 bytes are '0' to 'f' four times
    // over.
    for (int i = 0; i < 64; ++i)
        digest[size_t(i)] = static_cast<uint8_t>("0123456789abcdef"[i % 16]);
    return digest;
}

Bytes text(const char *value, size_t size)
{
    // Only strlen(value) bytes are copied, without the terminating zero, so the rest stays zero
    // padding; "1.00.4" with 60 gives 6 characters and 54 zeros. value must not be longer than
    // size.
    Bytes bytes(size, 0);
    std::memcpy(bytes.data(), value, std::strlen(value));
    return bytes;
}

const std::vector<Command> &commands()
{
    // Built once, on first use, so everyCommand_data and everyCommand see the same rows at the
    // same indices. setStorageMode(1, 1000) must send the mode byte, then 1000 = 0x3E8 as four
    // little-endian bytes, E8 03 00 00; the 0xFF answer to getAutoFrameSensitive must come back as
    // -1, so that byte is read as signed.
    static const std::vector<Command> all = {
        {"getHdr", [](UVCXUCommand &c) { QCOMPARE(c.getHdr(), 1); }, 1, false, {1}},
        {"setHdr", [](UVCXUCommand &c) { QVERIFY(c.setHdr(true)); }, 1, true, {1}},
        {"getAutoFrame", [](UVCXUCommand &c) { QCOMPARE(c.getAutoFrame(), 1); }, 2, false, {1}},
        {"setAutoFrame", [](UVCXUCommand &c) { QVERIFY(c.setAutoFrame(false)); }, 2, true, {0}},
        {"getTrackingActive", [](UVCXUCommand &c) { QCOMPARE(c.getTrackingActive(), 1); }, 3, false,
            {1}},
        {"setTrackingActive", [](UVCXUCommand &c) { QVERIFY(c.setTrackingActive(true)); }, 3, true,
            {1}},
        {"setStorageMode", [](UVCXUCommand &c) { QVERIFY(c.setStorageMode(1, 1000)); }, 4, true,
            {0x01, 0xE8, 0x03, 0x00, 0x00}},
        {"resetToDefault", [](UVCXUCommand &c) { QVERIFY(c.resetToDefault()); }, 5, true, {1}},
        {"getSerialNumber",
            [](UVCXUCommand &c) {
                // Zeroed so that QByteArray(serial) below finds a terminator inside the buffer.
                char serial[UVCXUCommand::TextSize] = {};
                QVERIFY(c.getSerialNumber(serial));
                // QByteArray built from a char pointer stops at the first zero, so the 46 padding
                // zeros the camera answers with are not compared.
                QCOMPARE(QByteArray(serial), QByteArray("ZT51MV24060173"));
            },
            6, false, text("ZT51MV24060173", 60)},
        {"getFwVersion",
            [](UVCXUCommand &c) {
                char version[UVCXUCommand::TextSize] = {};
                QVERIFY(c.getFwVersion(version));
                QCOMPARE(QByteArray(version), QByteArray("1.00.4"));
            },
            7, false, text("1.00.4", 60)},
        {"setTransferResult", [](UVCXUCommand &c) { QVERIFY(c.setTransferResult(1)); }, 8, true,
            {1}},
        {"setFwHash",
            [](UVCXUCommand &c) {
                // Left uninitialised because the copy below fills it: digest() is exactly
                // FwHashSize bytes long.
                char hash[UVCXUCommand::FwHashSize];
                const Bytes bytes = digest();
                std::copy(bytes.begin(), bytes.end(), hash);
                QVERIFY(c.setFwHash(hash));
            },
            9, true, digest()},
        {"setFwUpdateStart", [](UVCXUCommand &c) { QVERIFY(c.setFwUpdateStart(1)); }, 10, true,
            {1}},
        {"getCameraSatatus", [](UVCXUCommand &c) { QCOMPARE(int(c.getCameraSatatus()), 7); }, 11,
            false, {7}},
        {"getLcd", [](UVCXUCommand &c) { QCOMPARE(c.getLcd(), 1); }, 12, false, {1}},
        {"setLcd", [](UVCXUCommand &c) { QVERIFY(c.setLcd(true)); }, 12, true, {1}},
        {"getAutoFrameZoomLevel", [](UVCXUCommand &c) { QCOMPARE(c.getAutoFrameZoomLevel(), 2); },
            13, false, {2}},
        {"setAutoFrameZoomLevel", [](UVCXUCommand &c) { QVERIFY(c.setAutoFrameZoomLevel(3)); }, 13,
            true, {3}},
        {"getAutoFrameSensitive", [](UVCXUCommand &c) { QCOMPARE(c.getAutoFrameSensitive(), -1); },
            14, false, {0xFF}},
        {"setAutoFrameSensitive", [](UVCXUCommand &c) { QVERIFY(c.setAutoFrameSensitive(2)); }, 14,
            true, {2}},
        {"getCameraInfo",
            [](UVCXUCommand &c) {
                // Both the first and the last byte are checked, so a copy that is short or shifted
                // fails.
                uint8_t info[UVCXUCommand::CameraInfoSize] = {};
                QVERIFY(c.getCameraInfo(info));
                QCOMPARE(info[0], uint8_t(1));
                QCOMPARE(info[31], uint8_t(0x5A));
            },
            15, false,
            [] {
                // 32 bytes, because everyCommand compares request.size with this vector's size;
                // the read is therefore expected to be 32 bytes long.
                Bytes info(32, 0);
                info[0] = 1;
                info[31] = 0x5A;
                return info;
            }()},
    };
    return all;
}

} // namespace

class tst_LinuxExtensionUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unitsFromDescriptors();
    void damagedDescriptors_data();
    void damagedDescriptors();
    void topology();
    void everyCommand_data();
    void everyCommand();
    void lengthIsAskedOncePerSelector();
    void errorsAsStatuses_data();
    void errorsAsStatuses();
    void wrongLength();
    void cameraWithoutTheVendorUnit();
    void unitWithTheNodeTypesGuidBeforeTheVendors();
};

void tst_LinuxExtensionUnit::unitsFromDescriptors()
{
    const Bytes blob = UvcDescriptorBlob::camera(6);
    // The two numbers pick the configuration and the video-control interface; the calls at the end
    // show that other pairs give no units.
    const std::vector<UvcUnit> units = UvcDescriptors::videoControlUnits(blob, 1, 0);
    QCOMPARE(summary(units),
        (std::vector<std::pair<int, int>> {{UvcUnit::InputTerminal, 1},
            {UvcUnit::ProcessingUnit, 2}, {UvcUnit::ExtensionUnit, 4}, {UvcUnit::ExtensionUnit, 6},
            {UvcUnit::OutputTerminal, 7}}));
    // Units come in descriptor order, so the fourth, id 6, is the vendor's and the third, id 4,
    // the other vendor's.
    const UvcUnit &vendor = units[3];
    QCOMPARE(vendor.guid, UvcDescriptorBlob::VendorUnit);
    // Control selectors start at 1, so selectors 1 to 15 are bits 0 to 14 of the unit's bmControls
    // in the UVC layout; selector 0 is never a control and 16 is expected to be absent.
    for (uint32_t selector = 1; selector <= 15; ++selector)
        QVERIFY(vendor.hasSelector(selector));
    QVERIFY(!vendor.hasSelector(16));
    QVERIFY(!vendor.hasSelector(0));
    QCOMPARE(units[2].guid, UvcDescriptorBlob::OtherUnit);
    // The other unit's GUID is expected too, and selector 5 must not be among its controls.
    QVERIFY(!units[2].hasSelector(5));

    // Only the video-control interface of the configuration in use.
    QVERIFY(UvcDescriptors::videoControlUnits(blob, 1, 1).empty());
    QVERIFY(UvcDescriptors::videoControlUnits(blob, 2, 0).empty());
}

void tst_LinuxExtensionUnit::damagedDescriptors_data()
{
    QTest::addColumn<Bytes>("blob");
    QTest::addColumn<int>("units");

    const Bytes camera = UvcDescriptorBlob::camera(6);
    // The vendor unit's descriptor starts after the device, configuration, association,
    // interface, header, terminal and processing unit descriptors, and the other unit's (24
    // bytes, one source pin, two bytes of controls).
    const size_t vendorAt = 18 + 9 + 8 + 9 + 13 + 18 + 11 + (24 + 1 + 2);
    // With the sizes above vendorAt is 18 + 9 + 8 + 9 + 13 + 18 + 11 + 27 = 113; cutting at 123,
    // ten bytes into the vendor unit, keeps the terminal, processing unit and other unit before it
    // and drops the half unit and the output terminal.
    QTest::addRow("cut inside the vendor unit")
        << Bytes(camera.begin(), camera.begin() + long(vendorAt) + 10) << 3;
    // Nothing to walk gives no units.
    QTest::addRow("empty") << Bytes {} << 0;

    Bytes zeroLength = camera;
    // A bLength of 0 would never move the walk forward, so it stops there: the three units before
    // it remain and the output terminal after it is lost.
    zeroLength[vendorAt] = 0;
    QTest::addRow("a descriptor of length 0 ends the walk") << zeroLength << 3;

    UvcDescriptorBlob shortUnit;
    // Configuration 1, interface 0 and a camera terminal with id 1, so the raw unit below is the
    // only damaged part.
    shortUnit.configuration(1).videoControl(0).cameraTerminal(1);
    // bNrInPins says 200 pins, far more than the descriptor holds.
    Bytes unit(26, 0);
    // bLength 26, then CS_INTERFACE (0x24) and VC_EXTENSION_UNIT (0x06), unit id 6; bytes 4 to 19
    // hold the GUID and byte 20 bNumControls.
    unit[0] = 26;
    unit[1] = 0x24;
    unit[2] = 0x06;
    unit[3] = 6;
    // Byte 21 is bNrInPins; 200 pins alone need 22 + 200 = 222 bytes, far past the 26 given.
    unit[21] = 200;
    // The output terminal takes its source from terminal 1, so only it and the camera terminal
    // should be counted.
    shortUnit.raw(unit).outputTerminal(7, 1);
    QTest::addRow("a unit too short for its pins is left out") << shortUnit.bytes() << 2;
}

void tst_LinuxExtensionUnit::damagedDescriptors()
{
    QFETCH(Bytes, blob);
    QFETCH(int, units);
    // Each blob is read as configuration 1, interface 0, the pair unitsFromDescriptors uses.
    QCOMPARE(int(UvcDescriptors::videoControlUnits(blob, 1, 0).size()), units);
}

void tst_LinuxExtensionUnit::topology()
{
    FakeLinuxMachine machine;
    std::unique_ptr<XuDeviceQuery> query;
    // Every call in this test returns 0 on success and a LinuxStatus value on failure.
    QCOMPARE(machine.backends.extensionUnit().createDeviceQuery(query), 0);
    QCOMPARE(query->selectVideoCapture(), 0);
    std::vector<std::unique_ptr<XuDevice>> devices;
    QCOMPARE(query->enumerate(devices), 0);
    // The fake machine starts with one camera, so one device.
    QCOMPARE(devices.size(), size_t(1));
    std::string name;
    QCOMPARE(devices[0]->friendlyName(name), 0);
    QCOMPARE(name, std::string("KORA-ZT51MV"));
    QCOMPARE(
        devices[0]->symbolicLink(), std::string("usb#vid_3a41&pid_5101&mi_00#1-2#/dev/video0"));

    std::unique_ptr<XuMediaSource> source;
    QCOMPARE(devices[0]->activate(source), 0);
    QCOMPARE(source->createSourceReader(), 0);
    std::unique_ptr<XuTopology> topology;
    QCOMPARE(source->openTopology(topology), 0);
    // Five nodes, one per unit in descriptor order: node 2 is the other vendor's unit (id 4) and
    // node 3 the vendor's (id 6).
    QCOMPARE(topology->nodeCount(), 5u);
    // Only the vendor's unit is the device-specific node; another vendor's unit shows its GUID.
    Guid type;
    for (uint32_t node = 0; node < 5; ++node) {
        QCOMPARE(topology->nodeType(node, type), 0);
        // Only index 3 may report the device-specific type.
        QCOMPARE(type == XuTopology::DevSpecificNodeType, node == 3);
    }
    topology->nodeType(2, type);
    QCOMPARE(type, UvcDescriptorBlob::OtherUnit);
    // Node indexes run from 0 to 4, so 5 is past the end.
    QCOMPARE(topology->nodeType(5, type), LinuxStatus::NotFound);

    // A request addressed to another unit, or with another property set, is not the vendor's.
    std::unique_ptr<XuNode> node;
    QCOMPARE(topology->createNodeInstance(3, node), 0);
    std::unique_ptr<XuControl> control;
    QCOMPARE(node->queryControl(control), 0);
    // A one-byte get of selector 1, HDR, which is one byte long in the commands table.
    XuPropertyNode property;
    property.set = UvcDescriptorBlob::VendorUnit;
    property.id = 1;
    property.flags = XuPropertyNode::TypeTopology | XuPropertyNode::TypeGet;
    // nodeId counts nodes, not unit ids: node 2 is the other vendor's unit, so this request is
    // refused.
    property.nodeId = 2;
    uint8_t byte = 0;
    QCOMPARE(control->request(property, &byte, 1), LinuxStatus::NotFound);
    property.nodeId = 3;
    // The right node with the other unit's GUID as set is refused too; only node 3 with the vendor
    // GUID is answered.
    property.set = UvcDescriptorBlob::OtherUnit;
    QCOMPARE(control->request(property, &byte, 1), LinuxStatus::NotFound);
    property.set = UvcDescriptorBlob::VendorUnit;
    QCOMPARE(control->request(property, &byte, 1), 0);
}

void tst_LinuxExtensionUnit::everyCommand_data()
{
    QTest::addColumn<int>("command");
    // Each row is named after its command and carries only its index into commands().
    for (size_t i = 0; i < commands().size(); ++i)
        QTest::addRow("%s", commands()[i].name) << int(i);
}

void tst_LinuxExtensionUnit::everyCommand()
{
    QFETCH(int, command);
    const Command &row = commands()[size_t(command)];
    FakeLinuxMachine machine;
    if (!row.write) {
        // at throws if the fake has no such selector; only the value is replaced, and the rest
        // stays as the fake defines it.
        FakeV4l2Camera::XuSelector selector = FakeV4l2Camera::cameraSelectors().at(row.selector);
        selector.value = row.bytes;
        machine.camera.setSelector(row.selector, selector);
    }
    LogCapture log;
    // Reopened after the machine and its selector exist, so the channel is opened on this camera.
    reopenChannel();
    QVERIFY(UVCXUCommand::instance().haveDevice());
    row.run(UVCXUCommand::instance());

    // The length first, then the request itself, both to the vendor unit at id 6.
    const std::vector<FakeV4l2Camera::XuQuery> queries = machine.camera.xuQueries();
    // Exactly two queries: GET_LEN, then GET_CUR or SET_CUR. The size must match the row's bytes,
    // for example 60 for the text reads and 5 for setStorageMode.
    QCOMPARE(queries.size(), size_t(2));
    QCOMPARE(int(queries[0].query), UVC_GET_LEN);
    const FakeV4l2Camera::XuQuery &request = queries[1];
    QCOMPARE(request.unit, uint8_t(6));
    QCOMPARE(request.selector, row.selector);
    QCOMPARE(int(request.query), row.write ? UVC_SET_CUR : UVC_GET_CUR);
    QCOMPARE(request.size, uint16_t(row.bytes.size()));
    QCOMPARE(request.bytes, row.bytes);
    QCOMPARE(request.error, 0);
}

void tst_LinuxExtensionUnit::lengthIsAskedOncePerSelector()
{
    FakeLinuxMachine machine;
    LogCapture log;
    reopenChannel();
    UVCXUCommand &command = UVCXUCommand::instance();
    // Three reads of selector 11 and one write of selector 1 must ask the length only twice, once
    // per selector, so the open channel remembers each length.
    for (int i = 0; i < 3; ++i)
        command.getCameraSatatus();
    command.setHdr(true);
    int lengths = 0;
    for (const auto &query : machine.camera.xuQueries())
        lengths += query.query == UVC_GET_LEN;
    QCOMPARE(lengths, 2);
}

void tst_LinuxExtensionUnit::errorsAsStatuses_data()
{
    // The loop's rows are named by strerrorname_np, a glibc call giving an errno's symbolic name
    // such as EPIPE; all twelve share one status.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("status");

    // The camera stalled, or refused what the kernel asked it.
    for (const int stall : {EPIPE, EILSEQ, EACCES, EREMOTE, ERANGE, EIO, EINVAL, EBUSY, EPROTO,
             ETIMEDOUT, EBADRQC, ENOBUFS})
        QTest::addRow("%s", strerrorname_np(stall)) << stall << "0x8007001f";
    // ENOENT gets its own status, ENODEV and ESHUTDOWN share another, and EFAULT is the row for
    // any other errno.
    QTest::addRow("ENOENT: no such control") << ENOENT << "0x80070490";
    QTest::addRow("ENODEV: gone") << ENODEV << "0x8007048f";
    QTest::addRow("ESHUTDOWN: gone") << ESHUTDOWN << "0x8007048f";
    QTest::addRow("EFAULT: anything else") << EFAULT << "0x80004005";
}

void tst_LinuxExtensionUnit::errorsAsStatuses()
{
    QFETCH(int, error);
    QFETCH(QString, status);
    FakeLinuxMachine machine;
    LogCapture log;
    reopenChannel();
    // Selector 1 is the one setHdr writes; the fake answers it with the row's errno.
    machine.camera.failSelector(1, error, 1);
    QVERIFY(!UVCXUCommand::instance().setHdr(true));
    // The whole log line is matched, including the space before the final newline, so the status
    // must be printed exactly as the table gives it.
    QVERIFY(log.contains("info: Function: UVCXU::sendRequest, ks_control->KsProperty(...) "
                         "(Flag:TYPE_SET) failed, Error code: "
        + status.toStdString() + " \n"));
    // A failed read keeps the command's initial value.
    machine.camera.failSelector(11, error, 1);
    // Selector 11 is the one getCameraSatatus reads.
    QCOMPARE(int(UVCXUCommand::instance().getCameraSatatus()), 0xFFFF);
}

void tst_LinuxExtensionUnit::wrongLength()
{
    FakeLinuxMachine machine;
    // A camera whose HDR control is two bytes long: the one-byte command never reaches it.
    machine.camera.setSelector(1, {2, true, true, {0, 0}});
    LogCapture log;
    reopenChannel();
    QVERIFY(!UVCXUCommand::instance().setHdr(true));
    // A length that does not match is logged with the same status as a stall.
    QVERIFY(log.contains("Error code: 0x8007001f \n"));
    const auto queries = machine.camera.xuQueries();
    // Only GET_LEN reaches the camera; SET_CUR is never sent.
    QCOMPARE(queries.size(), size_t(1));
    QCOMPARE(int(queries[0].query), UVC_GET_LEN);
}

void tst_LinuxExtensionUnit::cameraWithoutTheVendorUnit()
{
    FakeLinuxMachine machine;
    UvcDescriptorBlob blob;
    // The only extension unit, id 4, carries the other vendor's GUID, so there is no vendor unit
    // to bind to.
    blob.configuration(1)
        .videoControl(0)
        .cameraTerminal(1)
        .processingUnit(2, 1)
        .extensionUnit(4, UvcDescriptorBlob::OtherUnit, {0x0F}, {2})
        .outputTerminal(5, 4);
    replaceCamera(machine, blob);
    LogCapture log;
    reopenChannel();
    // No device is found, yet the log still shows InitKsControl returning 0.
    QVERIFY(!UVCXUCommand::instance().haveDevice());
    QVERIFY(log.contains("InitKsControl res: 0\n"));
    // With no control, setHdr fails and logs that ks_control is NULL.
    QVERIFY(!UVCXUCommand::instance().setHdr(true));
    QVERIFY(log.contains("\n *************ks_control == NULL************* \n"));
}

// The channel takes the first node of the device-specific type; another vendor's unit whose
// GUID is that type's own must not be taken for it.
void tst_LinuxExtensionUnit::unitWithTheNodeTypesGuidBeforeTheVendors()
{
    FakeLinuxMachine machine;
    UvcDescriptorBlob blob;
    // The vendor unit's controls {0xFF, 0x7F} read little-endian as 0x7FFF, bits 0 to 14, which
    // are selectors 1 to 15; it takes its source from unit 4.
    blob.configuration(1)
        .videoControl(0)
        .cameraTerminal(1)
        .extensionUnit(4, XuTopology::DevSpecificNodeType, {0x0F}, {1})
        .extensionUnit(6, UvcDescriptorBlob::VendorUnit, {0xFF, 0x7F}, {4})
        .outputTerminal(7, 6);
    FakeV4l2Camera &camera = replaceCamera(machine, blob);
    LogCapture log;
    reopenChannel();
    QVERIFY(UVCXUCommand::instance().haveDevice());
    // Unit 4's controls byte 0x0F also lists selector 1, so success alone does not show which unit
    // was chosen; the unit of both queries below does.
    QVERIFY(UVCXUCommand::instance().setHdr(true));
    const std::vector<FakeV4l2Camera::XuQuery> queries = camera.xuQueries();
    QCOMPARE(queries.size(), size_t(2));
    // Both the GET_LEN and the SET_CUR query must go to unit 6.
    for (const FakeV4l2Camera::XuQuery &query : queries)
        QCOMPARE(query.unit, uint8_t(6));
}

QTEST_GUILESS_MAIN(tst_LinuxExtensionUnit)
#include "tst_linuxextensionunit.moc"
