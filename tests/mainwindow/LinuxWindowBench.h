// Test fixture of the whole program on the Linux backends: the fake system-call seam with the
// KORA-ZT51MV's V4L2 camera plugged in (FakeLinuxMachine), and the real main window over it
// (OffscreenWindow: shown offscreen, timers held still and ticked by the test). The fake camera's
// streaming runs on the backend's own thread in real time, so the bench hands it frames and waits
// for them, each wait bounded; the program's open waits for the stream's first frame, so a
// connection is given one.
//
//   LinuxWindowBench bench;
//   bench.start();
//   QVERIFY(bench.connect(frame));
//   QVERIFY(bench.previewTick(frame));                     // one more frame to the preview
#pragma once

#include "tests/mainwindow/OffscreenWindow.h"
#include "tests/platform/linux/FakeLinuxMachine.h"

#include <QImage>

#include <cstdint>
#include <vector>

class LinuxWindowBench : public OffscreenWindow
{
public:
    LinuxWindowBench();
    ~LinuxWindowBench();
    LinuxWindowBench(const LinuxWindowBench &) = delete;
    LinuxWindowBench &operator=(const LinuxWindowBench &) = delete;

    // The camera plugged in now: the first one, or the one plugged in again after an unplug.
    FakeV4l2Camera &camera() { return *m_camera; }
    // The camera leaves, and comes back on the next node numbers, as a re-plugged camera does.
    void unplug();
    FakeV4l2Camera &plugBackIn();

    // A connect tick that should connect, with the camera's first frame on its way.
    bool connect(const std::vector<uint8_t> &firstFrame);
    // The camera sends the frame; once the stream has stored it, one preview tick. False when
    // the frame did not reach the store within the bound.
    bool previewTick(const std::vector<uint8_t> &frame);
    // Preview ticks until the window has let the camera go after a device loss; false when it
    // has not within the bound.
    bool previewTicksUntilReleased();

    // A JPEG in one colour, as an MJPG frame; by default of the camera's default mode.
    static std::vector<uint8_t> jpegFrame(QColor colour, QSize size = QSize(1920, 1080));

    FakeLinuxMachine machine;

private:
    FakeV4l2Camera *m_camera;
    int m_nextNode = 2;
};
