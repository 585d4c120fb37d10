// Listing the machine's cameras on the fake seam: only capture nodes, in node-number order,
// named by their USB product string with paths that carry the USB identifiers; several cameras
// of one model; nodes that go away; and how the device logic picks among them.
#include "app/AppConfig.h"
#include "capture/dsv.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureDeviceList.h"
#include "platform/CaptureStatus.h"
#include "platform/StreamConfig.h"
#include "platform/linux/LinuxBackends.h"
#include "platform/linux/LinuxCaptureBackend.h"
#include "platform/linux/LinuxStatus.h"
#include "platform/linux/LinuxVideoNode.h"
#include "tests/common/LogCapture.h"
#include "tests/platform/linux/FakeLinuxMachine.h"
#include "uvcxu/UVCXUCommand.h"

#include <QtTest>

namespace {

// Collects the node names in listing order, so comparing the result checks both which nodes are
// listed and their order.
std::vector<std::string> names(const std::vector<LinuxVideoNode> &nodes)
{
    std::vector<std::string> listed;
    for (const LinuxVideoNode &node : nodes)
        listed.push_back(node.name);
    return listed;
}

} // namespace

class tst_LinuxVideoNodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metadataNodeIsLeftOut();
    void nodeNumberOrderAndSoftwareDevices();
    void twoCamerasOfOneModel();
    void nodeThatVanishes();
    void machineWithoutCameras();
};

void tst_LinuxVideoNodes::metadataNodeIsLeftOut()
{
    FakeLinuxSystem system;
    system.plugIn();
    // A camera plugged in with default identity yields exactly one listed node, video0, so no
    // other node of that camera is taken for a capture node.
    const std::vector<LinuxVideoNode> nodes = LinuxVideoNode::captureNodes(system);
    QCOMPARE(nodes.size(), size_t(1));
    const LinuxVideoNode &node = nodes.front();
    QCOMPARE(node.name, std::string("video0"));
    QVERIFY(node.onUsb());
    QCOMPARE(node.driver, std::string("uvcvideo"));
    QCOMPARE(node.friendlyName(), std::string("KORA-ZT51MV"));
    QCOMPARE(node.serial, std::string("ZT51MV24060173"));
    QCOMPARE(node.interfaceNumber, 0);
    // The link is built from the USB identifiers in lowercase hex, the interface number as two
    // digits, the port and the node path: vendor 3a41, product 5101 and interface 0 on port 1-2
    // give the string below.
    QCOMPARE(node.symbolicLink(), std::string("usb#vid_3a41&pid_5101&mi_00#1-2#/dev/video0"));
    // The display name is the symbolic link with a fixed prefix in front.
    QCOMPARE(node.displayName(), "@device:pnp:" + node.symbolicLink());

    // The seam's device says the same; a capture node is one output pin.
    LinuxCaptureBackend backend(system);
    std::unique_ptr<CaptureDeviceList> list;
    // The device list is used in this order: create it, open the video input category, then call
    // next until it answers False.
    QCOMPARE(backend.createDeviceList(list), CaptureStatus::Ok);
    QCOMPARE(list->openVideoInputCategory(), CaptureStatus::Ok);
    std::shared_ptr<CaptureDevice> device;
    QCOMPARE(list->next(device), CaptureStatus::Ok);
    std::string name;
    QCOMPARE(device->friendlyName(name), CaptureStatus::Ok);
    QCOMPARE(name, std::string("KORA-ZT51MV"));
    std::vector<PinDirection> pins;
    QCOMPARE(device->pins(pins), CaptureStatus::Ok);
    QCOMPARE(pins, std::vector<PinDirection> {PinDirection::Output});
    // A second next answers False rather than an error, so the list held exactly the one camera.
    QCOMPARE(list->next(device), CaptureStatus::False);
}

void tst_LinuxVideoNodes::nodeNumberOrderAndSoftwareDevices()
{
    FakeLinuxSystem system;
    FakeV4l2Camera::Identity tenth;
    tenth.captureNode = 10;
    tenth.port = "3-1.4";
    tenth.product = "Other Cam";
    tenth.vendorId = 0x046d;
    tenth.productId = 0x085e;
    system.plugIn(tenth);
    FakeV4l2Camera::Identity second;
    second.captureNode = 2;
    system.plugIn(second);
    // A virtual camera off USB: a software device named by its card, with no metadata node.
    FakeV4l2Camera::Identity loopback;
    loopback.captureNode = 0;
    loopback.usb = false;
    loopback.metadataNode = false;
    loopback.product = "Dummy video device";
    // The cameras are plugged in as nodes 10, 2 and 0, out of order, so the listing has to sort
    // them itself.
    system.plugIn(loopback);

    const std::vector<LinuxVideoNode> nodes = LinuxVideoNode::captureNodes(system);
    // Sorting goes by node number, not by text: as strings "video10" would come before "video2".
    QCOMPARE(names(nodes), (std::vector<std::string> {"video0", "video2", "video10"}));
    QVERIFY(!nodes[0].onUsb());
    QCOMPARE(nodes[0].friendlyName(), std::string("Dummy video device"));
    QVERIFY(QString::fromStdString(nodes[0].displayName()).startsWith("@device:sw:"));
    // The vendor 0x046d appears as 046d with its leading zero kept, and the port 3-1.4 is carried
    // over unchanged.
    QCOMPARE(
        nodes[2].symbolicLink(), std::string("usb#vid_046d&pid_085e&mi_00#3-1.4#/dev/video10"));

    // The device logic takes the software device as a qualifying one, as it does elsewhere.
    LinuxBackends backends(system, &system);
    backends.install();
    LogCapture log;
    // "Dummy video" is only the start of the card name "Dummy video device", and the test still
    // expects the search to find that camera.
    QVERIFY(findUvcCamera(-1, "Dummy video"));
    QVERIFY(findUvcCamera(-1, "Other Cam"));
}

void tst_LinuxVideoNodes::twoCamerasOfOneModel()
{
    // The machine already has its own camera on video0; the second camera below is the same model
    // and differs only in node, port and serial.
    FakeLinuxMachine machine;
    FakeV4l2Camera::Identity second;
    second.captureNode = 2;
    second.port = "1-3";
    second.serial = "ZT51MV24060999";
    machine.system.plugIn(second);

    const std::vector<LinuxVideoNode> nodes = LinuxVideoNode::captureNodes(machine.system);
    QCOMPARE(names(nodes), (std::vector<std::string> {"video0", "video2"}));
    QCOMPARE(nodes[0].friendlyName(), nodes[1].friendlyName());
    // The two links differ because the port and node differ, even though both cameras have the
    // same friendly name.
    QVERIFY(nodes[0].symbolicLink() != nodes[1].symbolicLink());

    // The capture library opens the first of them, the extension-unit channel the last, as on
    // any platform; both still print the USB identifiers.
    LogCapture log;
    machine.camera.queueFrame({0xFF, 0xD8, 0xFF, 0xD9});
    // The capture library opens the first listed node, so its device record reports node number 0
    // and the first camera starts streaming.
    QCOMPARE(machine.openEntry(3, 1), 0);
    QCOMPARE(dsv_State().devices[0].deviceNumber, 0);
    QCOMPARE(machine.camera.streaming(), true);
    UVCXUCommand::instance().setEnableCommand(false);
    // Turning the command channel off and on again makes it choose a device again; the log shows
    // it chose index 1, the last of the two cameras.
    UVCXUCommand::instance().setEnableCommand(true);
    QVERIFY(log.contains("device selectedVal: 1\n"));
    QVERIFY(log.contains("VID: 3a41 PID: 5101\n\n"));
    QVERIFY(UVCXUCommand::instance().haveDevice());
}

void tst_LinuxVideoNodes::nodeThatVanishes()
{
    FakeLinuxSystem system;
    // Node 4 is listed by the system but cannot be opened, so it must not appear among the capture
    // nodes.
    system.addVanishedNode(4);
    FakeV4l2Camera &camera = system.plugIn();
    QCOMPARE(names(LinuxVideoNode::captureNodes(system)), std::vector<std::string> {"video0"});

    // Listed, then gone: before its node was opened, and after.
    LinuxCaptureBackend backend(system);
    std::unique_ptr<CaptureDeviceList> list;
    backend.createDeviceList(list);
    QCOMPARE(list->openVideoInputCategory(), CaptureStatus::Ok);
    std::shared_ptr<CaptureDevice> unopened;
    QCOMPARE(list->next(unopened), CaptureStatus::Ok);
    // Opening the category again restarts the enumeration, so next hands out a second device
    // object for the same camera; only that one gets a stream config and a format read.
    list->openVideoInputCategory();
    std::shared_ptr<CaptureDevice> opened;
    list->next(opened);
    std::shared_ptr<StreamConfig> config;
    QCOMPARE(opened->streamConfig(0, config), CaptureStatus::Ok);
    VideoFormat format;
    QCOMPARE(config->getFormat(format), CaptureStatus::Ok);

    camera.unplug();
    QVERIFY(LinuxVideoNode::captureNodes(system).empty());
    int count = 0;
    int recordSize = 0;
    // Once the camera is unplugged, a config that was already open reports DeviceNotConnected
    // instead of stale data.
    QCOMPARE(config->getFormat(format), LinuxStatus::DeviceNotConnected);
    // A device that was listed but never opened can still hand out a config; only querying that
    // config reports the lost device.
    QCOMPARE(unopened->streamConfig(0, config), CaptureStatus::Ok);
    QCOMPARE(config->capabilityCount(count, recordSize), LinuxStatus::DeviceNotConnected);
    config.reset();
    opened.reset();
    // After the last references to the config and device are released, no descriptor on the fake
    // system is left open.
    QCOMPARE(system.openDescriptors(), 0);
}

void tst_LinuxVideoNodes::machineWithoutCameras()
{
    FakeLinuxSystem system;
    system.addVanishedNode(0);
    LinuxCaptureBackend backend(system);
    std::unique_ptr<CaptureDeviceList> list;
    backend.createDeviceList(list);
    // With only a node that cannot be opened, opening the category answers False, not an error,
    // and next answers False as well.
    QCOMPARE(list->openVideoInputCategory(), CaptureStatus::False);
    std::shared_ptr<CaptureDevice> device;
    QCOMPARE(list->next(device), CaptureStatus::False);
}

QTEST_GUILESS_MAIN(tst_LinuxVideoNodes)
#include "tst_linuxvideonodes.moc"
