// Scales the program's logo to the sizes of the desktop's icon theme:
//   themeicons <logo.png> <theme folder> <icon name> <size>...
// writes <theme folder>/<size>x<size>/apps/<icon name>.png for each size. Runs at build time.
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: themeicons <logo.png> <theme folder> <icon name> <size>...\n");
        return 2;
    }
    const QImage logo(QString::fromLocal8Bit(argv[1]));
    if (logo.isNull()) {
        std::fprintf(stderr, "themeicons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir theme(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "themeicons: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path
            = theme.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QImage icon = logo.size() == QSize(size, size)
            ? logo
            : logo.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!theme.mkpath(folder) || !icon.save(path, "PNG")) {
            std::fprintf(stderr, "themeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
