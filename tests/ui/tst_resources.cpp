// Every compiled-in image at its path and size, the compressed cancel image and the collection
// file compiled in with its images.
#include <QImage>
#include <QResource>
#include <QtTest>

// Only compiled-in resources are loaded and no window is created, so this suite has no cleanup
// check.
class tst_Resources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void image_data();
    void image();
    void cancelImageStoredCompressed();
    void iconCollectionFileCompiledIn();
};

void tst_Resources::image_data()
{
    // Each row is named by its resource path and gives the pixel size the image must decode to.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow(":/appicon/ic_logo.png") << ":/appicon/ic_logo.png" << QSize(256, 256);
    QTest::newRow(":/appicon/icon_hint.png") << ":/appicon/icon_hint.png" << QSize(60, 60);
    QTest::newRow(":/appicon/icon_cancel.png") << ":/appicon/icon_cancel.png" << QSize(80, 80);
    // The close images share 72 x 72 and the title-bar images 12 x 12, so their paths are built
    // from the names.
    for (const char *name : {"ic_close", "ic_close_hover"}) {
        const QString path = QStringLiteral(":/appicon/%1.png").arg(QLatin1String(name));
        QTest::newRow(qPrintable(path)) << path << QSize(72, 72);
    }
    for (const char *name : {"ic_title_close", "ic_title_enlarge", "ic_title_shrink"}) {
        const QString path = QStringLiteral(":/appicon/%1.png").arg(QLatin1String(name));
        QTest::newRow(qPrintable(path)) << path << QSize(12, 12);
    }
    // eptz_bg.png is 265 x 151, the pad size the ePTZ tests use.
    QTest::newRow(":/icons/arrow.png") << ":/icons/arrow.png" << QSize(90, 93);
    QTest::newRow(":/icons/eptz_bg.png") << ":/icons/eptz_bg.png" << QSize(265, 151);
    for (const char *name : {"tab_icon_setting", "tab_icon_setting_h", "tab_icon_mode",
             "tab_icon_mode_h", "tab_icon_info", "tab_icon_info_h", "arrow_back", "arrow_right"}) {
        const QString path = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
        QTest::newRow(qPrintable(path)) << path << QSize(60, 60);
    }
}

void tst_Resources::image()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    // QImage is null when the path does not exist or does not decode, and the failure message
    // names the path.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

void tst_Resources::cancelImageStoredCompressed()
{
    const QResource cancel(QStringLiteral(":/appicon/icon_cancel.png"));
    // QResource reports how the data is stored in the binary; this image must be kept
    // zlib-compressed rather than stored raw.
    QVERIFY(cancel.isValid());
    QCOMPARE(cancel.compressionAlgorithm(), QResource::ZlibCompression);
}

void tst_Resources::iconCollectionFileCompiledIn()
{
    // The .qrc collection file is itself a resource; its text must declare the /icons prefix and
    // list tab_icon_setting.png, which is loaded above as :/icons/tab_icon_setting.png.
    QFile collection(QStringLiteral(":/mainwindow/Resources/tabIcon.qrc"));
    QVERIFY(collection.open(QIODevice::ReadOnly));
    const QByteArray text = collection.readAll();
    QVERIFY(text.contains("prefix=\"/icons\""));
    QVERIFY(text.contains("<file>tab_icon_setting.png</file>"));
}

QTEST_MAIN(tst_Resources)
#include "tst_resources.moc"
