// The program's options: --help, --version and --emulated. Read before the application object
// exists, so that --help and --version work without a display; checked again once the
// application object has taken Qt's own options (-platform, -style ...) out of the arguments.
#pragma once

#include <QStringList>

class QCommandLineParser;

class CommandLine
{
public:
    // Which camera the command line asks for.
    enum class Camera { Default, Emulated };

    // arguments: the program's name, then its arguments. Options this program does not know
    // are let through here: they may be Qt's.
    explicit CommandLine(const QStringList &arguments);

    bool helpRequested() const { return m_help; }
    bool versionRequested() const { return m_version; }
    Camera camera() const { return m_camera; }

    // What --help prints. Needs an application object of any kind, for the program's name.
    static QString helpText();
    // What --version prints: the program's name and version.
    static QString versionText();

    // The arguments the application object has left, checked strictly: one line naming what
    // the program does not take, or empty when all is well.
    static QString leftoverError(const QStringList &arguments);

    static QStringList fromArgv(int argc, char **argv);

private:
    static void describe(QCommandLineParser &parser);

    bool m_help = false;
    bool m_version = false;
    Camera m_camera = Camera::Default;
};
