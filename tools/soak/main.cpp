// The soak program: the whole window on the emulated camera in real time for a number of
// minutes, with the camera unplugged and plugged in every few seconds and a user changing
// settings in between; resident memory, threads and open files go to a CSV file and the run ends
// with a summary and a non-zero exit on growth or any error.
//
//   soak [--minutes N | --seconds N] [--csv FILE] [--seed N] [--sample-seconds N] [--smoke]
//
// --smoke: a run too short to judge growth by; the figures are reported, errors still fail it.
#include "tools/soak/SoakRun.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

SoakRun *g_run = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (g_run)
        g_run->qtMessage(type, text);
}

bool parse(int argc, char **argv, SoakRun::Options &options)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--smoke")) {
            options.judgeGrowth = false;
            continue;
        }
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value)
            return false;
        if (!std::strcmp(argv[i], "--minutes"))
            options.seconds = std::atoi(value) * 60;
        else if (!std::strcmp(argv[i], "--seconds"))
            options.seconds = std::atoi(value);
        else if (!std::strcmp(argv[i], "--csv"))
            options.csvPath = QString::fromLocal8Bit(value);
        else if (!std::strcmp(argv[i], "--seed"))
            options.seed = uint32_t(std::strtoul(value, nullptr, 10));
        else if (!std::strcmp(argv[i], "--sample-seconds"))
            options.sampleSeconds = std::atoi(value);
        else
            return false;
        ++i;
    }
    return options.seconds > 0 && options.sampleSeconds > 0;
}

} // namespace

int main(int argc, char **argv)
{
    SoakRun::Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: %s [--minutes N | --seconds N] [--csv FILE] [--seed N] [--sample-seconds N] "
            "[--smoke]\n",
            argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SoakRun run(options);
    g_run = &run;
    qInstallMessageHandler(messageHandler);
    const int code = run.exec();
    qInstallMessageHandler(nullptr);
    g_run = nullptr;
    return code;
}
