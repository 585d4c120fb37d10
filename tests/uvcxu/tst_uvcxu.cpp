// The extension-unit transport on the emulated camera: which camera it picks, which node it
// opens, how it frames a request, what it logs on each platform failure, and how it closes.
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "tests/common/LogCapture.h"
#include "tests/uvcxu/EmulatedXuBench.h"
#include "uvcxu/UVCXU.h"

#include <QtTest>

namespace {

using Step = EmulatedExtensionUnit::Step;
using ListingStep = EmulatedExtensionUnitBackend::ListingStep;

constexpr Guid UnitSet {{'A', 'B', '_', 'U', 'S', 'E', 'R', '_', 'M', 'O', 'D', 'E', 0, 0, 0, 0}};
// In decimal, these flag values appear in the request log lines as 268435457 for Read and
// 268435458 for Write.
constexpr uint32_t Read = 0x10000001;
constexpr uint32_t Write = 0x10000002;

// nodeId is left at XuRequest's default, so the channel fills in the unit's node;
// requestsGoToTheUnitsNode checks this by reading write.nodeId afterwards.
XuRequest unitRequest(uint32_t selector, uint32_t flags, int32_t length, uint8_t *data)
{
    XuRequest request;
    request.set = UnitSet;
    request.selector = selector;
    request.flags = flags;
    request.length = length;
    request.data = data;
    return request;
}

// Builds the exact log line for one platform failure, including a space before the newline. For
// example, ("UVCXU::sendRequest", "x", "0x80004005") gives "info: Function: UVCXU::sendRequest, x
// failed, Error code: 0x80004005 \n".
std::string failureLine(const char *function, const char *step, const char *code)
{
    return std::string("info: Function: ") + function + ", " + step + " failed, Error code: " + code
        + " \n";
}

} // namespace

class tst_UVCXU : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectsByExactNameLastMatchWins_data();
    void selectsByExactNameLastMatchWins();
    void logsEachDevicesPathAndIdentifiers();
    void cameraWithoutUnitNodeFailsEveryRequest();
    void platformFailuresUseTheOneLine_data();
    void platformFailuresUseTheOneLine();
    void requestsGoToTheUnitsNode();
    void deviceRefusalsAndDeparturesFailRequests();
    void closesInLetteredSteps();

private:
    // The bench cannot be copied, so a fresh one is built in init and destroyed in cleanup for
    // each test function. Channels are locals, so they are gone before cleanup runs.
    std::unique_ptr<EmulatedXuBench> m_bench;
};

void tst_UVCXU::init()
{
    m_bench = std::make_unique<EmulatedXuBench>();
}

void tst_UVCXU::cleanup()
{
    m_bench.reset();
}

void tst_UVCXU::selectsByExactNameLastMatchWins_data()
{
    // selected is the index, among the cameras plugged in order, of the one the channel must use,
    // or -1 when none qualifies. Names must match exactly, letter case included, and when several
    // match the last one wins.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");

    QTest::addRow("the camera alone") << QStringList {"KORA-ZT51MV"} << 0;
    QTest::addRow("two with the name: the later")
        << QStringList {"KORA-ZT51MV", "USB Camera", "KORA-ZT51MV"} << 2;
    QTest::addRow("the camera before another") << QStringList {"KORA-ZT51MV", "USB Camera"} << 0;
    QTest::addRow("letter case differs") << QStringList {"kora-zt51mv"} << -1;
    QTest::addRow("name is longer") << QStringList {"KORA-ZT51MV Audio"} << -1;
    QTest::addRow("name is shorter") << QStringList {"KORA-ZT51"} << -1;
    QTest::addRow("no camera at all") << QStringList {} << -1;
}

void tst_UVCXU::selectsByExactNameLastMatchWins()
{
    QFETCH(QStringList, names);
    QFETCH(int, selected);

    std::vector<std::shared_ptr<EmulatedCamera>> cameras;
    for (const QString &name : names)
        cameras.push_back(m_bench->plugIn(name.toStdString()));
    // The log starts before the channel is built, because the constructor enumerates the cameras
    // and logs its choice.
    LogCapture log;
    UVCXU channel;

    QCOMPARE(channel.isDeviceFounded(), selected >= 0);
    if (selected < 0) {
        QVERIFY(!log.contains("device selectedVal"));
        QVERIFY(log.contains("\nDid not find \"KORA-ZT51MV\" device\n\n"));
        return;
    }
    QVERIFY(log.contains("device selectedVal: " + std::to_string(selected) + "\n"));
    QVERIFY(log.contains("InitKsControl res: 1\n"));

    uint8_t reply = 0;
    XuRequest request = unitRequest(1, Read, 1, &reply);
    QVERIFY(channel.sendRequest(request));
    // Only the selected camera's extension unit has recorded the request; every other camera has
    // recorded none.
    for (size_t i = 0; i < cameras.size(); ++i)
        QCOMPARE(cameras[i]->extensionUnit().requests().size(), size_t(int(i) == selected ? 1 : 0));
}

void tst_UVCXU::logsEachDevicesPathAndIdentifiers()
{
    auto camera = m_bench->plugIn("KORA-ZT51MV");
    // This camera carries its own USB identifiers and is attached directly, bypassing the model
    // identifiers that plugIn gives.
    auto other = m_bench->machine.makeCamera({"USB Camera", 0x046D, 0x0825});
    m_bench->bus.attach(other);
    LogCapture log;
    UVCXU channel;

    // Each device logs its symbolic link at its enumeration index, then its VID and PID as four
    // lowercase hex digits, so the second camera's 0x046D becomes 046d.
    QVERIFY(log.contains(
        EmulatedExtensionUnitBackend::symbolicLink(*camera, 0) + "\nVID: 3a41 PID: 5101\n\n"));
    QVERIFY(log.contains(
        EmulatedExtensionUnitBackend::symbolicLink(*other, 1) + "\nVID: 046d PID: 0825\n\n"));
}

void tst_UVCXU::cameraWithoutUnitNodeFailsEveryRequest()
{
    auto camera = m_bench->plugIn("KORA-ZT51MV");
    // The name matches, but without the unit node InitKsControl fails, and the camera then counts
    // as not found.
    camera->extensionUnit().setNodePresent(false);
    LogCapture log;
    UVCXU channel;

    QVERIFY(log.contains("InitKsControl res: 0\n"));
    QVERIFY(!channel.isDeviceFounded());
    QVERIFY(log.contains("isDeviceFounded res: 0\n"));

    // The construction log is cleared so that only the request's output is compared. Steps A and B
    // are logged, then the missing-control message, and the unit never sees the request.
    log.clear();
    uint8_t reply = 0;
    XuRequest request = unitRequest(1, Read, 1, &reply);
    QVERIFY(!channel.sendRequest(request));
    QCOMPARE(log.text(),
        std::string("sendRequest: A \nsendRequest: B \n"
                    "Node ID: 4294967295 wValue: 1 Flag: 268435457 wLength: 1\n"
                    "\n *************ks_control == NULL************* \n"));
    QVERIFY(camera->extensionUnit().requests().empty());
}

void tst_UVCXU::platformFailuresUseTheOneLine_data()
{
    // A value of -1 in a step column means nothing is failed at that level. found is whether the
    // channel still reports a device after the failure.
    QTest::addColumn<int>("listingStep");
    QTest::addColumn<int>("unitStep");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("found");

    const int none = -1;
    QTest::addRow("create attribute store")
        << int(ListingStep::CreateDeviceQuery) << none << "UVCXU::GetVideoDevices"
        << "Create attribute store" << false;
    QTest::addRow("select video capture")
        << int(ListingStep::SelectVideoCapture) << none << "UVCXU::GetVideoDevices"
        << "Video capture device SetGUID" << false;
    QTest::addRow("enumerate") << int(ListingStep::Enumerate) << none << "UVCXU::GetVideoDevices"
                               << "Device enumeration" << false;
    QTest::addRow("friendly name")
        << none << int(Step::FriendlyName) << "UVCXU::GetVideoDeviceFriendlyNames"
        << "Get video device friendly name" << false;
    QTest::addRow("activate") << none << int(Step::Activate) << "UVCXU::InitVideoDevice"
                              << "Activating video device" << false;
    // A source-reader failure is logged, but initialisation goes on, so the device is still found
    // and requests succeed.
    QTest::addRow("source reader: the sequence goes on")
        << none << int(Step::CreateSourceReader) << "UVCXU::InitVideoDevice"
        << "Creating video source reader" << true;
    QTest::addRow("topology") << none << int(Step::OpenTopology) << "UVCXU::InitKsControl"
                              << "IMFMediaSource::QueryInterface(IKsTopologyInfo)" << false;
    QTest::addRow("node type") << none << int(Step::NodeType) << "UVCXU::InitKsControl"
                               << "IKsTopologyInfo->get_NodeType(...)" << false;
    QTest::addRow("node instance")
        << none << int(Step::CreateNodeInstance) << "UVCXU::InitKsControl"
        << "ks_topology_info->CreateNodeInstance(...)" << false;
    QTest::addRow("control") << none << int(Step::QueryControl) << "UVCXU::InitKsControl"
                             << "ks_topology_info->QueryInterface(...)" << false;
    // The failed request here is a Read, yet the logged step still names TYPE_SET.
    QTest::addRow("request: the same words for a read")
        << none << int(Step::Request) << "UVCXU::sendRequest"
        << "ks_control->KsProperty(...) (Flag:TYPE_SET)" << true;
}

void tst_UVCXU::platformFailuresUseTheOneLine()
{
    QFETCH(int, listingStep);
    QFETCH(int, unitStep);
    QFETCH(QString, function);
    QFETCH(QString, step);
    QFETCH(bool, found);

    // The failure code is reinterpreted as a negative int32_t.
    const int32_t failure = static_cast<int32_t>(0x80004005);
    auto camera = m_bench->plugIn("KORA-ZT51MV");
    if (listingStep >= 0)
        m_bench->backend.failListingStep(ListingStep(listingStep), failure);
    if (unitStep >= 0)
        camera->extensionUnit().failStep(Step(unitStep), failure);
    LogCapture log;
    UVCXU channel;
    QCOMPARE(channel.isDeviceFounded(), found);

    // A request is answered only when the device was found and the request step itself is not the
    // one made to fail.
    const bool answered = found && unitStep != int(Step::Request);
    // 0xA5 marks the reply as untouched: a successful read overwrites it with 0, and a failed one
    // leaves it as it is.
    uint8_t reply = 0xA5;
    XuRequest request = unitRequest(1, Read, 1, &reply);
    QCOMPARE(channel.sendRequest(request), answered);
    QCOMPARE(reply, uint8_t(answered ? 0 : 0xA5));
    const std::string line
        = failureLine(function.toLatin1().constData(), step.toLatin1().constData(), "0x80004005");
    // The failure must be logged exactly once, and no other step may log an error code.
    QVERIFY2(log.count(line) == 1, log.text().c_str());
    QCOMPARE(log.count("Error code"), 1);
}

void tst_UVCXU::requestsGoToTheUnitsNode()
{
    auto camera = m_bench->plugIn("KORA-ZT51MV");
    // The channel is built before the log starts, so only the output of sendRequest is compared.
    UVCXU channel;
    LogCapture log;

    uint8_t level = 0x2C;
    XuRequest write = unitRequest(13, Write, 1, &level);
    QVERIFY(channel.sendRequest(write));
    // sendRequest writes the unit's node index back into the request, and the log shows it as Node
    // ID 2.
    QCOMPARE(write.nodeId, EmulatedExtensionUnit::NodeIndex);
    QCOMPARE(log.text(),
        std::string("sendRequest: A \nsendRequest: B \n"
                    "Node ID: 2 wValue: 13 Flag: 268435458 wLength: 1\n"
                    "sendRequest: C \n"));

    log.clear();
    uint8_t reply = 0;
    XuRequest read = unitRequest(13, Read, 1, &reply);
    QVERIFY(channel.sendRequest(read));
    // Reading selector 13 returns the 0x2C just written to it.
    QCOMPARE(reply, uint8_t(0x2C));
    QVERIFY(log.contains("Node ID: 2 wValue: 13 Flag: 268435457 wLength: 1\n"));

    // A request that names its own node keeps it, and the camera has no unit there.
    log.clear();
    XuRequest elsewhere = unitRequest(13, Read, 1, &reply);
    // A node set beforehand is kept instead of being replaced. The emulated camera has no unit at
    // node 1, so the request fails with 0x80070490.
    elsewhere.nodeId = 1;
    QVERIFY(!channel.sendRequest(elsewhere));
    QVERIFY(log.contains("Node ID: 1 wValue: 13"));
    QVERIFY(log.contains(failureLine(
        "UVCXU::sendRequest", "ks_control->KsProperty(...) (Flag:TYPE_SET)", "0x80070490")));
}

void tst_UVCXU::deviceRefusalsAndDeparturesFailRequests()
{
    auto camera = m_bench->plugIn("KORA-ZT51MV");
    UVCXU channel;
    LogCapture log;
    const std::string step = "ks_control->KsProperty(...) (Flag:TYPE_SET)";

    uint8_t bytes[2] = {1, 1};
    // The emulated unit refuses a two-byte write to selector 1 with 0x8007001f.
    XuRequest tooLong = unitRequest(1, Write, 2, bytes);
    QVERIFY(!channel.sendRequest(tooLong));
    QVERIFY(log.contains(failureLine("UVCXU::sendRequest", step.c_str(), "0x8007001f")));

    // Once the camera is unplugged, requests fail with 0x8007048f.
    camera->unplug();
    uint8_t reply = 0;
    XuRequest read = unitRequest(1, Read, 1, &reply);
    QVERIFY(!channel.sendRequest(read));
    QVERIFY(log.contains(failureLine("UVCXU::sendRequest", step.c_str(), "0x8007048f")));

    camera->plugIn();
    // Plugging the same camera back in does not revive this channel; a new UVCXU would have to be
    // built.
    QVERIFY2(!channel.sendRequest(read), "a channel opened before the departure stays dead");
}

void tst_UVCXU::closesInLetteredSteps()
{
    m_bench->plugIn("KORA-ZT51MV");
    auto channel = std::make_unique<UVCXU>();
    LogCapture log;
    // Destroying the channel logs S and then A to E, one line each and in that order.
    channel.reset();
    QCOMPARE(log.text(),
        std::string("~UVCXU S\n~UVCXU A\n~UVCXU B\n~UVCXU C\n~UVCXU D\n"
                    "~UVCXU E\n"));

    // A channel that found nothing closes the same way.
    m_bench->bus.detach(m_bench->bus.cameras().front());
    // This channel was built with an empty bus and found nothing, yet it logs the same six closing
    // steps.
    channel = std::make_unique<UVCXU>();
    log.clear();
    channel.reset();
    QCOMPARE(log.text(),
        std::string("~UVCXU S\n~UVCXU A\n~UVCXU B\n~UVCXU C\n~UVCXU D\n"
                    "~UVCXU E\n"));
}

QTEST_GUILESS_MAIN(tst_UVCXU)
#include "tst_uvcxu.moc"
