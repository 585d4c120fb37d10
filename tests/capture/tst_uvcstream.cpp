// The stream objects: threaded opens of the default and of a chosen mode with their callback,
// the mode list, reading frames through the stream, and release.
#include "app/AppConfig.h"
#include "capture/StreamCallback.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "platform/MediaSubtype.h"
#include "tests/capture/CaptureFixture.h"
#include "tests/common/LogCapture.h"

#include <QImage>
#include <QtTest>

#include <thread>

namespace {

// The default mode 640x360 at 30 fps: cheaper frames where the size does not matter.
void useSmallDefault()
{
    // These writes go to the process-wide AppConfig singleton and must come before fillModeList,
    // whose default open then picks this smaller mode instead of the 1920x1080 one that
    // defaultOpen gets.
    AppConfig::instance().defaultWidth = 640;
    AppConfig::instance().defaultHeight = 360;
    AppConfig::instance().defaultFps = 30;
}

// Keeps each result the stream reports, and the thread that reported it, so a test can check the
// value and also that the callback ran on the test's own thread.
class RecordingCallback : public StreamCallback
{
public:
    // Appends with no lock; the tests read the two vectors only after the open call has returned.
    void streamResult(int result) override
    {
        results.push_back(result);
        threads.push_back(std::this_thread::get_id());
    }

    // Parallel to threads: entry i of each vector comes from the same call.
    std::vector<int> results;
    std::vector<std::thread::id> threads;
};

} // namespace

class tst_UvcStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaultOpen();
    void chosenMode_data();
    void chosenMode();
    void requestNotInList();
    void releaseNeverOpened();
    void withoutTheDefaultModeTheFirstMjpgOpens_data();
    void withoutTheDefaultModeTheFirstMjpgOpens();
    void openFailsWithoutCamera();
    void baseAnswersZero();

private:
    // Opens and releases the default mode, so the stream has a mode list; forgets that result.
    void fillModeList(UvcStream &stream);

    // Its address is handed to the stream state in init and taken back in cleanup, so the
    // registered pointer stays the same through every test.
    RecordingCallback m_callback;
};

void tst_UvcStream::init()
{
    // The stream state is process-wide: every test starts from a fresh process's.
    UvcStream::resetForTests();
    // Assigning a fresh object empties both vectors but keeps the address that the next line
    // registers.
    m_callback = RecordingCallback();
    // A temporary stream is enough because the callback is held in the process-wide stream state,
    // which the streams built later in the test share.
    UvcStream().setCallback(&m_callback);
}

void tst_UvcStream::fillModeList(UvcStream &stream)
{
    stream.openAsRgbStream();
    stream.release();
    // Clears the result of this set-up open, so a test compares only the callbacks from its own
    // opens.
    m_callback.results.clear();
}

void tst_UvcStream::cleanup()
{
    // Leaves no registered callback in the shared state between tests.
    UvcStream().setCallback(nullptr);
}

void tst_UvcStream::defaultOpen()
{
    // Declared before the stream and the log capture, so it is destroyed after both of them.
    CaptureFixture fixture;
    UvcStream stream;
    LogCapture log;
    QCOMPARE(stream.openAsRgbStream(), 0);
    QCOMPARE(m_callback.results, std::vector<int> {0});
    // The callback has already run, on the test thread, by the time the open returns, even though
    // the log names a thread being created.
    QCOMPARE(m_callback.threads[0], std::this_thread::get_id());
    QVERIFY(log.contains("openAsRgbStream CreateThread: \n"));
    QVERIFY(log.contains("---GetMjpgHD 3---\n"));
    // The HD MJPG lookup and the camera open both name format 3, and the open reports type 0.
    QVERIFY(log.contains("uvcCamera open pinId(0) formatId(3) outputType(1)\n"));
    QVERIFY(log.contains("camera open: 0, with type: 0\n"));
    QCOMPARE(stream.isOpen(), 1);
    QCOMPARE(stream.getCamera()->slot(), 0);

    log.clear();
    const std::vector<RESOLUTION_LIST> modes = stream.getList();
    // The fixture's default camera offers 24 modes; getList also logs that count.
    QCOMPARE(modes.size(), size_t(24));
    QVERIFY(log.contains("getList: 24\n"));

    // The first frame is a JPEG of the chosen size.
    QCOMPARE(stream.newFrameCount(), 1);
    unsigned char *frame = nullptr;
    const int size = stream.getFrame(&frame);
    QVERIFY(size > 0);
    // getFrame takes the one pending frame, so the count drops from 1 to 0.
    QCOMPARE(stream.newFrameCount(), 0);
    const QImage image = QImage::fromData(frame, size, "JPG");
    // The full HD size shows which mode the default open chose when the test did not call
    // useSmallDefault.
    QCOMPARE(image.size(), QSize(1920, 1080));

    fixture.video().postEvent(31);
    // An event posted on the fixture's video is what getEvent reports, as 1.
    QCOMPARE(stream.getEvent(), 1);
    QCOMPARE(stream.release(), 0);
    // After release returns 0, the stream reports that it is closed.
    QCOMPARE(stream.isOpen(), 0);
}

void tst_UvcStream::chosenMode_data()
{
    // The columns are the list index, the requested size and format, whether the device output is
    // RGB32, and the mode type the log should show (0 in the MJPG rows, 1 in the H264 row).
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("rgb32");
    QTest::addColumn<int>("type");

    QTest::addRow("MJPG native") << 9 << 640 << 360 << "MJPG" << false << 0;
    // The H264 mode is given as raw RGB32, 4 bytes a pixel: 640 * 360 * 4 = 921600 bytes a frame.
    QTest::addRow("H264 as RGB32") << 21 << 640 << 360 << "H264" << true << 1;
    // Width and height are swapped against the mode at index 3, and the open still returns 0.
    QTest::addRow("pixel count matches turned size") << 3 << 1080 << 1920 << "MJPG" << false << 0;
}

void tst_UvcStream::chosenMode()
{
    QFETCH(int, index);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, format);
    QFETCH(bool, rgb32);
    QFETCH(int, type);

    CaptureFixture fixture;
    useSmallDefault();
    UvcStream stream;
    fillModeList(stream);

    LogCapture log;
    // The request is looked up in the list that fillModeList filled; an entry that is not found
    // gives -1 (see requestNotInList).
    const RESOLUTION_LIST request {index, width, height, 30, format.toStdString()};
    QCOMPARE(stream.openAsRgbStream(request), 0);
    // The log text, spelling included, is matched exactly as the stream writes it.
    QVERIFY(log.contains("openAsRgbStream founde index: " + std::to_string(index)
        + ", type: " + std::to_string(type) + " \n"));
    QVERIFY(log.contains("openAsRgbStream CreateThread: " + std::to_string(index) + "\n"));
    QCOMPARE(m_callback.results, std::vector<int> {0});
    // This is a reference into the live state, so the check after the last reopen reads the device
    // as that open left it.
    const dsv_Device &device = dsv_State().devices[0];
    QCOMPARE(device.outputSubtype == MEDIASUBTYPE_RGB32, rgb32);
    QCOMPARE(QByteArray(device.nativeSubtypeName), format.toUtf8());

    unsigned char *frame = nullptr;
    const int size = stream.getFrame(&frame);
    if (rgb32)
        QCOMPARE(size, width * height * 4);
    else
        QVERIFY(!QImage::fromData(frame, size, "JPG").isNull());

    // The default open keeps the mode type the last choice left.
    stream.release();
    log.clear();
    // With no request given, the open reuses the type of the last chosen mode, for example 1 after
    // the H264 row.
    stream.openAsRgbStream();
    QVERIFY(log.contains("camera open: 0, with type: " + std::to_string(type) + "\n"));

    // Until the mode type is set back: then the default open is MJPG again, in its own bytes.
    stream.release();
    log.clear();
    // Resetting the type is what brings the default open back to type 0.
    stream.resetModeType();
    stream.openAsRgbStream();
    QVERIFY(log.contains("camera open: 0, with type: 0\n"));
    QVERIFY(device.outputSubtype != MEDIASUBTYPE_RGB32);
}

void tst_UvcStream::requestNotInList()
{
    CaptureFixture fixture;
    useSmallDefault();
    UvcStream stream;
    fillModeList(stream);
    LogCapture log;
    // 800x600 is not in the list, so the open fails with -1.
    QCOMPARE(stream.openAsRgbStream(RESOLUTION_LIST {4, 800, 600, 30, "MJPG"}), -1);
    // This request gives the index and size of the MJPG row but the format YUY2, and the mismatch
    // alone makes it fail.
    QCOMPARE(stream.openAsRgbStream(RESOLUTION_LIST {9, 640, 360, 30, "YUY2"}), -1);
    QVERIFY(log.contains("openAsRgbStream founde index: -1, type: 0 \n"));
    // A failed lookup returns before any open, so the callback never runs and the stream stays
    // closed.
    QVERIFY(m_callback.results.empty());
    QCOMPARE(stream.isOpen(), 0);
}

void tst_UvcStream::releaseNeverOpened()
{
    CaptureFixture fixture;
    UvcStream stream;
    LogCapture log;
    // Release on a stream that was never opened still returns 0 and still logs its close steps,
    // and the camera slot stays at -1.
    QCOMPARE(stream.release(), 0);
    QVERIFY(log.contains("\n-----release-----\n"));
    QVERIFY(log.contains("DSV_Close: 1 \n"));
    QCOMPARE(stream.getCamera()->slot(), -1);
}

void tst_UvcStream::withoutTheDefaultModeTheFirstMjpgOpens_data()
{
    QTest::addColumn<bool>("mjpg"); // the camera's one format is MJPG, else H264
    QTest::addColumn<int>("formatId");
    QTest::addColumn<int>("result");

    // With a single 1280x720 MJPG mode, that mode opens as format 0; with only H264 there is no
    // format to open (-1), and the callback reports OpenFailed.
    QTest::addRow("1280x720 MJPG only") << true << 0 << 0;
    QTest::addRow("H264 only") << false << -1 << int(UvcCamera::OpenFailed);
}

void tst_UvcStream::withoutTheDefaultModeTheFirstMjpgOpens()
{
    QFETCH(bool, mjpg);
    QFETCH(int, formatId);
    QFETCH(int, result);
    CaptureFixture fixture;
    // Replaces the fixture camera's pins with one output pin that offers one format.
    fixture.video().setPins({{PinDirection::Output,
        {{mjpg ? MEDIASUBTYPE_MJPG : MEDIASUBTYPE_H264, 1280, 720, 16, {333333}}}}});
    UvcStream stream;
    LogCapture log;
    stream.openAsRgbStream();
    QCOMPARE(m_callback.results, std::vector<int> {result});
    QVERIFY(log.contains(
        "uvcCamera open pinId(0) formatId(" + std::to_string(formatId) + ") outputType(1)\n"));
    QCOMPARE(stream.isOpen(), result >= 0 ? 1 : 0);
    // The list holds the single mode whether the open succeeded or failed.
    QCOMPARE(stream.getList().size(), size_t(1));
    stream.release();
}

void tst_UvcStream::openFailsWithoutCamera()
{
    CaptureFixture fixture;
    fixture.camera->unplug();
    UvcStream stream;
    stream.openAsRgbStream();
    QCOMPARE(m_callback.results, std::vector<int> {UvcCamera::OpenFailed});
    QCOMPARE(stream.isOpen(), 0);
    // Starting from a non-null pointer, the null check below shows that getFrame writes null and
    // does not just leave the value as it was.
    unsigned char *frame = reinterpret_cast<unsigned char *>(1);
    QCOMPARE(stream.getFrame(&frame), 0);
    QVERIFY(!frame);
}

void tst_UvcStream::baseAnswersZero()
{
    CaptureFixture fixture;
    StreamWrapper base;
    unsigned char *frame = nullptr;
    // The nine base-class calls are added together and checked with one comparison.
    QCOMPARE(base.openPresetA() + base.openPresetB() + base.openAsRgbStream() + base.openPresetC()
            + base.isOpen() + base.newFrameCount() + base.getFrame(&frame) + base.getEvent()
            + base.release(),
        0);

    // The presets ask for pins the camera does not have.
    UvcStream stream;
    LogCapture log;
    QCOMPARE(stream.openPresetA(), 0);
    QCOMPARE(stream.openPresetB(), 0);
    QCOMPARE(stream.openPresetC(), 0);
    // Each preset returns 0 even though its camera open fails, and they log one failure apiece
    // without calling the callback.
    QCOMPARE(log.count("uvcCamera open failed! \n"), 3);
    QVERIFY(m_callback.results.empty());
}

QTEST_GUILESS_MAIN(tst_UvcStream)
#include "tst_uvcstream.moc"
