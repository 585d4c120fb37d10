// Streaming from the fake camera through the capture library: MJPG buffers into the frame store
// as they came, YUYV and H.264 converted to RGB32 as a platform decoder delivers them, damaged
// buffers skipped, the camera unplugged mid-stream, and streams the camera refuses.
#include "capture/dsv.h"
#include "platform/CaptureStatus.h"
#include "platform/Platform.h"
#include "platform/VirtualClock.h"
#include "platform/linux/LinuxCaptureGraph.h"
#include "tests/common/LogCapture.h"
#include "tests/platform/linux/FakeLinuxMachine.h"
#include "tests/platform/linux/ReferencePicture.h"

#include <QtTest>

#include <cstdlib>

namespace {

// Positions in the camera's catalogue.
constexpr int mjpg1920x1080at30 = 3;
constexpr int mjpg640x360at30 = 9;
constexpr int h264At640x360at30 = 21;
constexpr int yuyv640x480at30 = 24;
constexpr int outputRgb32 = 0;
constexpr int outputNative = 1;
// Real time the streaming thread is given to hand over a buffer.
constexpr int deliveryBoundMs = 5000;

dsv_Device &slotOf(int slot)
{
    return dsv_State().devices[slot];
}

int framesReceived(int slot)
{
    std::lock_guard<std::mutex> lock(slotOf(slot).mutex);
    return slotOf(slot).framesReceived;
}

std::vector<uint8_t> storedFrame(int slot)
{
    std::vector<uint8_t> frame(slotOf(slot).frameStore.size());
    frame.resize(static_cast<size_t>(dsv_ReadFrame(slot, frame.data(), frame.size())));
    return frame;
}

std::vector<uint8_t> jpegLike(uint8_t fill, size_t size)
{
    std::vector<uint8_t> bytes(size, fill);
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[size - 2] = 0xFF;
    bytes[size - 1] = 0xD9;
    return bytes;
}

// The largest difference of any colour channel between the stored picture and the reference,
// over the insides of the quadrants (their edges blend where chroma is shared).
int largestDifference(const std::vector<uint8_t> &stored, const ReferencePicture &reference)
{
    const int width = reference.width();
    const int height = reference.height();
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (std::abs(x - width / 2) < 4 || std::abs(y - height / 2) < 4)
                continue;
            const uint32_t want = reference.pixel(x, y);
            const uint8_t *got = &stored[(static_cast<size_t>(y) * width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
                largest = std::max(
                    largest, std::abs(int(got[channel]) - int((want >> (8 * channel)) & 0xFF)));
        }
    }
    return largest;
}

} // namespace

class tst_LinuxCaptureGraph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mjpgBuffersReachTheFrameStore();
    void convertedToRgb32_data();
    void convertedToRgb32();
    void unplugMidStream();
    void refusedStreams_data();
    void refusedStreams();
    void retriesKeepTheRunningStream();
};

void tst_LinuxCaptureGraph::mjpgBuffersReachTheFrameStore()
{
    FakeLinuxMachine machine;
    LogCapture log;
    const std::vector<uint8_t> first = jpegLike(0x11, 180000);
    machine.camera.queueFrame(first);
    const int slot = machine.openEntry(mjpg1920x1080at30, outputNative);
    QCOMPARE(slot, 0);
    QCOMPARE(machine.camera.format().pixelformat, uint32_t(V4L2_PIX_FMT_MJPEG));
    QCOMPARE(machine.camera.format().width, 1920u);
    QCOMPARE(machine.camera.timePerFrame().denominator, 30u);
    QCOMPARE(storedFrame(slot), first);

    // Later buffers, stamped 100 ms apart on the clock buffers are stamped with; a damaged one
    // in between is given back unseen.
    machine.system.advanceMicroseconds(100000);
    machine.camera.queueFrame(jpegLike(0x22, 90000), V4L2_BUF_FLAG_ERROR);
    machine.camera.queueFrame(jpegLike(0x33, 120000));
    machine.system.advanceMicroseconds(100000);
    const std::vector<uint8_t> last = jpegLike(0x44, 150000);
    machine.camera.queueFrame(last);
    QTRY_COMPARE_WITH_TIMEOUT(framesReceived(slot), 3, deliveryBoundMs);
    QCOMPARE(storedFrame(slot), last);
    {
        std::lock_guard<std::mutex> lock(slotOf(slot).mutex);
        QCOMPARE(slotOf(slot).storedSampleTime, 0.2);
    }
    {
        auto graph = std::dynamic_pointer_cast<LinuxCaptureGraph>(slotOf(slot).graph);
        QVERIFY(graph);
        QCOMPARE(graph->counters().frames, uint64_t(3));
        QCOMPARE(graph->counters().damaged, uint64_t(1));
    }
    QCOMPARE(DSV_GetEvent(slot), 0);

    QCOMPARE(DSV_Close(slot), 0);
    QVERIFY(!machine.camera.streaming());
    QCOMPARE(machine.camera.mappedBuffers(), 0);
    QCOMPARE(machine.camera.openDescriptors(), 0);
}

void tst_LinuxCaptureGraph::convertedToRgb32_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("encoding"); // 0 YUYV, 1 H.264, 2 JPEG
    QTest::addColumn<int>("tolerance");

    QTest::addRow("YUYV") << yuyv640x480at30 << 640 << 480 << 0 << 3;
    // Near-lossless, but through real encoders.
    QTest::addRow("H.264") << h264At640x360at30 << 640 << 360 << 1 << 4;
    QTest::addRow("MJPG asked for as RGB32") << mjpg640x360at30 << 640 << 360 << 2 << 4;
}

void tst_LinuxCaptureGraph::convertedToRgb32()
{
    QFETCH(int, entry);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, encoding);
    QFETCH(int, tolerance);
    const ReferencePicture reference(width, height);
    const std::vector<uint8_t> buffer = encoding == 1 ? reference.h264()
        : encoding == 2                               ? reference.jpeg()
                                                      : reference.yuyv();
    QVERIFY2(!buffer.empty(), "no encoder to make the test's frame");

    FakeLinuxMachine machine;
    LogCapture log;
    machine.camera.queueFrame(buffer);
    const int slot = machine.openEntry(entry, outputRgb32);
    QCOMPARE(slot, 0);
    const std::vector<uint8_t> stored = storedFrame(slot);
    QCOMPARE(stored.size(), size_t(width) * height * 4);
    // Delivered bottom-up as a decoder does; the store holds it top-down, red top left.
    QVERIFY2(largestDifference(stored, reference) <= tolerance,
        qPrintable(QString("largest difference %1").arg(largestDifference(stored, reference))));
}

void tst_LinuxCaptureGraph::unplugMidStream()
{
    FakeLinuxMachine machine;
    LogCapture log;
    machine.camera.queueFrame(jpegLike(0x11, 1000));
    const int slot = machine.openEntry(mjpg1920x1080at30, outputNative);
    QCOMPARE(slot, 0);
    QCOMPARE(DSV_GetEvent(slot), 0);

    machine.camera.unplug();
    // Taking the event consumes it.
    bool lost = false;
    QTRY_VERIFY_WITH_TIMEOUT(lost = lost || DSV_GetEvent(slot) == 1, deliveryBoundMs);
    // The buffers are let go without asking the node that has gone to stop.
    const int streamOffs = machine.camera.calls(VIDIOC_STREAMOFF);
    QCOMPARE(DSV_Close(slot), 0);
    QCOMPARE(machine.camera.calls(VIDIOC_STREAMOFF), streamOffs);
    QCOMPARE(machine.camera.mappedBuffers(), 0);
    QCOMPARE(machine.camera.openDescriptors(), 0);
    QCOMPARE(machine.system.openDescriptors(), 0);
}

void tst_LinuxCaptureGraph::refusedStreams_data()
{
    QTest::addColumn<qulonglong>("request");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("attempts");

    // Short of USB bandwidth; the device logic retries running a graph.
    QTest::addRow("stream on: bandwidth")
        << qulonglong(VIDIOC_STREAMON) << EIO << outputNative << 22 << 3;
    QTest::addRow("buffers: another program")
        << qulonglong(VIDIOC_REQBUFS) << EBUSY << outputNative << 22 << 3;
    QTest::addRow("format: another program")
        << qulonglong(VIDIOC_S_FMT) << EBUSY << outputNative << 12 << 0;
    QTest::addRow("frame rate refused")
        << qulonglong(VIDIOC_S_PARM) << EINVAL << outputRgb32 << 12 << 0;
}

void tst_LinuxCaptureGraph::refusedStreams()
{
    QFETCH(qulonglong, request);
    QFETCH(int, error);
    QFETCH(int, output);
    QFETCH(int, code);
    QFETCH(int, attempts);
    FakeLinuxMachine machine;
    machine.camera.failIoctl(static_cast<unsigned long>(request), error);
    LogCapture log;
    QCOMPARE(machine.openEntry(mjpg1920x1080at30, output), -3);
    QCOMPARE(slotOf(0).lastError, code);
    QCOMPARE(machine.camera.calls(VIDIOC_STREAMON), request == VIDIOC_STREAMON ? attempts : 0);
    // Every attempt let go of what it had.
    QCOMPARE(machine.camera.mappedBuffers(), 0);
    QCOMPARE(DSV_Close(0), 0);
    QCOMPARE(machine.camera.openDescriptors(), 0);
}

void tst_LinuxCaptureGraph::retriesKeepTheRunningStream()
{
    // A camera that never sends a frame: on the virtual clock the three waits of 15 s pass at
    // once. The second and third attempts find the stream of the first still running and keep
    // it, as a graph that runs already does.
    FakeLinuxMachine machine;
    VirtualClock clock;
    Platform::setClock(&clock);
    LogCapture log;
    QCOMPARE(machine.openEntry(mjpg1920x1080at30, outputNative), -3);
    QCOMPARE(slotOf(0).lastError, 24);
    QCOMPARE(log.count("fin error(24)"), 3);
    QCOMPARE(machine.camera.calls(VIDIOC_STREAMON), 1);
    QVERIFY(machine.camera.streaming());
    QCOMPARE(DSV_Close(0), 0);
    QVERIFY(!machine.camera.streaming());
    Platform::setClock(nullptr);
}

QTEST_GUILESS_MAIN(tst_LinuxCaptureGraph)
#include "tst_linuxcapturegraph.moc"
