// The vendor commands and their switch on the emulated camera: what each command sends, what it
// makes of the reply, what it logs, and what it does while the channel is off.
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScopedThread.h"
#include "tests/uvcxu/EmulatedXuBench.h"
#include "uvcxu/UVCXUCommand.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

using State = EmulatedExtensionUnit::State;
using Call = std::function<long long(UVCXUCommand &)>;
using Prepare = std::function<void(State &)>;

// The digest buffer as the firmware update builds it: 64 hexadecimal characters, then zeros.
struct Digest
{
    // Zero-initialised, so every byte after the 64 digest characters stays zero; the payload row
    // for setFwHash expects 112 bytes on the wire, 64 characters and 48 zeros.
    char text[UVCXUCommand::FwHashSize] = {};
};
// Builds the 64 characters as four copies of the 16 hexadecimal digits, so text[17] is '1' and
// text[63] is 'f'.
Digest digestBuffer()
{
    Digest digest;
    for (int i = 0; i < 64; ++i)
        digest.text[i] = "0123456789abcdef"[i % 16];
    return digest;
}

// The block commands take their buffers with their sizes: a bare pointer, or an array of another
// size, does not compile, so no caller can hand in less than the command writes or sends.
template<auto command, typename Buffer>
constexpr bool takes = std::is_invocable_v<decltype(command), UVCXUCommand &, Buffer>;
// Each pair checks that the sized reference compiles and that the bare pointer does not;
// std::is_invocable_v is evaluated without a call, so nothing runs.
static_assert(takes<&UVCXUCommand::getSerialNumber, char (&)[UVCXUCommand::TextSize]>);
static_assert(!takes<&UVCXUCommand::getSerialNumber, char *>);
// A reference to an array binds only to an array of exactly that length, so a buffer one byte
// short is rejected as well.
static_assert(!takes<&UVCXUCommand::getSerialNumber, char (&)[UVCXUCommand::TextSize - 1]>);
static_assert(takes<&UVCXUCommand::getFwVersion, char (&)[UVCXUCommand::TextSize]>);
static_assert(!takes<&UVCXUCommand::getFwVersion, char *>);
static_assert(takes<&UVCXUCommand::getCameraInfo, uint8_t (&)[UVCXUCommand::CameraInfoSize]>);
static_assert(!takes<&UVCXUCommand::getCameraInfo, uint8_t *>);
static_assert(takes<&UVCXUCommand::setFwHash, const char (&)[UVCXUCommand::FwHashSize]>);
static_assert(!takes<&UVCXUCommand::setFwHash, const char *>);
// Even a buffer that holds exactly the 64-character digest is refused: setFwHash reads the whole
// FwHashSize bytes.
static_assert(!takes<&UVCXUCommand::setFwHash, const char (&)[64]>);

// Copies a recorded request's payload into a QByteArray so QCOMPARE can match it against the
// expected rows and print both on a mismatch.
QByteArray bytesOf(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

} // namespace

// Registering the std::function types lets them be stored in QTest data columns and read back with
// QFETCH.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Prepare)

class tst_UVCXUCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test runs between init and cleanup, which build a fresh bench and camera and turn the
    // command channel off.
    void init();
    void cleanup();

    void switchCreatesKeepsAndDestroysTheChannel();
    void haveDeviceWithoutChannelIsFalse();
    void disabledCommandsSendNothing_data();
    void disabledCommandsSendNothing();
    void disabledBlockReadsLeaveTheBufferAlone();
    void writesSendTheirPayload_data();
    void writesSendTheirPayload();
    void readsFormTheirResult_data();
    void readsFormTheirResult();
    void failedRequestsGiveTheFailureValue();
    void blockReadsFillTheCallersBuffer();
    void fullTextFieldsAreNeverReadPastTheirSize();
    void commandsLogTheirLines_data();
    void commandsLogTheirLines();
    void resetRestartsTheCameraWithDefaults();
    void commandsRunWhileAnotherThreadSwitches();

private:
    // UVCXUCommand is a process-wide instance, so its channel survives from one test to the next
    // unless init and cleanup switch it off.
    UVCXUCommand &command() { return UVCXUCommand::instance(); }
    // Valid only while m_camera is set, that is between init and cleanup.
    EmulatedExtensionUnit &unit() { return m_camera->extensionUnit(); }

    // Owns the emulated bench; it is reset after the camera in cleanup.
    std::unique_ptr<EmulatedXuBench> m_bench;
    std::shared_ptr<EmulatedCamera> m_camera;
};

// The camera is plugged in before the switch is forced off, so every test starts with no channel
// whatever the previous test left behind; the capture only keeps the switch's log lines out of the
// test's own captures.
void tst_UVCXUCommand::init()
{
    m_bench = std::make_unique<EmulatedXuBench>();
    m_camera = m_bench->plugIn(EmulatedXuBench::deviceName());
    LogCapture quiet;
    command().setEnableCommand(false);
}

// The channel is closed while the camera still exists, and only then are the camera and bench
// released, in that order.
void tst_UVCXUCommand::cleanup()
{
    LogCapture quiet;
    command().setEnableCommand(false);
    m_camera.reset();
    m_bench.reset();
}

void tst_UVCXUCommand::switchCreatesKeepsAndDestroysTheChannel()
{
    LogCapture log;
    command().setEnableCommand(true);
    const std::string created = log.text();
    // rfind with position 0 can only match at the start, so this asserts that the capture begins
    // with these lines.
    QVERIFY(created.rfind("\n*******setEnableCommand*******: 1\nnew UVCXU\n", 0) == 0);
    // "new UVCXU End\n" is 14 characters, so a first match at size() - 14 means the capture ends
    // with it.
    QVERIFY(created.find("new UVCXU End\n") == created.size() - 14);

    // A second enable keeps the existing channel: it logs "UVCXU exist", and the device selection
    // seen at creation is not repeated, hence the count of 1.
    command().setEnableCommand(true);
    QVERIFY(log.contains("\n*******setEnableCommand*******: 1\nUVCXU exist\n"));
    QCOMPARE(log.count("device selectedVal: "), 1);
    QVERIFY(command().haveDevice());
    QVERIFY(log.contains("isDeviceFounded res: 1\n\n*******haveDevice******* 1\n"));

    log.clear();
    command().setEnableCommand(false);
    // Disabling destroys the channel, and the teardown steps must appear in exactly this order
    // with nothing else around them.
    QCOMPARE(log.text(),
        std::string("\n*******setEnableCommand*******: 0\n~UVCXU\n~UVCXU S\n"
                    "~UVCXU A\n~UVCXU B\n~UVCXU C\n~UVCXU D\n~UVCXU E\n"
                    "~UVCXU End\n"));
    log.clear();
    // A disable with no channel only logs "UVCXU null".
    command().setEnableCommand(false);
    QCOMPARE(log.text(), std::string("\n*******setEnableCommand*******: 0\nUVCXU null\n"));

    // Re-enabling searches afresh: a camera that lacks the unit now is not found.
    unit().setNodePresent(false);
    // Enabling creates a new channel and searches again; with the node absent the control setup
    // reports 0 and haveDevice is false.
    command().setEnableCommand(true);
    QVERIFY(!command().haveDevice());
    QVERIFY(log.contains("new UVCXU\n"));
    QVERIFY(log.contains("InitKsControl res: 0\n"));
}

// Runs right after init, so no channel exists and haveDevice logs 0 and nothing else.
void tst_UVCXUCommand::haveDeviceWithoutChannelIsFalse()
{
    LogCapture log;
    QVERIFY(!command().haveDevice());
    QCOMPARE(log.text(), std::string("\n*******haveDevice******* 0\n"));
}

// Each row pairs a command with the value it returns while the channel is off: 0, which is false
// for the setters, except getCameraSatatus, which returns 0xFFFF.
void tst_UVCXUCommand::disabledCommandsSendNothing_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<long long>("failure");

    // static so the lambdas, which capture nothing, can still name the digest, and it stays alive
    // until the rows run.
    static const Digest digest = digestBuffer();
    QTest::addRow("getHdr") << Call([](UVCXUCommand &c) { return c.getHdr(); }) << 0LL;
    QTest::addRow("getAutoFrame") << Call([](UVCXUCommand &c) { return c.getAutoFrame(); }) << 0LL;
    QTest::addRow("getTrackingActive")
        << Call([](UVCXUCommand &c) { return c.getTrackingActive(); }) << 0LL;
    QTest::addRow("getLcd") << Call([](UVCXUCommand &c) { return c.getLcd(); }) << 0LL;
    QTest::addRow("getAutoFrameZoomLevel")
        << Call([](UVCXUCommand &c) { return c.getAutoFrameZoomLevel(); }) << 0LL;
    QTest::addRow("getAutoFrameSensitive")
        << Call([](UVCXUCommand &c) { return c.getAutoFrameSensitive(); }) << 0LL;
    QTest::addRow("getCameraSatatus")
        << Call([](UVCXUCommand &c) { return c.getCameraSatatus(); }) << 0xFFFFLL;
    QTest::addRow("setHdr") << Call([](UVCXUCommand &c) { return c.setHdr(true); }) << 0LL;
    QTest::addRow("setAutoFrame") << Call([](UVCXUCommand &c) { return c.setAutoFrame(true); })
                                  << 0LL;
    QTest::addRow("setTrackingActive")
        << Call([](UVCXUCommand &c) { return c.setTrackingActive(true); }) << 0LL;
    QTest::addRow("setLcd") << Call([](UVCXUCommand &c) { return c.setLcd(true); }) << 0LL;
    QTest::addRow("setAutoFrameZoomLevel")
        << Call([](UVCXUCommand &c) { return c.setAutoFrameZoomLevel(5); }) << 0LL;
    QTest::addRow("setAutoFrameSensitive")
        << Call([](UVCXUCommand &c) { return c.setAutoFrameSensitive(5); }) << 0LL;
    QTest::addRow("setStorageMode")
        << Call([](UVCXUCommand &c) { return c.setStorageMode(1, 1000); }) << 0LL;
    QTest::addRow("resetToDefault")
        << Call([](UVCXUCommand &c) { return c.resetToDefault(); }) << 0LL;
    QTest::addRow("setTransferResult")
        << Call([](UVCXUCommand &c) { return c.setTransferResult(1); }) << 0LL;
    QTest::addRow("setFwHash") << Call([](UVCXUCommand &c) { return c.setFwHash(digest.text); })
                               << 0LL;
    QTest::addRow("setFwUpdateStart")
        << Call([](UVCXUCommand &c) { return c.setFwUpdateStart(1); }) << 0LL;
}

// Runs every row twice: once after an enable and disable have created and destroyed a channel, and
// once with no channel ever made during the test.
void tst_UVCXUCommand::disabledCommandsSendNothing()
{
    QFETCH(Call, call);
    QFETCH(long long, failure);

    // Every field the getters read is set to 1, so a returned 0 can only be the failure value and
    // never something read from the camera.
    State state = unit().state();
    state.hdr = state.autoFrame = state.trackingActive = state.lcd = 1;
    state.autoFrameZoomLevel = state.autoFrameSensitive = state.updateStatus = 1;
    unit().setState(state);

    // Off with a channel (a disable that came later) and off without one.
    for (bool withChannel : {true, false}) {
        if (withChannel) {
            command().setEnableCommand(true);
            command().setEnableCommand(false);
        }
        LogCapture log;
        // The command must report "not connected", reach no request stage ("sendRequest: A" is
        // absent) and leave the unit's request list empty.
        QCOMPARE(call(command()), failure);
        QVERIFY(log.contains("sendRequestDirectly: 0 \nnot connected\n"));
        QVERIFY(!log.contains("sendRequest: A"));
        QVERIFY(unit().requests().empty());
    }
}

// The buffers are filled with marker bytes first, so any write by a refused read would show in the
// comparisons below.
void tst_UVCXUCommand::disabledBlockReadsLeaveTheBufferAlone()
{
    char serial[UVCXUCommand::TextSize];
    char version[UVCXUCommand::TextSize];
    uint8_t info[UVCXUCommand::CameraInfoSize];
    std::memset(serial, 'S', sizeof serial);
    std::memset(version, 'V', sizeof version);
    std::memset(info, 0xA5, sizeof info);
    LogCapture log;
    QVERIFY(!command().getSerialNumber(serial));
    QVERIFY(!command().getFwVersion(version));
    QVERIFY(!command().getCameraInfo(info));
    // One "not connected" line for each of the three block reads.
    QCOMPARE(log.count("not connected\n"), 3);
    QCOMPARE(QByteArray(serial, sizeof serial), QByteArray(sizeof serial, 'S'));
    QCOMPARE(QByteArray(version, sizeof version), QByteArray(sizeof version, 'V'));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(info), sizeof info),
        QByteArray(sizeof info, '\xA5'));
    QVERIFY(unit().requests().empty());
}

// Each row is a command, the selector it must use and the exact bytes it must write.
void tst_UVCXUCommand::writesSendTheirPayload_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<uint32_t>("selector");
    QTest::addColumn<QByteArray>("bytes");

    static const Digest digest = digestBuffer();
    // 300 is 0x12C; only the low byte 0x2C is sent.
    QTest::addRow("setAutoFrameZoomLevel(300): the low byte")
        << Call([](UVCXUCommand &c) { return c.setAutoFrameZoomLevel(300); }) << 13u
        << QByteArray("\x2C", 1);
    // -1 goes out as the single byte 0xFF.
    QTest::addRow("setAutoFrameSensitive(-1)")
        << Call([](UVCXUCommand &c) { return c.setAutoFrameSensitive(-1); }) << 14u
        << QByteArray("\xFF", 1);
    // Five bytes: the mode, then 1000 = 0x3E8 as four little-endian bytes E8 03 00 00.
    QTest::addRow("setStorageMode(1, 1000)")
        << Call([](UVCXUCommand &c) { return c.setStorageMode(1, 1000); }) << 4u
        << QByteArray("\x01\xE8\x03\x00\x00", 5);
    QTest::addRow("setStorageMode(0, 0)")
        << Call([](UVCXUCommand &c) { return c.setStorageMode(0, 0); }) << 4u
        << QByteArray(5, '\0');
    QTest::addRow("setFwHash: 112 bytes, zeros after the digest")
        << Call([](UVCXUCommand &c) { return c.setFwHash(digest.text); }) << 9u
        << QByteArray("0123456789abcdef", 16).repeated(4) + QByteArray(48, '\0');
    QTest::addRow("setHdr(true)") << Call([](UVCXUCommand &c) { return c.setHdr(true); }) << 1u
                                  << QByteArray("\x01", 1);
    QTest::addRow("setHdr(false)")
        << Call([](UVCXUCommand &c) { return c.setHdr(false); }) << 1u << QByteArray(1, '\0');
    QTest::addRow("setAutoFrame(true)")
        << Call([](UVCXUCommand &c) { return c.setAutoFrame(true); }) << 2u
        << QByteArray("\x01", 1);
    QTest::addRow("setTrackingActive(false)")
        << Call([](UVCXUCommand &c) { return c.setTrackingActive(false); }) << 3u
        << QByteArray(1, '\0');
    QTest::addRow("setLcd(true)") << Call([](UVCXUCommand &c) { return c.setLcd(true); }) << 12u
                                  << QByteArray("\x01", 1);
    QTest::addRow("setTransferResult(1)")
        << Call([](UVCXUCommand &c) { return c.setTransferResult(1); }) << 8u
        << QByteArray("\x01", 1);
    QTest::addRow("setFwUpdateStart(1)")
        << Call([](UVCXUCommand &c) { return c.setFwUpdateStart(1); }) << 10u
        << QByteArray("\x01", 1);
    QTest::addRow("resetToDefault")
        << Call([](UVCXUCommand &c) { return c.resetToDefault(); }) << 5u << QByteArray("\x01", 1);
}

// The channel is on, so each command must return 1 and produce exactly one write request with the
// row's selector and bytes.
void tst_UVCXUCommand::writesSendTheirPayload()
{
    QFETCH(Call, call);
    QFETCH(uint32_t, selector);
    QFETCH(QByteArray, bytes);

    command().setEnableCommand(true);
    LogCapture log;
    QCOMPARE(call(command()), 1LL);

    const auto requests = unit().requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests[0].selector, selector);
    QVERIFY(requests[0].write);
    QCOMPARE(bytesOf(requests[0].bytes), bytes);
    // The log line carries node 2, the selector and the payload length, so the expected line is
    // built from the row's values.
    QVERIFY(log.contains("Node ID: 2 wValue: " + std::to_string(selector)
        + " Flag: 268435458 wLength: " + std::to_string(bytes.size()) + "\n"));
}

// Each row primes one state field, then reads it back through the command and checks the selector
// and the value returned.
void tst_UVCXUCommand::readsFormTheirResult_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Call>("call");
    QTest::addColumn<uint32_t>("selector");
    QTest::addColumn<long long>("result");

    // The sensitivity is read as a signed byte: 0xFF gives -1, while 0x7F in the next row gives
    // 127.
    QTest::addRow("getAutoFrameSensitive 0xFF is -1")
        << Prepare([](State &s) { s.autoFrameSensitive = 0xFF; })
        << Call([](UVCXUCommand &c) { return c.getAutoFrameSensitive(); }) << 14u << -1LL;
    QTest::addRow("getAutoFrameSensitive 0x7F")
        << Prepare([](State &s) { s.autoFrameSensitive = 0x7F; })
        << Call([](UVCXUCommand &c) { return c.getAutoFrameSensitive(); }) << 14u << 127LL;
    // The auto-frame byte is unsigned, so the same 0xFF gives 255.
    QTest::addRow("getAutoFrame 0xFF is 255")
        << Prepare([](State &s) { s.autoFrame = 0xFF; })
        << Call([](UVCXUCommand &c) { return c.getAutoFrame(); }) << 2u << 255LL;
    QTest::addRow("getHdr") << Prepare([](State &s) { s.hdr = 1; })
                            << Call([](UVCXUCommand &c) { return c.getHdr(); }) << 1u << 1LL;
    QTest::addRow("getTrackingActive")
        << Prepare([](State &s) { s.trackingActive = 1; })
        << Call([](UVCXUCommand &c) { return c.getTrackingActive(); }) << 3u << 1LL;
    QTest::addRow("getLcd") << Prepare([](State &s) { s.lcd = 1; })
                            << Call([](UVCXUCommand &c) { return c.getLcd(); }) << 12u << 1LL;
    // 0x2C reads back as 44.
    QTest::addRow("getAutoFrameZoomLevel")
        << Prepare([](State &s) { s.autoFrameZoomLevel = 0x2C; })
        << Call([](UVCXUCommand &c) { return c.getAutoFrameZoomLevel(); }) << 13u << 44LL;
    QTest::addRow("getCameraSatatus")
        << Prepare([](State &s) { s.updateStatus = 7; })
        << Call([](UVCXUCommand &c) { return c.getCameraSatatus(); }) << 11u << 7LL;
}

// The state is primed before the channel opens; each read must be a single one-byte read request.
void tst_UVCXUCommand::readsFormTheirResult()
{
    QFETCH(Prepare, prepare);
    QFETCH(Call, call);
    QFETCH(uint32_t, selector);
    QFETCH(long long, result);

    State state = unit().state();
    prepare(state);
    unit().setState(state);
    command().setEnableCommand(true);
    LogCapture log;
    QCOMPARE(call(command()), result);

    const auto requests = unit().requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests[0].selector, selector);
    QVERIFY(!requests[0].write);
    QVERIFY(log.contains("Flag: 268435457 wLength: 1\n"));
}

// The state holds non-zero values and the request stage is made to stall, so every result below
// comes from the failure path and not from the camera.
void tst_UVCXUCommand::failedRequestsGiveTheFailureValue()
{
    State state = unit().state();
    state.hdr = 1;
    state.updateStatus = 3;
    unit().setState(state);
    command().setEnableCommand(true);
    unit().failStep(EmulatedExtensionUnit::Step::Request, EmulatedExtensionUnit::StatusStalled);

    LogCapture log;
    QCOMPARE(command().getHdr(), 0);
    QVERIFY(!command().setHdr(true));
    // The status read gives 0xFFFF on failure and logs both the result 0 and that value.
    QCOMPARE(command().getCameraSatatus(), uint16_t(0xFFFF));
    QVERIFY(log.contains("getCameraSatatus res: 0, 65535 \n"));
    char serial[UVCXUCommand::TextSize];
    std::memset(serial, 'S', sizeof serial);
    QVERIFY(!command().getSerialNumber(serial));
    // A failed serial read leaves the caller's buffer untouched.
    QCOMPARE(QByteArray(serial, sizeof serial), QByteArray(sizeof serial, 'S'));
    // One error line for each of the four failed requests.
    QCOMPARE(log.count("Error code: 0x8007001f \n"), 4);
}

void tst_UVCXUCommand::blockReadsFillTheCallersBuffer()
{
    State state = unit().state();
    // Index 0 and index 31, the first and last of the 32 info bytes, are marked so a short or
    // shifted copy would fail the comparison.
    state.cameraInfo[0] = 1;
    state.cameraInfo[31] = 0x5A;
    unit().setState(state);
    command().setEnableCommand(true);

    char serial[UVCXUCommand::TextSize] = {};
    char version[UVCXUCommand::TextSize] = {};
    uint8_t info[UVCXUCommand::CameraInfoSize] = {};
    QVERIFY(command().getSerialNumber(serial));
    QVERIFY(command().getFwVersion(version));
    QVERIFY(command().getCameraInfo(info));

    QVERIFY(std::memcmp(serial, state.serialNumber.data(), sizeof serial) == 0);
    // "1.00.4" is the emulated unit's default firmware text, since the test does not set it.
    QCOMPARE(version, "1.00.4");
    QVERIFY(std::memcmp(info, state.cameraInfo.data(), sizeof info) == 0);
    const auto requests = unit().requests();
    QCOMPARE(requests.size(), size_t(3));
    // Requests are recorded in call order: serial 6, version 7, info 15.
    QCOMPARE(requests[0].selector, 6u);
    QCOMPARE(requests[1].selector, 7u);
    QCOMPARE(requests[2].selector, 15u);
}

// Every field is filled to its last byte, so no terminating zero follows; a read or log that ran
// past the field would be caught.
void tst_UVCXUCommand::fullTextFieldsAreNeverReadPastTheirSize()
{
    State state = unit().state();
    state.serialNumber.fill('S');
    state.fwVersion.fill('V');
    state.cameraInfo.fill('I');
    unit().setState(state);
    command().setEnableCommand(true);

    // Buffers of exactly the field's size (on the heap, where the address sanitizer sees their
    // ends), filled to the last byte by the first read; the second read logs them as its
    // previous text.
    using Text = char[UVCXUCommand::TextSize];
    using Info = uint8_t[UVCXUCommand::CameraInfoSize];
    auto serial = std::make_unique<Text[]>(1);
    auto version = std::make_unique<Text[]>(1);
    auto info = std::make_unique<Info[]>(1);
    QVERIFY(command().getSerialNumber(serial[0]));
    QVERIFY(command().getFwVersion(version[0]));
    QVERIFY(command().getCameraInfo(info[0]));

    LogCapture log;
    QVERIFY(command().getSerialNumber(serial[0]));
    QVERIFY(command().getFwVersion(version[0]));
    QVERIFY(command().getCameraInfo(info[0]));
    // The second read logs the previous buffer contents, and the line stops after exactly 60 and
    // 32 characters, the field sizes.
    QVERIFY(log.contains("Data " + std::string(60, 'S') + " \n"));
    QVERIFY(log.contains("Data " + std::string(60, 'V') + " \n"));
    QVERIFY(log.contains("Data " + std::string(32, 'I') + " \n"));

    // The digest text is bounded by its buffer in the same way.
    using Hash = char[UVCXUCommand::FwHashSize];
    auto digest = std::make_unique<Hash[]>(1);
    // The digest buffer is all 'd' with no zero, and its log line must stop at 112 characters.
    std::memset(digest[0], 'd', UVCXUCommand::FwHashSize);
    QVERIFY(command().setFwHash(digest[0]));
    QVERIFY(log.contains("Data " + std::string(112, 'd') + " \n"));
}

// Each row is a command and a run of log lines that must appear in that order in its capture.
void tst_UVCXUCommand::commandsLogTheirLines_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("lines");

    QTest::addRow("one-byte read")
        << Call([](UVCXUCommand &c) { return c.getHdr(); })
        << QByteArray("Data 0, 0 \nsendRequestDirectly: 1 \nsendRequest: A \n");
    // The log shows the value as passed, 300, even though only its low byte is sent.
    QTest::addRow("one-byte write: the value as given")
        << Call([](UVCXUCommand &c) { return c.setAutoFrameZoomLevel(300); })
        << QByteArray("Data 300, 300 \nsendRequestDirectly: 1 \n");
    QTest::addRow("resetToDefault") << Call([](UVCXUCommand &c) { return c.resetToDefault(); })
                                    << QByteArray("Data 1, 1 \nsendRequestDirectly: 1 \n");
    QTest::addRow("setTransferResult")
        << Call([](UVCXUCommand &c) { return c.setTransferResult(1); })
        << QByteArray("setTransferResult 1\nData 1, 1 \nsendRequestDirectly: 1 \n");
    QTest::addRow("setFwUpdateStart")
        << Call([](UVCXUCommand &c) { return c.setFwUpdateStart(1); })
        << QByteArray("setFwUpdateStart 1\nData 1, 1 \nsendRequestDirectly: 1 \n");
    // The status line comes after the request's final stage C and shows result 1 and value 0.
    QTest::addRow("getCameraSatatus: after the request")
        << Call([](UVCXUCommand &c) { return c.getCameraSatatus(); })
        << QByteArray("sendRequest: C \ngetCameraSatatus res: 1, 0 \n");
    // Logs the arguments and selector 4, the payload bytes in hexadecimal, then a dump of those
    // five bytes before the request.
    QTest::addRow("setStorageMode")
        << Call([](UVCXUCommand &c) { return c.setStorageMode(1, 1000); })
        << QByteArray("setStorageMode 1, 1000, 4 \n1 e8 3 0 0\n0x01 \n0xe8 0x03 0x00 0x00 "
                      "sendRequestDirectly: 1 \n");
    // A new dump line starts at bytes 0, 16, 32 and 48: one line with 0x41, then 16, 16, 16 and 11
    // bytes, 60 in all, ending with the 0x7f set at index 59 and printed before the request.
    QTest::addRow("getSerialNumber: previous text and dump before")
        << Call([](UVCXUCommand &c) {
               char serial[UVCXUCommand::TextSize] = "AB";
               serial[59] = '\x7f';
               return c.getSerialNumber(serial);
           })
        << QByteArray("Data AB \n0x41 \n0x42 " + QByteArray("0x00 ").repeated(14) + "0x00 \n"
               + QByteArray("0x00 ").repeated(15) + "0x00 \n" + QByteArray("0x00 ").repeated(15)
               + "0x00 \n" + QByteArray("0x00 ").repeated(10) + "0x7f sendRequestDirectly: 1 \n");
    // Camera info is dumped after the request: one line with byte 0, then 16 bytes, then the last
    // 15, 32 in all.
    QTest::addRow("getCameraInfo: dump after")
        << Call([](UVCXUCommand &c) {
               uint8_t info[UVCXUCommand::CameraInfoSize] = {'i', 0};
               return c.getCameraInfo(info);
           })
        << QByteArray("Data i \nsendRequestDirectly: 1 \n") + "sendRequest: A \n"
            + "sendRequest: B \nNode ID: 2 wValue: 15 Flag: 268435457 wLength: 32\n"
            + "sendRequest: C \n0x00 \n" + QByteArray("0x00 ").repeated(15) + "0x00 \n"
            + QByteArray("0x00 ").repeated(15);
    QTest::addRow("getFwVersion: previous text") << Call([](UVCXUCommand &c) {
        char version[UVCXUCommand::TextSize] = "0.99.1";
        return c.getFwVersion(version);
    }) << QByteArray("Data 0.99.1 \nsendRequestDirectly: 1 \n");
    // The log prints the 64-character digest text, then a dump in the same line layout; the
    // expected text covers only its first 17 bytes.
    QTest::addRow("setFwHash: text and a dump of 60")
        << Call([](UVCXUCommand &c) { return c.setFwHash(digestBuffer().text); })
        << QByteArray("Data 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef \n"
                      "0x30 \n0x31 0x32 0x33 0x34 0x35 0x36 0x37 0x38 0x39 0x61 0x62 0x63 0x64 "
                      "0x65 0x66 0x30 \n");
}

void tst_UVCXUCommand::commandsLogTheirLines()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, lines);

    command().setEnableCommand(true);
    LogCapture log;
    call(command());
    // On a mismatch the whole capture is printed as the failure message.
    QVERIFY2(log.contains(lines.toStdString()), log.text().c_str());
}

// The six settings are switched on first, so the defaults checked after the restart are visibly
// different.
void tst_UVCXUCommand::resetRestartsTheCameraWithDefaults()
{
    command().setEnableCommand(true);
    QVERIFY(command().setHdr(true));
    QVERIFY(command().setAutoFrame(true));
    QVERIFY(command().setTrackingActive(true));
    QVERIFY(command().setLcd(true));
    QVERIFY(command().setAutoFrameZoomLevel(5));
    QVERIFY(command().setAutoFrameSensitive(3));
    QCOMPARE(command().getAutoFrameZoomLevel(), 5);
    int departures = 0;
    // Counts the times the camera leaves; the reset must cause exactly one departure.
    m_camera->addLeaveObserver([&] { ++departures; });

    QVERIFY(command().resetToDefault());
    QCOMPARE(departures, 1);
    QVERIFY(!m_camera->isPresent());
    // Until the restart time passes the camera is absent, so commands fail even though the channel
    // is still on.
    QVERIFY2(!command().setHdr(true), "the restarting camera answers nothing");

    // What the connection controller does: close the channel, wait, search again.
    command().setEnableCommand(false);
    // Advancing the bench's emulated clock by the restart time brings the camera back.
    m_bench->clock.advance(EmulatedExtensionUnit::RestartMs);
    QVERIFY(m_camera->isPresent());
    // A new channel is needed after the restart; the old one was closed above.
    command().setEnableCommand(true);
    QVERIFY(command().haveDevice());
    // Every setting read back after the restart is 0, not the value set before the reset.
    QCOMPARE(command().getHdr(), 0);
    QCOMPARE(command().getAutoFrame(), 0);
    QCOMPARE(command().getTrackingActive(), 0);
    QCOMPARE(command().getLcd(), 0);
    QCOMPARE(command().getAutoFrameZoomLevel(), 0);
    QCOMPARE(command().getAutoFrameSensitive(), 0);
}

// A worker thread sends commands while this thread switches the channel on and off 50 times.
void tst_UVCXUCommand::commandsRunWhileAnotherThreadSwitches()
{
    LogCapture quiet;
    std::atomic<bool> stop {false};
    std::atomic<int> sent {0};
    std::atomic<int> oddStatuses {0};
    // The settings worker's commands against the GUI thread's connects and disconnects.
    ScopedThread worker(
        [&] {
            while (!stop) {
                if (command().setAutoFrameZoomLevel(7))
                    ++sent;
                const uint16_t status = command().getCameraSatatus();
                // A status read yields either 0 or the failure value 0xFFFF; any other value is
                // counted as odd and must never appear.
                if (status != 0 && status != 0xFFFF)
                    ++oddStatuses;
            }
        },
        [&] { stop = true; });
    for (int i = 0; i < 50; ++i) {
        command().setEnableCommand(true);
        command().haveDevice();
        command().setEnableCommand(false);
    }
    // The channel is left on so the worker's writes can succeed; the wait then allows up to 30
    // seconds for at least one.
    command().setEnableCommand(true);
    QTRY_VERIFY_WITH_TIMEOUT(sent > 0, 30000);
    worker.join();
    QCOMPARE(oddStatuses.load(), 0);
    // The last value written, 7, must have reached the emulated unit.
    QCOMPARE(unit().state().autoFrameZoomLevel, uint8_t(7));
}

QTEST_GUILESS_MAIN(tst_UVCXUCommand)
#include "tst_uvcxucommand.moc"
