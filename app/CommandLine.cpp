// Parsing and texts of the program's options.
#include "app/CommandLine.h"

#include "app/AppConfig.h"

#include <QCommandLineParser>

namespace {

const QString helpName = QStringLiteral("help");
const QString versionName = QStringLiteral("version");
const QString emulatedName = QStringLiteral("emulated");

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    // Qt's options are not known yet; what matters here is only whether ours are present.
    parser.parse(arguments);
    m_help = parser.isSet(helpName);
    m_version = parser.isSet(versionName);
    if (parser.isSet(emulatedName))
        m_camera = Camera::Emulated;
}

QString CommandLine::helpText()
{
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}

QString CommandLine::versionText()
{
    return QStringLiteral("KORA-ZT51MV Setting Software %1").arg(QLatin1String(AP_VERSION));
}

QString CommandLine::leftoverError(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("Unexpected argument '%1'.")
            .arg(parser.positionalArguments().first());
    return {};
}

QStringList CommandLine::fromArgv(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void CommandLine::describe(QCommandLineParser &parser)
{
    // Qt's own options start with one dash and are long (-platform, -reverse): read as letters,
    // they would spell -h or -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Qt does not wrap the description: its lines are kept within a terminal's 80 columns.
    parser.setApplicationDescription(
        QStringLiteral("Settings utility for the KORA-ZT51MV USB camera: live preview, image and\n"
                       "framing settings, versions, reset and firmware update.\n"
                       "\n"
                       "It drives the camera plugged into this computer: its video node\n"
                       "(/dev/video*), its extension unit through the uvcvideo driver, and during\n"
                       "a firmware update its drive, mounted through udisks2 when the desktop\n"
                       "does not mount it."));
    parser.addOption(QCommandLineOption(
        {QStringLiteral("h"), helpName, QStringLiteral("?")}, QStringLiteral("Shows this help.")));
    parser.addOption(QCommandLineOption({QStringLiteral("v"), versionName},
        QStringLiteral("Shows the program's name and version.")));
    parser.addOption(QCommandLineOption(emulatedName,
        QStringLiteral("Drives the built-in emulated camera instead: no camera needed.")));
}
