// The built program on a real X server: Xvfb, with Qt's xcb platform, on the emulated camera.
// Started in debug mode, so that its log says when it has connected; the Info tab's button is
// then clicked with xdotool as a user would, and a grab of the screen shows a picture in the
// preview area. Every wait is bounded and polls for its condition, so a loaded machine only makes
// it slower.
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Real-time bound of every wait; generous for the sanitizer builds on a busy machine.
constexpr int BoundMs = 120000;
constexpr int PollMs = 100;

// A child process that is ended, however the test ends.
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    QProcess process;
    QByteArray output;
    QByteArray errors;

    // Reads what the process has written so far.
    void collect()
    {
        output += process.readAllStandardOutput();
        errors += process.readAllStandardError();
    }
    // Waits until the process has written line; false, with the end of both outputs shown
    // beside the test's (a failure's message would cut them), when it ended or the bound ran out.
    bool waitForLine(const QByteArray &line);
};

// Polls until condition holds or the bound runs out.
bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(BoundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(PollMs);
    }
    return true;
}

bool Child::waitForLine(const QByteArray &line)
{
    waitUntil([&] {
        collect();
        return output.contains(line) || process.state() == QProcess::NotRunning;
    });
    collect();
    if (output.contains(line))
        return true;
    qWarning().noquote() << "standard output:\n"
                         << output.right(2000) << "\nstandard error:\n"
                         << errors.right(6000);
    return false;
}

// Runs a short command to its end; false when it failed. Its standard output goes to output.
bool run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool ran = process.waitForFinished(BoundMs)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = process.readAllStandardOutput();
    return ran;
}

// How many different colours a grid of points over area shows.
int coloursIn(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += inside.height() / 40 + 1) {
        for (int x = inside.left(); x <= inside.right(); x += inside.width() / 40 + 1)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

} // namespace

class tst_XvfbSmoke : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programConnectsAndShowsItsPicture();
};

void tst_XvfbSmoke::programConnectsAndShowsItsPicture()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xvfb.isEmpty() && !xdotool.isEmpty(),
        "Xvfb and xdotool are needed; scripts/setup.sh installs them");

    // The program reads APSet.ini beside itself: a copy in a folder of its own runs in debug mode.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("KoraSetting"));
    QVERIFY(QFile::copy(QStringLiteral(PROGRAM), program));
    QFile ini(folder.filePath(QStringLiteral("APSet.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\ndebug=1\n");
    ini.close();

    // Xvfb picks a free display itself and writes its number.
    Child server;
    server.process.start(xvfb,
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1600x900x24"), QStringLiteral("-dpi"),
            QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(waitUntil([&] {
        server.collect();
        return server.output.contains('\n') || server.process.state() == QProcess::NotRunning;
    }));
    const QString display = QLatin1Char(':') + QString::fromLatin1(server.output.trimmed());
    QVERIFY2(QRegularExpression(QStringLiteral("^:\\d+$")).match(display).hasMatch(),
        server.output.constData());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    // The window draws with the raster engine; without GLX Qt loads no OpenGL driver, whose
    // uninstrumented locks ThreadSanitizer cannot follow.
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));

    Child window;
    window.process.setProcessEnvironment(environment);
    window.process.setProcessChannelMode(QProcess::SeparateChannels);
    window.process.start(program, {QStringLiteral("--emulated")});
    QVERIFY2(window.waitForLine("enableWindow \n"),
        "the program did not connect to the emulated camera");

    QByteArray found;
    QVERIFY(run(xdotool,
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QStringLiteral("KORA-ZT51MV Setting Software")},
        environment, &found));
    const QString windowId = QString::fromLatin1(found.split('\n').value(0));
    QVERIFY2(!windowId.isEmpty(), "the program's window was not found");
    QByteArray geometry;
    QVERIFY(run(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId},
        environment, &geometry));
    int values[4] = {-1, -1, -1, -1};
    const char *keys[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (const QByteArray &line : geometry.split('\n')) {
        for (int i = 0; i < 4; ++i) {
            if (line.startsWith(keys[i]))
                values[i] = line.mid(int(qstrlen(keys[i]))).toInt();
        }
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    QVERIFY2(frame.width() >= 1280 && frame.height() >= 650, geometry.constData());

    // In debug mode the side column holds the panel toggle and three tab buttons, each 60 high:
    // the Info button is the fourth.
    QVERIFY(run(xdotool,
        {QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QStringLiteral("30"),
            QStringLiteral("210"), QStringLiteral("click"), QStringLiteral("1")},
        environment));
    QVERIFY2(window.waitForLine("tabSelected 4, 1\n"), "the click did not choose the Info tab");

    // The preview area, right of the side column and the tabs, shows the camera's picture.
    const QRect preview(
        frame.x() + 60 + 2 + 310 + 2, frame.y(), frame.width() - 374, frame.height());
    const QString shot = folder.filePath(QStringLiteral("screen.png"));
    int colours = 0;
    QVERIFY2(waitUntil([&] {
        if (!run(QStringLiteral(SCREENGRAB), {shot}, environment))
            return false;
        colours = coloursIn(QImage(shot), preview);
        return colours >= 16;
    }),
        qPrintable(QStringLiteral("%1 colours in the preview area").arg(colours)));

    window.collect();
    QVERIFY(window.process.state() == QProcess::Running);
    QVERIFY(!window.output.contains("DeviceLost"));
}

QTEST_GUILESS_MAIN(tst_XvfbSmoke)
#include "tst_xvfbsmoke.moc"
