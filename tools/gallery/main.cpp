// The UI gallery: renders every control and dialog offscreen at 96, 144 and 168 DPI.
//   gallery <folder>             every scale, into <folder>/96dpi, <folder>/144dpi, ...
//   gallery --dpi <n> <folder>   one scale, in this process
#include "app/Log.h"
#include "platform/DisplayInfo.h"
#include "platform/Platform.h"
#include "platform/emulated/EmulatedDisplayInfo.h"
#include "tools/gallery/Exhibits.h"
#include "tools/gallery/Gallery.h"
#include "ui/style/ApplicationFont.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>
#include <cstring>

namespace {

int renderAt(int argc, char **argv, unsigned dpi, const QString &folder)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The dialogs' diagnostic lines are of no interest here.
    Log::setSink([](const std::string &) {});
    EmulatedDisplayInfo display(dpi);
    Platform::setDisplayInfo(&display);
    ApplicationFont::choose(QStringLiteral("en_US"));

    Gallery gallery;
    addControlExhibits(gallery);
    addDialogExhibits(gallery);
    addSettingTabExhibits(gallery);
    addModeAndInfoTabExhibits(gallery);
    addMainWindowExhibits(gallery);
    const bool written = gallery.renderAll(folder);
    Platform::setDisplayInfo(nullptr);
    return written ? 0 : 1;
}

// Fonts follow the screen's logical DPI, which a process fixes at start; so each scale gets a
// process of its own with that DPI.
int renderEveryScale(int argc, char **argv, const QString &folder)
{
    QCoreApplication application(argc, argv);
    int failures = 0;
    for (int dpi : {96, 144, 168}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString target = QDir(folder).filePath(QStringLiteral("%1dpi").arg(dpi));
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--dpi"), QString::number(dpi), target});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            std::fprintf(stderr, "gallery: rendering at %d DPI failed\n", dpi);
            ++failures;
        } else {
            std::printf("gallery: %s\n", qPrintable(target));
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--dpi") == 0)
        return renderAt(
            argc, argv, static_cast<unsigned>(std::atoi(argv[2])), QString::fromLocal8Bit(argv[3]));
    if (argc == 2)
        return renderEveryScale(argc, argv, QString::fromLocal8Bit(argv[1]));
    std::fprintf(stderr, "usage: gallery <folder>\n       gallery --dpi <n> <folder>\n");
    return 2;
}
