// The whole program, as it starts and runs on the emulated camera (1920x1080 MJPG at 30 fps in
// real time): the time from the process's start to the window on screen and to the first frame
// shown, then for a number of seconds (30 unless given) the frames shown, the CPU time of the
// program without the emulated camera's own thread (which draws and encodes the frames a real
// camera would send), and the resident memory along the way. The program is AppEntry::run itself;
// an application-wide event filter watches it. Run it on a display (xvfb-run -a ...); the report
// goes to standard error, since without debug mode the program sends standard output nowhere.
#include "app/AppEntry.h"
#include "bench/ResidentMemory.h"
#include "capture/dsv.h"
#include "platform/emulated/EmulatedStream.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

int g_seconds = 30;

double secondsSinceBoot()
{
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// When this process began, in the same count as secondsSinceBoot.
double processStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return secondsSinceBoot();
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses; the start is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
}

// Frames the camera has delivered into the preview's device slot (the first).
int framesDelivered()
{
    dsv_Device &device = dsv_State().devices[0];
    std::lock_guard<std::mutex> lock(device.mutex);
    return device.framesReceived;
}

// CPU seconds of this process's threads: the emulated camera's, and the program's, of which the
// GUI thread's and that of Qt's pool (which scales large images for the preview label).
struct CpuTimes
{
    double program = 0;
    double gui = 0;
    double pool = 0;
    double camera = 0;
};

CpuTimes cpuTimes()
{
    CpuTimes times;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QStringList threads
        = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QByteArray name
            = text.mid(text.indexOf('(') + 1, text.lastIndexOf(')') - text.indexOf('(') - 1);
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // utime and stime, fields 14 and 15.
        const double seconds = (fields.value(11).toDouble() + fields.value(12).toDouble()) / tick;
        if (name == EmulatedStream::ThreadName) {
            times.camera += seconds;
            continue;
        }
        times.program += seconds;
        if (thread.toLong() == long(getpid()))
            times.gui += seconds;
        else if (name == "Thread (pooled)")
            times.pool += seconds;
    }
    return times;
}

// Watches the program's events: the window's first paint, and every paint of the preview label
// that has a picture (a frame shown).
class Observer : public QObject
{
public:
    Observer(double start, QObject *parent)
        : QObject(parent)
        , m_start(start)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        if (m_windowShown < 0 && widget->isWindow() && widget->inherits("QMainWindow"))
            m_windowShown = secondsSinceBoot() - m_start;
        if (widget->objectName() == QLatin1String("streamLabel")
            && !static_cast<QLabel *>(widget)->pixmap(Qt::ReturnByValue).isNull())
            framePainted();
        return false;
    }

private:
    void framePainted()
    {
        ++m_frames;
        if (m_firstFrame >= 0)
            return;
        m_firstFrame = secondsSinceBoot() - m_start;
        // The steady run starts with the first frame.
        m_framesAtStart = m_frames;
        m_deliveredAtStart = framesDelivered();
        m_cpuAtStart = cpuTimes();
        m_runStart = secondsSinceBoot();
        m_resident.push_back(residentKiB());
        auto *sampler = new QTimer(this);
        connect(sampler, &QTimer::timeout, this, [this] { sample(); });
        sampler->start(5000);
    }

    void sample()
    {
        m_resident.push_back(residentKiB());
        if (int(m_resident.size()) <= g_seconds / 5)
            return;
        report();
        QCoreApplication::quit();
    }

    void report() const
    {
        const double elapsed = secondsSinceBoot() - m_runStart;
        const CpuTimes cpu = cpuTimes();
        const double program = cpu.program - m_cpuAtStart.program;
        const double camera = cpu.camera - m_cpuAtStart.camera;
        const int frames = m_frames - m_framesAtStart;
        std::fprintf(stderr, "window on screen %.3f s after the process started\n", m_windowShown);
        std::fprintf(stderr, "first frame shown %.3f s after the process started\n", m_firstFrame);
        const int delivered = framesDelivered() - m_deliveredAtStart;
        std::fprintf(stderr,
            "then %.1f s: %d frames delivered by the camera (%.2f fps), %d shown (%.2f fps)\n",
            elapsed, delivered, delivered / elapsed, frames, frames / elapsed);
        std::fprintf(stderr,
            "CPU of the program: %.2f s, %.1f%% of one core (the emulated "
            "camera's thread: %.2f s, %.1f%%, not counted)\n",
            program, program / elapsed * 100, camera, camera / elapsed * 100);
        std::fprintf(stderr, "  of which the GUI thread %.1f%%, Qt's pool %.1f%%\n",
            (cpu.gui - m_cpuAtStart.gui) / elapsed * 100,
            (cpu.pool - m_cpuAtStart.pool) / elapsed * 100);
        std::fprintf(stderr, "resident memory every 5 s (KiB):");
        for (long kib : m_resident)
            std::fprintf(stderr, " %ld", kib);
        std::fprintf(stderr, "\n");
    }

    const double m_start;
    double m_windowShown = -1;
    double m_firstFrame = -1;
    int m_frames = 0;
    int m_framesAtStart = 0;
    int m_deliveredAtStart = 0;
    CpuTimes m_cpuAtStart;
    double m_runStart = 0;
    std::vector<long> m_resident;
};

double g_start = 0;

void watchTheProgram()
{
    qApp->installEventFilter(new Observer(g_start, qApp));
}
Q_COREAPP_STARTUP_FUNCTION(watchTheProgram)

} // namespace

int main(int argc, char **argv)
{
    g_start = processStart();
    // The number of seconds is this benchmark's; the program gets the rest.
    std::vector<char *> arguments(argv, argv + argc);
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        g_seconds = std::atoi(argv[1]);
        arguments.erase(arguments.begin() + 1);
    }
    static char emulated[] = "--emulated";
    arguments.insert(arguments.begin() + 1, emulated);
    arguments.push_back(nullptr);
    return AppEntry::run(int(arguments.size()) - 1, arguments.data());
}
