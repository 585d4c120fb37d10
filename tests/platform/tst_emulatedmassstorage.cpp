// The emulated camera's side of the firmware update: the drive and its marker, the status it
// reports read by read, its checks of the copied image and of the digest, and the flashing.
#include "platform/emulated/EmulatedMassStorage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <fstream>

namespace {

using State = EmulatedExtensionUnit::State;
namespace fs = std::filesystem;

// Only the text's characters are copied, with no terminator; versionOf stops at the first zero or
// at the array's end.
State stateWithVersion(const char *version)
{
    State state;
    std::memcpy(state.fwVersion.data(), version, std::strlen(version));
    return state;
}

// strnlen bounds the scan by the array size, so a version filling the whole array still yields a
// string.
std::string versionOf(const State &state)
{
    const auto *text = reinterpret_cast<const char *>(state.fwVersion.data());
    return std::string(text, strnlen(text, state.fwVersion.size()));
}

// The payload is the switch byte followed by the size, least significant byte first; 40000 =
// 0x9C40 gives {1, 0x40, 0x9C, 0, 0}. Switching on must report ReenumerateMs as its delay.
void switchOn(EmulatedMassStorage &storage, State &state, uint32_t size)
{
    const uint8_t payload[5]
        = {1, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    QCOMPARE(storage.setStorageMode(payload, state), EmulatedMassStorage::ReenumerateMs);
}

uint8_t readStatus(EmulatedMassStorage &storage, State &state)
{
    // The 0xEE prefill is kept if readStatus writes no answer.
    uint8_t answer = 0xEE;
    storage.readStatus(answer, state);
    return answer;
}

// The image is size bytes of 0x33 with major, minor and build as little-endian 32-bit fields at
// offsets 40, 44 and 48; any field that doesn't fit is left out, so a 48-byte image carries only
// major and minor.
QByteArray imageWithVersion(int major, int minor, int build, int size = 40000)
{
    QByteArray image(size, '\x33');
    const int fields[3] = {major, minor, build};
    for (int i = 0; i < 3 && 40 + 4 * i + 4 <= size; ++i)
        for (int b = 0; b < 4; ++b)
            image[40 + 4 * i + b] = char((uint32_t(fields[i]) >> (8 * b)) & 0xFF);
    return image;
}

void putImage(const fs::path &root, const QByteArray &bytes)
{
    // Writes the image at ImageFileName under the drive root, replacing any earlier file.
    std::ofstream(root / EmulatedMassStorage::ImageFileName, std::ios::binary)
        .write(bytes.constData(), bytes.size());
}

std::vector<uint8_t> digestOf(const QByteArray &bytes)
{
    // The digest is the SHA-256 as 64 hex characters, zero-padded to the 112 bytes that selector 9
    // takes; for a null array it is the hash of empty input.
    const QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    std::vector<uint8_t> digest(112, 0);
    std::memcpy(digest.data(), hex.constData(), 64);
    return digest;
}

} // namespace

class tst_EmulatedMassStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void driveCarriesTheMarkerFromTheReference_data();
    void driveCarriesTheMarkerFromTheReference();
    void fullExchangeFlashesTheImagesVersion();
    void failuresReportTheirStatus_data();
    void failuresReportTheirStatus();
    void leavingRemovesTheDrive();
    void heldStatusHidesTheProgress();
    void destructionRemovesTheDrive();
};

void tst_EmulatedMassStorage::driveCarriesTheMarkerFromTheReference_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("marker");

    // The marker is expected from 0.67.0 upward and is absent for 0.66.20, for an empty version,
    // or when skipping is set.
    QTest::addRow("1.00.4") << "1.00.4" << false << true;
    QTest::addRow("1.2.0") << "1.2.0" << false << true;
    QTest::addRow("0.67.0") << "0.67.0" << false << true;
    QTest::addRow("0.66.20") << "0.66.20" << false << false;
    QTest::addRow("0.80.3 skipped by the test") << "0.80.3" << true << false;
    QTest::addRow("no version") << "" << false << false;
}

void tst_EmulatedMassStorage::driveCarriesTheMarkerFromTheReference()
{
    QFETCH(QString, version);
    QFETCH(bool, skip);
    QFETCH(bool, marker);

    EmulatedMassStorage storage;
    storage.setSkipMarker(skip);
    State state = stateWithVersion(version.toUtf8().constData());
    // A drive exists only after storage mode is switched on.
    QVERIFY(storage.driveRoot().empty());
    switchOn(storage, state, 1000);

    const fs::path root = storage.driveRoot();
    QVERIFY(fs::is_directory(root));
    // The root path ends in a separator, so its filename is empty.
    QCOMPARE(root.filename(), fs::path());
    QVERIFY2(fs::is_empty(root) != marker, "the marker is the drive's only file");
    if (marker) {
        std::ifstream file(root / EmulatedMassStorage::MarkerFileName);
        int value = 0;
        int last = 0;
        // Only the last whitespace-separated integer in the marker file is compared.
        while (file >> value)
            last = value;
        QCOMPARE(last, 7576);
    }
}

void tst_EmulatedMassStorage::fullExchangeFlashesTheImagesVersion()
{
    EmulatedMassStorage storage;
    State state = stateWithVersion("1.00.4");
    // The image carries version 1.0.5 while the camera reports 1.00.4, so a successful flash is
    // visible in the state.
    const QByteArray image = imageWithVersion(1, 0, 5);
    switchOn(storage, state, uint32_t(image.size()));
    const fs::path root = storage.driveRoot();

    // The status steps once per read and then holds: 0, then 1 until the transfer result is set;
    // 2, then 3 until the digest is set; then 4, 5, 6 and 7, where it holds.
    QCOMPARE(readStatus(storage, state), uint8_t(0));
    QCOMPARE(readStatus(storage, state), uint8_t(1));
    QCOMPARE(readStatus(storage, state), uint8_t(1));
    putImage(root, image);
    storage.setTransferResult(1, state);
    QCOMPARE(readStatus(storage, state), uint8_t(2));
    QCOMPARE(readStatus(storage, state), uint8_t(3));
    QCOMPARE(readStatus(storage, state), uint8_t(3));
    storage.setFwHash(digestOf(image).data(), state);
    for (uint8_t expected : {4, 5, 6, 7, 7})
        QCOMPARE(readStatus(storage, state), expected);

    storage.setFwUpdateStart(1, state);
    uint8_t answer = 0;
    // Starting the update makes the next read report RebootMs as its delay and 8 as the answer;
    // the version becomes 1.00.5, the drive is deleted, and the following read begins again at 0.
    QCOMPARE(storage.readStatus(answer, state), EmulatedMassStorage::RebootMs);
    QCOMPARE(answer, uint8_t(8));
    QCOMPARE(versionOf(state), std::string("1.00.5"));
    QVERIFY(storage.driveRoot().empty());
    QVERIFY(!fs::exists(root));
    QCOMPARE(readStatus(storage, state), uint8_t(0));
}

void tst_EmulatedMassStorage::failuresReportTheirStatus_data()
{
    QTest::addColumn<uint32_t>("announced");
    QTest::addColumn<QByteArray>("copied"); // null: nothing copied
    QTest::addColumn<bool>("rightDigest");
    QTest::addColumn<int>("status");

    const QByteArray image = imageWithVersion(1, 0, 5);
    // Each failure gets its own code: 9 when no image was copied, 10 when the copy is one byte
    // short of the announced size, 11 when the digest differs, 12 for a 51-byte image.
    QTest::addRow("no image") << 40000u << QByteArray() << true << 9;
    QTest::addRow("wrong size") << 40000u << image.left(image.size() - 1) << true << 10;
    QTest::addRow("digest mismatch") << 40000u << image << false << 11;
    QTest::addRow("no version to flash") << 51u << QByteArray(51, 'x') << true << 12;
}

void tst_EmulatedMassStorage::failuresReportTheirStatus()
{
    QFETCH(uint32_t, announced);
    QFETCH(QByteArray, copied);
    QFETCH(bool, rightDigest);
    QFETCH(int, status);

    EmulatedMassStorage storage;
    State state = stateWithVersion("1.00.4");
    switchOn(storage, state, announced);
    // The reads follow the exchange in fullExchangeFlashesTheImagesVersion, so the update is
    // started from the same status.
    readStatus(storage, state);
    if (!copied.isNull())
        putImage(storage.driveRoot(), copied);
    storage.setTransferResult(1, state);
    readStatus(storage, state);
    readStatus(storage, state);
    std::vector<uint8_t> digest = digestOf(copied);
    // Flipping the low bit of the first hex character is enough to make the digest differ.
    if (!rightDigest)
        digest[0] ^= 1;
    storage.setFwHash(digest.data(), state);
    for (int i = 0; i < 4; ++i)
        readStatus(storage, state);
    storage.setFwUpdateStart(1, state);

    // A failure holds its code across reads, leaves the version unchanged and keeps the drive.
    QCOMPARE(int(readStatus(storage, state)), status);
    QCOMPARE(int(readStatus(storage, state)), status);
    QCOMPARE(versionOf(state), std::string("1.00.4"));
    QVERIFY(!storage.driveRoot().empty());
}

void tst_EmulatedMassStorage::leavingRemovesTheDrive()
{
    EmulatedMassStorage storage;
    State state = stateWithVersion("1.00.4");
    switchOn(storage, state, 1000);
    readStatus(storage, state);
    const fs::path root = storage.driveRoot();

    const uint8_t leave[5] = {0, 0, 0, 0, 0};
    // Leaving storage mode reports no delay, deletes the drive, and the status stays at 0 on later
    // reads.
    QCOMPARE(storage.setStorageMode(leave, state), 0u);
    QVERIFY(storage.driveRoot().empty());
    QVERIFY(!fs::exists(root));
    QCOMPARE(readStatus(storage, state), uint8_t(0));
    QCOMPARE(readStatus(storage, state), uint8_t(0));

    switchOn(storage, state, 1000);
    // Switching on again makes a drive at a different path from the one just removed.
    QVERIFY2(storage.driveRoot() != root, "every switch makes a fresh drive");
}

void tst_EmulatedMassStorage::heldStatusHidesTheProgress()
{
    EmulatedMassStorage storage;
    State state = stateWithVersion("1.00.4");
    switchOn(storage, state, 1000);
    // A held status is returned on every read and the sequence doesn't advance; after the release
    // the sequence starts again at 0.
    storage.holdStatus(9);
    QCOMPARE(readStatus(storage, state), uint8_t(9));
    QCOMPARE(readStatus(storage, state), uint8_t(9));
    storage.releaseStatus();
    QCOMPARE(readStatus(storage, state), uint8_t(0));
    QCOMPARE(readStatus(storage, state), uint8_t(1));
}

void tst_EmulatedMassStorage::destructionRemovesTheDrive()
{
    fs::path root;
    {
        // Destroying the storage while it is switched on deletes the drive directory.
        EmulatedMassStorage storage;
        State state = stateWithVersion("1.00.4");
        switchOn(storage, state, 1000);
        root = storage.driveRoot();
        QVERIFY(fs::exists(root));
    }
    QVERIFY(!fs::exists(root));
}

QTEST_GUILESS_MAIN(tst_EmulatedMassStorage)
#include "tst_emulatedmassstorage.moc"
