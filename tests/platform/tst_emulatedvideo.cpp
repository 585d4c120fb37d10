// The emulated camera's video side at the seam: its formats and controls, frames that are real
// JPEG or bottom-up RGB32 pictures showing the settings, real-time and stepped streaming, and
// device loss.
#include "platform/CaptureDevice.h"
#include "platform/CaptureDeviceList.h"
#include "platform/CaptureGraph.h"
#include "platform/CaptureStatus.h"
#include "platform/FrameRateControl.h"
#include "platform/MediaControl.h"
#include "platform/MediaEvent.h"
#include "platform/MediaSubtype.h"
#include "platform/ProcAmpPropertySet.h"
#include "platform/PropertyControl.h"
#include "platform/RealClock.h"
#include "platform/SampleGrabber.h"
#include "platform/SampleGrabberCallback.h"
#include "platform/StreamConfig.h"
#include "platform/VirtualClock.h"
#include "platform/emulated/EmulatedBus.h"
#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedCaptureBackend.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/emulated/EmulatedScene.h"
#include "platform/emulated/EmulatedVideo.h"

#include <QImage>
#include <QtTest>

#include <cmath>
#include <mutex>

namespace {

// Keeps each frame's sample time and a copy of the latest buffer; the mutex lets the test thread
// read while a streaming thread calls BufferCB.
class Collector : public SampleGrabberCallback
{
public:
    int32_t BufferCB(double sampleTime, uint8_t *buffer, long length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        times.push_back(sampleTime);
        last.assign(buffer, buffer + length);
        return 0;
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(times.size());
    }

    std::mutex mutex;
    std::vector<double> times;
    std::vector<uint8_t> last;
};

// A camera on a bus, its backend, and a graph streaming one format of it into a collector.
struct Rig
{
    // Members are built in declaration order, so the bus exists before the camera and the backend
    // that holds it; the first video input device in the listing becomes device.
    explicit Rig(Clock &clock, EmulatedStream::Pacing pacing = EmulatedStream::Pacing::Stepped)
        : camera(std::make_shared<EmulatedCamera>(EmulatedMachine::modelIdentity(), clock))
        , backend(bus, clock)
    {
        bus.attach(camera);
        backend.setPacing(pacing);
        std::unique_ptr<CaptureDeviceList> list;
        backend.createDeviceList(list);
        list->openVideoInputCategory();
        list->next(device);
    }

    // The graph is stopped here, in the destructor's body, before any member (the collector among
    // them) is destroyed; control is set only if run got past setFormat.
    ~Rig()
    {
        if (control)
            control->stop();
    }

    // Builds capture filter, grabber and connection, sets pin 0's format at a frame interval of
    // 333333 in 100 ns units (30 fps), and registers the collector with callback mode 1. A refused
    // format returns its status before the graph runs.
    int32_t run(const Guid &subtype, int width, int height, const Guid &grabberSubtype)
    {
        backend.createGraph(graph);
        graph->addCaptureFilter(device, "Video Capture 0");
        graph->addGrabber("Grabber 0");
        graph->connectGrabber(0);
        std::shared_ptr<StreamConfig> config;
        device->streamConfig(0, config);
        VideoFormat format;
        format.subtype = subtype;
        format.width = width;
        format.height = height;
        format.frameInterval = 333333;
        if (const int32_t status = config->setFormat(format))
            return status;
        std::shared_ptr<SampleGrabber> grabber;
        graph->sampleGrabber(grabber);
        grabber->setMediaType(grabberSubtype);
        grabber->setCallback(&collector, 1);
        graph->mediaEvent(events);
        graph->mediaControl(control);
        return control->run();
    }

    EmulatedBus bus;
    std::shared_ptr<EmulatedCamera> camera;
    EmulatedCaptureBackend backend;
    std::shared_ptr<CaptureDevice> device;
    std::shared_ptr<CaptureGraph> graph;
    std::shared_ptr<MediaEvent> events;
    std::shared_ptr<MediaControl> control;
    Collector collector;
};

// A 640x360 picture of the scene at a zoom with one control changed, as a top-down image.
QImage picture(int property = -1, int value = 0, int flags = PropertyFlagsManual, int zoom = 100)
{
    VirtualClock clock;
    EmulatedCamera camera({"KORA-ZT51MV", 1, 2}, clock);
    camera.video().set(13, zoom, PropertyFlagsManual);
    if (property >= 0)
        camera.video().set(property, value, flags);
    VideoFormat format;
    format.subtype = MEDIASUBTYPE_H264;
    format.width = 640;
    format.height = 360;
    EmulatedScene scene;
    std::vector<uint8_t> frame;
    scene.render(format, true, camera.video().settings(), 0, frame);
    QImage image(frame.data(), 640, 360, QImage::Format_RGB32);
    return image.mirrored();
}

// Counts a pixel as changed when its summed absolute RGB difference exceeds 12 (a pixel off by 5
// in each channel counts); both images must be the same size.
double changedFraction(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                    + std::abs(p.blue() - q.blue())
                > 12)
                ++changed;
        }
    return double(changed) / (a.width() * a.height());
}

double meanLuma(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

} // namespace

class tst_EmulatedVideo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listing();
    void controlRanges_data();
    void controlRanges();
    void formatChoice();
    void powerLineProperty();
    void mjpgFramesAreJpeg();
    void rgb32IsBottomUp();
    void settingsShow_data();
    void settingsShow();
    void realTimeStream();
    void steppedStreamAndDeviceLoss();
    void restoreDefaultsKeepsInjectedFaults();
};

void tst_EmulatedVideo::listing()
{
    VirtualClock clock;
    Rig rig(clock);
    std::string name;
    QCOMPARE(rig.device->friendlyName(name), CaptureStatus::Ok);
    QCOMPARE(name, std::string("KORA-ZT51MV"));
    QCOMPARE(rig.device->displayName(name), CaptureStatus::Ok);
    // rfind at position 0 tests for a prefix: the display name starts with "@device:pnp:" and
    // carries the vid and pid.
    QVERIFY(name.rfind("@device:pnp:", 0) == 0);
    QVERIFY(name.find("vid_3a41&pid_5101") != std::string::npos);

    std::vector<PinDirection> pins;
    rig.device->pins(pins);
    QCOMPARE(pins, std::vector<PinDirection> {PinDirection::Output});
    std::shared_ptr<StreamConfig> config;
    QCOMPARE(rig.device->streamConfig(0, config), CaptureStatus::Ok);
    QCOMPARE(rig.device->streamConfig(1, config), CaptureStatus::NoInterface);
    int count = 0, size = 0;
    // Ten capabilities, each described in 128 bytes; index 1 is MJPG at 1920 wide and 30 fps.
    config->capabilityCount(count, size);
    QCOMPARE(count, 10);
    QCOMPARE(size, 128);
    VideoFormat format;
    config->capability(1, format);
    QVERIFY(format.subtype == MEDIASUBTYPE_MJPG);
    QCOMPARE(format.width, 1920);
    QCOMPARE(format.frameInterval, int64_t(333333));
    std::shared_ptr<FrameRateControl> rates;
    rig.device->frameRateControl(rates);
    std::vector<int64_t> intervals;
    QCOMPARE(rates->frameIntervals(0, 9, 1280, 720, intervals), CaptureStatus::Ok);
    // In 100 ns units these are 0.1 s and 0.2 s, i.e. 10 and 5 fps.
    QCOMPARE(intervals, (std::vector<int64_t> {1000000, 2000000}));
}

void tst_EmulatedVideo::controlRanges_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("flags");

    // Properties 0 to 9 belong to VideoProcAmp and 10 onward to CameraControl at index minus 10. A
    // flags value of 1 is the automatic default (exposure reads as PropertyFlagsAuto after a
    // restore), and 2 is manual.
    QTest::addRow("brightness") << 0 << true << 0 << 200 << 1 << 100 << 2;
    QTest::addRow("contrast") << 1 << true << 0 << 200 << 1 << 100 << 2;
    QTest::addRow("hue") << 2 << true << 0 << 180 << 1 << 90 << 2;
    QTest::addRow("saturation") << 3 << true << 0 << 200 << 1 << 100 << 2;
    QTest::addRow("sharpness") << 4 << true << 0 << 200 << 1 << 100 << 2;
    QTest::addRow("gamma") << 5 << true << 100 << 220 << 1 << 100 << 2;
    QTest::addRow("colour enable") << 6 << false << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("white balance") << 7 << true << 2000 << 7500 << 100 << 4600 << 1;
    QTest::addRow("backlight") << 8 << true << 0 << 1 << 1 << 0 << 2;
    QTest::addRow("gain") << 9 << true << 0 << 6 << 1 << 0 << 2;
    QTest::addRow("pan") << 10 << true << -10 << 10 << 1 << 0 << 2;
    QTest::addRow("tilt") << 11 << true << -10 << 10 << 1 << 0 << 2;
    QTest::addRow("roll") << 12 << false << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("zoom") << 13 << true << 100 << 500 << 1 << 100 << 2;
    QTest::addRow("exposure") << 14 << true << -8 << -1 << 1 << -5 << 1;
    QTest::addRow("iris") << 15 << false << 0 << 0 << 0 << 0 << 0;
    QTest::addRow("focus") << 16 << false << 0 << 0 << 0 << 0 << 0;
}

void tst_EmulatedVideo::controlRanges()
{
    QFETCH(int, property);
    QFETCH(bool, supported);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, step);
    QFETCH(int, defaultValue);
    QFETCH(int, flags);

    VirtualClock clock;
    Rig rig(clock);
    std::shared_ptr<PropertyControl> control;
    const bool camera = property >= 10;
    rig.device->propertyControl(
        camera ? PropertyFamily::CameraControl : PropertyFamily::VideoProcAmp, control);
    const int own = camera ? property - 10 : property;
    PropertyRange range;
    QCOMPARE(control->getRange(own, range) == CaptureStatus::Ok, supported);
    if (!supported)
        return;
    QCOMPARE(range.min, min);
    QCOMPARE(range.max, max);
    QCOMPARE(range.step, step);
    QCOMPARE(range.defaultValue, defaultValue);
    int32_t value = 0, current = 0;
    control->get(own, value, current);
    QCOMPARE(value, defaultValue);
    QCOMPARE(current, flags);
    // A value one past max is refused and min is accepted, yet both writes are logged, so
    // controlWrites counts two.
    QCOMPARE(control->set(own, max + 1, 2), CaptureStatus::InvalidArgument);
    QCOMPARE(control->set(own, min, 2), CaptureStatus::Ok);
    QCOMPARE(rig.camera->video().controlWrites().size(), size_t(2));
}

void tst_EmulatedVideo::formatChoice()
{
    VirtualClock clock;
    Rig rig(clock);
    std::shared_ptr<StreamConfig> config;
    rig.device->streamConfig(0, config);
    VideoFormat format;
    format.subtype = MEDIASUBTYPE_H264;
    format.width = 1280;
    format.height = 720;
    // 700000 is 33334 from 666666, the listed 15 fps interval, and the format takes that interval.
    format.frameInterval = 700000; // nearest listed: 15 fps
    QCOMPARE(config->setFormat(format), CaptureStatus::Ok);
    VideoFormat current;
    config->getFormat(current);
    QCOMPARE(current.frameInterval, int64_t(666666));
    format.width = 800;
    // A width that no capability lists is refused with InvalidMediaType.
    QCOMPARE(config->setFormat(format), CaptureStatus::InvalidMediaType);
}

void tst_EmulatedVideo::powerLineProperty()
{
    VirtualClock clock;
    Rig rig(clock);
    std::shared_ptr<ProcAmpPropertySet> set;
    rig.device->procAmpPropertySet(set);
    uint32_t support = 0;
    // Property 13 can be read and written and property 12 fails; once setPowerLineSettable(false)
    // is called, only get remains.
    QCOMPARE(set->querySupported(PROPSETID_VIDCAP_VIDEOPROCAMP, 13, support), CaptureStatus::Ok);
    QCOMPARE(support, KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET);
    QVERIFY(set->querySupported(PROPSETID_VIDCAP_VIDEOPROCAMP, 12, support) < 0);
    rig.camera->video().setPowerLineSettable(false);
    set->querySupported(PROPSETID_VIDCAP_VIDEOPROCAMP, 13, support);
    QCOMPARE(support, KSPROPERTY_SUPPORT_GET);

    KSPROPERTY_VIDEOPROCAMP_S2 request, reply;
    request.set = PROPSETID_VIDCAP_VIDEOPROCAMP;
    request.id = 13;
    uint32_t returned = 0;
    // A 40-byte reply returns Value1 = 2 and reports 40 bytes; a 39-byte output buffer is refused.
    QCOMPARE(set->get(PROPSETID_VIDCAP_VIDEOPROCAMP, 13, &request, 40, &reply, 40, returned),
        CaptureStatus::Ok);
    QCOMPARE(reply.Value1, 2);
    QCOMPARE(returned, 40u);
    QCOMPARE(set->get(PROPSETID_VIDCAP_VIDEOPROCAMP, 13, &request, 40, &reply, 39, returned),
        CaptureStatus::InvalidArgument);
}

void tst_EmulatedVideo::mjpgFramesAreJpeg()
{
    VirtualClock clock;
    Rig rig(clock);
    // Under stepped pacing, run delivers one frame and the graph completes with EC_COMPLETE.
    QCOMPARE(rig.run(MEDIASUBTYPE_MJPG, 1920, 1080, GUID_NULL), CaptureStatus::Ok);
    QCOMPARE(rig.collector.count(), 1);
    long eventCode = 0;
    QCOMPARE(rig.events->waitForCompletion(15000, eventCode), CaptureStatus::Ok);
    QCOMPARE(eventCode, EC_COMPLETE);
    const QImage image = QImage::fromData(
        rig.collector.last.data(), static_cast<int>(rig.collector.last.size()), "JPG");
    QCOMPARE(image.size(), QSize(1920, 1080));
    // The frame must decode at full size yet stay under 1036800 bytes, half a byte per pixel, so
    // it really is compressed.
    QVERIFY(rig.collector.last.size() < 1920 * 1080 / 2);
}

void tst_EmulatedVideo::rgb32IsBottomUp()
{
    VirtualClock clock;
    Rig rig(clock);
    QCOMPARE(rig.run(MEDIASUBTYPE_H264, 640, 360, MEDIASUBTYPE_RGB32), CaptureStatus::Ok);
    const std::vector<uint8_t> &frame = rig.collector.last;
    // An uncompressed RGB32 frame is 640 * 360 * 4 = 921600 bytes.
    QCOMPARE(frame.size(), size_t(640 * 360 * 4));
    // Reads the buffer row as stored: picture row r sits in buffer row 359 - r, so picture row 6
    // is buffer row 353 and picture row 330 is buffer row 29.
    auto grey = [&](int x, int bufferRow) {
        const uint8_t *p = frame.data() + (static_cast<size_t>(bufferRow) * 640 + x) * 4;
        return (p[0] + p[1] + p[2]) / 3;
    };
    // The frame counter's dark box is at the picture's top left, the moving white block at its
    // bottom left: in the buffer they are the other way round.
    QVERIFY(grey(6, 359 - 6) < 30);
    QVERIFY(grey(6, 359 - (360 - 30)) > 220);
    QVERIFY(grey(6, 6) > 30);
}

void tst_EmulatedVideo::settingsShow_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("zoom");

    // Pan and tilt are tried at zoom 200, while the other controls use zoom 100.
    QTest::addRow("brightness") << 0 << 160 << 100;
    QTest::addRow("contrast") << 1 << 40 << 100;
    QTest::addRow("hue") << 2 << 140 << 100;
    QTest::addRow("saturation") << 3 << 0 << 100;
    QTest::addRow("gamma") << 5 << 200 << 100;
    QTest::addRow("white balance, manual") << 7 << 7000 << 100;
    QTest::addRow("zoom") << 13 << 250 << 100;
    QTest::addRow("pan when zoomed") << 10 << 10 << 200;
    QTest::addRow("tilt when zoomed") << 11 << -10 << 200;
}

void tst_EmulatedVideo::settingsShow()
{
    QFETCH(int, property);
    QFETCH(int, value);
    QFETCH(int, zoom);
    const QImage plain = picture(-1, 0, PropertyFlagsManual, zoom);
    // At least 5% of pixels must change by more than the threshold of changedFraction.
    QVERIFY2(changedFraction(plain, picture(property, value, PropertyFlagsManual, zoom)) > 0.05,
        "a person would not see this setting act");
    if (property == 0)
        QVERIFY(meanLuma(picture(0, 160)) > meanLuma(plain) + 20);
    if (property == 3) {
        // At saturation 0 the sampled centre pixel is close to grey: red and green differ by less
        // than 6.
        const QColor centre = picture(3, 0).pixelColor(400, 180);
        QVERIFY(std::abs(centre.red() - centre.green()) < 6);
    }
    // Automatic white balance ignores the value.
    QCOMPARE(changedFraction(plain, picture(7, 7000, PropertyFlagsAuto, zoom)), 0.0);
}

void tst_EmulatedVideo::realTimeStream()
{
    // Runs on the real clock with real-time pacing, waiting up to 30 s for three frames.
    RealClock clock;
    Rig rig(clock, EmulatedStream::Pacing::RealTime);
    QCOMPARE(rig.run(MEDIASUBTYPE_MJPG, 640, 360, GUID_NULL), CaptureStatus::Ok);
    QTRY_VERIFY_WITH_TIMEOUT(rig.collector.count() >= 3, 30000); // bound for loaded sanitizer runs
    QCOMPARE(rig.control->stop(), CaptureStatus::Ok);
    const int stopped = rig.collector.count();
    // The lock is held for the rest of the test so that no callback can append while the times are
    // read.
    std::lock_guard<std::mutex> lock(rig.collector.mutex);
    // Stamped on the frame grid from the stream start; a frame that took longer than an
    // interval to draw (a loaded sanitizer run) makes the stream skip ahead on that grid.
    QCOMPARE(rig.collector.times[0], 0.0);
    for (size_t i = 1; i < rig.collector.times.size(); ++i) {
        // Times are in seconds: dividing by a 1/30 s period must give a whole frame number of at
        // least i, so 0.0666666 gives 2.
        const double frames = rig.collector.times[i] / 0.0333333;
        QVERIFY2(frames >= double(i) - 1e-3 && std::abs(frames - std::round(frames)) < 1e-3,
            qPrintable(QStringLiteral("frame %1 at %2 s").arg(i).arg(rig.collector.times[i])));
    }
    // No frame arrives after stop: the count matches the one taken when the stream stopped.
    QCOMPARE(static_cast<int>(rig.collector.times.size()), stopped);
}

void tst_EmulatedVideo::steppedStreamAndDeviceLoss()
{
    VirtualClock clock;
    Rig rig(clock);
    QCOMPARE(rig.run(MEDIASUBTYPE_MJPG, 640, 360, GUID_NULL), CaptureStatus::Ok);
    // After run's first frame, two stepped frames bring the count to three, with the third stamped
    // at 0.75 s.
    clock.advance(1000);
    rig.camera->video().stepFrames(2, 250);
    QCOMPARE(rig.collector.count(), 3);
    QCOMPARE(rig.collector.times[2], 0.75);

    // The unplug queues one EC_DEVICE_LOST, and the next getEvent with a zero wait returns Abort.
    rig.camera->unplug();
    long eventCode = 0;
    QCOMPARE(rig.events->getEvent(eventCode, 0), CaptureStatus::Ok);
    QCOMPARE(eventCode, EC_DEVICE_LOST);
    QCOMPARE(rig.events->getEvent(eventCode, 0), CaptureStatus::Abort);
    // After the loss, stepping delivers no frame and the device handle reports DeviceNotConnected.
    rig.camera->video().stepFrames(2);
    QCOMPARE(rig.collector.count(), 3);
    std::string name;
    QCOMPARE(rig.device->friendlyName(name), CaptureStatus::DeviceNotConnected);

    // Plugged back in it is a new device: the old handle stays dead.
    rig.camera->plugIn();
    // After plugIn the backend lists one device again, but the handle opened before the loss stays
    // disconnected.
    QCOMPARE(rig.device->friendlyName(name), CaptureStatus::DeviceNotConnected);
    QCOMPARE(rig.backend.listedDevices().size(), size_t(1));
}

void tst_EmulatedVideo::restoreDefaultsKeepsInjectedFaults()
{
    VirtualClock clock;
    EmulatedCamera camera({"KORA-ZT51MV", 1, 2}, clock);
    EmulatedVideo &video = camera.video();
    // The failing range query for brightness is an injected fault; restoreDefaults resets the
    // values (brightness 100, exposure -5 on automatic) but keeps the fault.
    video.setRangeFails(0, true);
    video.set(0, 10, 2);
    video.set(14, -2, 2);
    camera.restoreDefaults();
    PropertyRange range;
    QVERIFY(video.getRange(0, range) != CaptureStatus::Ok);
    int32_t value = 0, flags = 0;
    video.get(14, value, flags);
    QCOMPARE(value, -5);
    QCOMPARE(flags, PropertyFlagsAuto);
    video.get(0, value, flags);
    QCOMPARE(value, 100);
}

QTEST_GUILESS_MAIN(tst_EmulatedVideo)
#include "tst_emulatedvideo.moc"
