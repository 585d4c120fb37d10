// Benchmark of the preview tick: one 1920x1080 MJPG frame of the emulated camera taken through
// the frame holder, decoded, held to the 1080-line rule and handed to the preview label, against
// a bare TurboJPEG decode of the same bytes into a 32-bit image, with Qt's JPEG reader on the
// same frame for reference. Also a 640x360 frame, which the 1080-line rule scales up. The fastest
// of interleaved rounds, in the thread's CPU time; offscreen.
#include "app/Log.h"
#include "mainwindow/FrameHolder.h"
#include "platform/MediaSubtype.h"
#include "platform/emulated/EmulatedMachine.h"
#include "platform/emulated/EmulatedScene.h"
#include "platform/emulated/EmulatedVideo.h"
#include "ui/widgets/CustomImageLabel.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// CPU time of this thread: the machine may be shared, and other processes' load must not count.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

constexpr int Rounds = 15;

double secondsPerRun(int runs, const std::function<void()> &work)
{
    const double start = threadSeconds();
    for (int i = 0; i < runs; ++i)
        work();
    return (threadSeconds() - start) / runs;
}

// The least a round took: what the work costs when nothing else on the machine disturbs it.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

std::vector<uint8_t> cameraFrame(int width, int height)
{
    EmulatedMachine machine;
    VideoFormat format;
    format.width = width;
    format.height = height;
    format.subtype = MEDIASUBTYPE_MJPG;
    EmulatedScene scene;
    std::vector<uint8_t> frame;
    scene.render(format, false, machine.camera()->video().settings(), 0, frame);
    return frame;
}

void measure(int width, int height, int runs, CustomImageLabel &label)
{
    const std::vector<uint8_t> jpeg = cameraFrame(width, height);
    std::printf(
        "\n%dx%d MJPG frame of %zu bytes, fastest of %d rounds of %d runs, thread CPU time\n",
        width, height, jpeg.size(), Rounds, runs);

    // The least any preview can do: decode into a 32-bit image that already exists.
    tjhandle handle = tjInitDecompress();
    QImage target(width, height, QImage::Format_RGB32);
    const auto bare = [&] {
        tjDecompress2(handle, jpeg.data(), jpeg.size(), target.bits(), width,
            static_cast<int>(target.bytesPerLine()), height, TJPF_BGRX, 0);
    };

    // The preview tick from the frame's bytes on, as the main window runs it.
    FrameHolder holder;
    holder.setSize(width, height, 4);
    const auto tick = [&] {
        holder.setJpegFrame(jpeg.data(), static_cast<int>(jpeg.size()));
        QPixmap pixmap = holder.pixmap();
        if (pixmap.height() < 1080)
            pixmap = pixmap.scaledToHeight(1080, Qt::FastTransformation);
        label.setFramePixmap(pixmap);
    };

    const auto reader = [&] {
        QPixmap pixmap;
        pixmap.loadFromData(jpeg.data(), static_cast<uint>(jpeg.size()), "JPG");
    };

    // The three take turns, so a change in the machine's load falls on all of them alike.
    std::vector<double> bareTimes, tickTimes, readerTimes;
    for (int round = 0; round < Rounds; ++round) {
        bareTimes.push_back(secondsPerRun(runs, bare));
        tickTimes.push_back(secondsPerRun(runs, tick));
        readerTimes.push_back(secondsPerRun(runs, reader));
    }
    tjDestroy(handle);

    const double bareTime = fastest(bareTimes);
    std::printf("%-46s %8.3f ms\n", "bare TurboJPEG decode into a 32-bit image", bareTime * 1e3);
    std::printf("%-46s %8.3f ms   %5.3fx bare\n", "preview tick (holder, decode, rule, label)",
        fastest(tickTimes) * 1e3, fastest(tickTimes) / bareTime);
    std::printf("%-46s %8.3f ms   %5.3fx bare\n", "Qt's JPG reader into a pixmap",
        fastest(readerTimes) * 1e3, fastest(readerTimes) / bareTime);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Log::setSink([](const std::string &) {});
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;

    QWidget box;
    box.resize(891, 650);
    CustomImageLabel label(&box);
    measure(1920, 1080, runs, label);
    measure(640, 360, runs * 4, label);
    return 0;
}
