// The whole-program test fixture on the fake Linux machine.
#include "tests/mainwindow/LinuxWindowBench.h"

#include "capture/dsv.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

namespace {

// Frames the capture library's slots have stored since they were opened.
int framesStored()
{
    // Adds up framesReceived over every slot of the capture library. Each slot is read under its
    // own mutex because the streaming thread writes these counters. A caller can therefore compare
    // a total taken later with one taken earlier.
    int frames = 0;
    for (dsv_Device &device : dsv_State().devices) {
        std::lock_guard<std::mutex> lock(device.mutex);
        frames += device.framesReceived;
    }
    return frames;
}

// True as soon as any slot still holds a graph. Each slot is checked under its own mutex, for the
// same reason as in framesStored.
bool anySlotHoldsAGraph()
{
    for (dsv_Device &device : dsv_State().devices) {
        std::lock_guard<std::mutex> lock(device.mutex);
        if (device.graph)
            return true;
    }
    return false;
}

} // namespace

LinuxWindowBench::LinuxWindowBench()
    : m_camera(&machine.camera)
{
}

LinuxWindowBench::~LinuxWindowBench()
{
    closeAndReset();
}

void LinuxWindowBench::unplug()
{
    m_camera->unplug();
}

// Each re-plug takes a capture node two past the one before it: the first plug-back gets node 2,
// the next one node 4. m_camera then points at the new camera, so camera() and unplug() act on it
// and not on the one that left.
FakeV4l2Camera &LinuxWindowBench::plugBackIn()
{
    FakeV4l2Camera::Identity identity;
    identity.captureNode = m_nextNode;
    m_nextNode += 2;
    m_camera = &machine.system.plugIn(identity);
    return *m_camera;
}

bool LinuxWindowBench::connect(const std::vector<uint8_t> &firstFrame)
{
    // The frame is queued before the connect tick because the program's open waits for the
    // stream's first frame.
    m_camera->queueFrame(firstFrame);
    return OffscreenWindow::connect();
}

bool LinuxWindowBench::previewTick(const std::vector<uint8_t> &frame)
{
    // The count is taken before the frame is queued. A frame the streaming thread stores before
    // the wait begins still raises the total above it.
    const int before = framesStored();
    m_camera->queueFrame(frame);
    // qWaitFor keeps processing events until the total grows or Bound runs out. On a timeout no
    // preview tick is given.
    if (!QTest::qWaitFor([before] { return framesStored() > before; }, int(Bound.count())))
        return false;
    previewTimerTick();
    return true;
}

bool LinuxWindowBench::previewTicksUntilReleased()
{
    return QTest::qWaitFor(
        [this] {
            // The preview timer is ticked on every poll, so the window gets a tick in which to
            // release its hold. The wait ends once no slot holds a graph, or when Bound runs out.
            previewTimerTick();
            return !anySlotHoldsAGraph();
        },
        int(Bound.count()));
}

std::vector<uint8_t> LinuxWindowBench::jpegFrame(QColor colour, QSize size)
{
    // An RGB32 picture is filled with the colour, written as JPEG into an in-memory QBuffer, and
    // its bytes are copied into the vector.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPG").write(picture);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
