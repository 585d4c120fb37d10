// Firmware image checks: which image is newer, which camera uses the marker handshake, the marker
// file, the digest and the copy onto the drive.
#include "fwupdate/UpdateFWbyUsbFunc.h"
#include "fwupdate/copyFileIntoFolder.h"
#include "tests/common/LogCapture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows that its
// namesake reads through QFETCH, and that test then runs once per row.
class tst_FirmwareChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void needUpdate_data();
    void needUpdate();
    void needUpdateLogsTheFields();
    void imageWithoutVersion_data();
    void imageWithoutVersion();
    void markerHandshake_data();
    void markerHandshake();
    void magicNumber_data();
    void magicNumber();
    void digest_data();
    void digest();
    void digestOfMissingImage();
    void copyReplacesImage();
    void copyFailureRaises();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    static QByteArray imageWithVersion(int32_t major, int32_t minor, int32_t build);

    // Lives as long as the test object, so every file written by any test lands in the same
    // folder, and a row that reuses a name overwrites the earlier file.
    QTemporaryDir m_dir;
};

// Returns the path even when the file cannot be opened, so a failed write shows up later as a
// missing or stale file rather than here.
QString tst_FirmwareChecks::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Truncate keeps a shorter write from leaving behind the tail of an earlier, longer file of
    // the same name.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// Builds a 4096-byte image filled with 0x5A. Its three version fields are 32-bit little-endian
// words at offsets 40, 44 and 48; the last one ends at byte 51, so the file needs 52 bytes to hold
// them all.
QByteArray tst_FirmwareChecks::imageWithVersion(int32_t major, int32_t minor, int32_t build)
{
    QByteArray image(4096, '\x5A');
    const int32_t fields[3] = {major, minor, build};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            image[40 + 4 * i + b] = char((uint32_t(fields[i]) >> (8 * b)) & 0xFF);
    return image;
}

void tst_FirmwareChecks::needUpdate_data()
{
    QTest::addColumn<QString>("cameraVersion");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("expected");

    // The image is 1.00.5 in every row.
    QTest::addRow("older camera build") << "1.00.4" << false << true;
    QTest::addRow("same version") << "1.00.5" << false << false;
    QTest::addRow("newer camera minor") << "1.01.0" << false << false;
    // The major field decides first: the camera's major 0 is below the image's 1, so the update is
    // wanted even though its minor and build are larger.
    QTest::addRow("older camera minor, higher build") << "0.99.99" << false << true;
    QTest::addRow("newer camera major") << "2.0.0" << false << false;
    // With force the answer is true whatever the comparison says, as long as the image carries a
    // version.
    QTest::addRow("force over newer camera") << "1.01.0" << true << true;
    QTest::addRow("force over same") << "1.00.5" << true << true;
    QTest::addRow("blanks and signs like stoi") << " 1.+00. 4" << false << true;
    // A camera version that cannot be parsed gives no update unless force is set, as the next row
    // shows.
    QTest::addRow("unparseable camera version") << "abc" << false << false;
    QTest::addRow("unparseable with force") << "abc" << true << true;
    QTest::addRow("missing build field") << "1.00" << false << false;
    // 99999999999 lies beyond the 32-bit int range, so this field cannot be read and the row
    // expects no update.
    QTest::addRow("field out of range") << "1.99999999999.0" << false << false;
}

void tst_FirmwareChecks::needUpdate()
{
    QFETCH(QString, cameraVersion);
    QFETCH(bool, force);
    QFETCH(bool, expected);

    const QString image = writeFile(QStringLiteral("new.bin"), imageWithVersion(1, 0, 5));
    UpdateFWbyUsbFunc updater;
    QCOMPARE(updater.checkNeedFwUpdate(image.toStdString(), cameraVersion.toStdString(), force),
        expected);
    // The camera version is recorded exactly as given, including blanks, signs and text that
    // cannot be parsed.
    QCOMPARE(QString::fromStdString(updater.recordedVersion()), cameraVersion);
}

void tst_FirmwareChecks::needUpdateLogsTheFields()
{
    // Build 0x0102 is 258, so one value shows both the byte order and the decimal print in the
    // log.
    const QString image = writeFile(QStringLiteral("log.bin"), imageWithVersion(1, 0, 0x0102));
    UpdateFWbyUsbFunc updater;
    LogCapture log;
    QVERIFY(updater.checkNeedFwUpdate(image.toStdString(), "1.00.4", false));
    // The log holds the path and the camera version, then the twelve bytes at offsets 40 to 51 in
    // rows of four, then the image's parsed fields and the camera's.
    const std::string expected = "checkNeedFwUpdate: " + image.toStdString()
        + ", current:1.00.4 \n"
          "0x01 0x00 0x00 0x00 \n"
          "0x00 0x00 0x00 0x00 \n"
          "0x02 0x01 0x00 0x00 \n"
          "major 1\nminor 0\nbuild 258\n"
          "cMajor 1\ncMinor 0\ncBuild 4\n";
    QCOMPARE(log.text(), expected);
}

void tst_FirmwareChecks::imageWithoutVersion_data()
{
    QTest::addColumn<int>("size"); // -1: no file
    QTest::addRow("missing") << -1;
    QTest::addRow("empty") << 0;
    // 51 bytes reach only to offset 50, one byte short of the last version byte at offset 51.
    QTest::addRow("51 bytes") << 51;
}

void tst_FirmwareChecks::imageWithoutVersion()
{
    QFETCH(int, size);
    const QString path = size < 0 ? m_dir.filePath(QStringLiteral("absent.bin"))
                                  : writeFile(QStringLiteral("short.bin"), QByteArray(size, 1));
    UpdateFWbyUsbFunc updater;
    LogCapture log;
    // force is true here, yet the answer is false: an image without a version never calls for an
    // update.
    QVERIFY(!updater.checkNeedFwUpdate(path.toStdString(), "0.00.0", true));
    QVERIFY(log.contains("no version in the image"));
}

void tst_FirmwareChecks::markerHandshake_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("expected");

    // The version is compared field by field against 0.67.0, and an equal version counts as
    // reaching it.
    QTest::addRow("0.67.0 reference itself") << "0.67.0" << true;
    QTest::addRow("0.80.3") << "0.80.3" << true;
    QTest::addRow("0.70.0") << "0.70.0" << true;
    // Minor 66 is below 67, so the build of 20 is never looked at.
    QTest::addRow("0.66.20") << "0.66.20" << false;
    QTest::addRow("0.66.9") << "0.66.9" << false;
    QTest::addRow("1.0.0") << "1.0.0" << true;
    // Major 1 above 0 settles the comparison before minor 2, which is below 67, is reached.
    QTest::addRow("1.2.0 field by field") << "1.2.0" << true;
    QTest::addRow("negative major uses 0.67.0") << "-1.80.0" << false;
    QTest::addRow("unparseable") << "v1" << false;
}

void tst_FirmwareChecks::markerHandshake()
{
    QFETCH(QString, version);
    QFETCH(bool, expected);

    UpdateFWbyUsbFunc updater;
    LogCapture log;
    QCOMPARE(updater.checkFwVerWithMagicFlow(version.toStdString()), expected);
    QVERIFY(log.contains("checkFwVerWithMagicFlow currentVer " + version.toStdString() + "\n"));
    QVERIFY(log.contains(std::string("checkFwVerWithMagicFlow :") + (expected ? "1" : "0")));
}

void tst_FirmwareChecks::magicNumber_data()
{
    QTest::addColumn<QByteArray>("marker"); // null: no file
    QTest::addColumn<bool>("expected");

    // The marker passes when the last integer read from the file is 7576.
    QTest::addRow("7576 and a line end") << QByteArray("7576\n") << true;
    QTest::addRow("last integer counts") << QByteArray("7576 1") << false;
    QTest::addRow("several, last magic") << QByteArray("1 2\n3 7576") << true;
    QTest::addRow("letters only") << QByteArray("magic") << false;
    // Reading stops at the first token that is not an integer, so the 1 after x is never read and
    // 7576 stays the last one.
    QTest::addRow("stops at letters") << QByteArray("7576 x 1") << true;
    QTest::addRow("empty") << QByteArray("") << false;
    // A null QByteArray, unlike the empty one in the row above, means no file is written at all.
    QTest::addRow("missing") << QByteArray() << false;
}

void tst_FirmwareChecks::magicNumber()
{
    QFETCH(QByteArray, marker);
    QFETCH(bool, expected);

    // The missing row points into a subfolder that does not exist, so no file can be found there.
    const QString path = marker.isNull() ? m_dir.filePath(QStringLiteral("none/fw_up_disk"))
                                         : writeFile(QStringLiteral("fw_up_disk"), marker);
    UpdateFWbyUsbFunc updater;
    LogCapture log;
    QCOMPARE(updater.checkMagicNumber(path.toStdString()), expected);
    QVERIFY(log.contains("checkMagicNumber:" + path.toStdString() + " \n"));
    QVERIFY(log.contains(std::string("checkMagicNumber result:") + (expected ? "1" : "0")));
}

void tst_FirmwareChecks::digest_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("one chunk") << QByteArray(1000, 'a');
    // 32768 * 3 + 17 = 98321 bytes: three full 32768-byte chunks followed by a 17-byte remainder.
    QByteArray large(32768 * 3 + 17, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 255);
    QTest::addRow("several chunks") << large;
}

void tst_FirmwareChecks::digest()
{
    QFETCH(QByteArray, content);
    const QString path = writeFile(QStringLiteral("digest.bin"), content);

    char text[UpdateFWbyUsbFunc::DigestBufferSize];
    // Filling the buffer with X lets the test see that every byte past the 64 hex characters is
    // set to zero.
    std::memset(text, 'X', sizeof text);
    LogCapture log;
    QVERIFY(UpdateFWbyUsbFunc::imageDigest(path.toStdString(), text));

    const QByteArray expected
        = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    // A SHA-256 digest is 32 bytes, which is 64 hex characters.
    QCOMPARE(QByteArray(text, 64), expected);
    for (size_t i = 64; i < sizeof text; ++i)
        QCOMPARE(text[i], '\0');
    QCOMPARE(log.text(), "SHA256:" + expected.toStdString() + " \n");
}

void tst_FirmwareChecks::digestOfMissingImage()
{
    char text[UpdateFWbyUsbFunc::DigestBufferSize];
    std::memset(text, 'X', sizeof text);
    QVERIFY(!UpdateFWbyUsbFunc::imageDigest(m_dir.filePath("gone.bin").toStdString(), text));
    // On failure the whole buffer is zeroed, so no stale text can be read as a digest.
    for (char c : text)
        QCOMPARE(c, '\0');
}

void tst_FirmwareChecks::copyReplacesImage()
{
    const QString source = writeFile(QStringLiteral("image.bin"), QByteArray("new image"));
    QDir(m_dir.path()).mkdir(QStringLiteral("drive"));
    const QString destination
        = writeFile(QStringLiteral("drive/FW31742C.bin"), "old image, longer");

    LogCapture log;
    copyFileIntoFolder(source.toStdString(), destination.toStdString());
    QFile copied(destination);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("new image"));
    QVERIFY(log.contains("file exist for:" + destination.toStdString() + ", delete now.\n"));
}

void tst_FirmwareChecks::copyFailureRaises()
{
    const std::string source = m_dir.filePath(QStringLiteral("missing.bin")).toStdString();
    const std::string destination = m_dir.filePath(QStringLiteral("out.bin")).toStdString();
    // A missing source makes copyFileIntoFolder raise std::filesystem::filesystem_error.
    QVERIFY_EXCEPTION_THROWN(
        copyFileIntoFolder(source, destination), std::filesystem::filesystem_error);
}

QTEST_GUILESS_MAIN(tst_FirmwareChecks)
#include "tst_firmwarechecks.moc"
