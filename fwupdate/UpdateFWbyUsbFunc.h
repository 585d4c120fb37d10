// Firmware update through the camera's mass-storage mode: judging an image against the camera's
// firmware, the marker-file handshake, the image digest.
#pragma once

#include <QObject>

#include <filesystem>
#include <string>

class UpdateFWbyUsbFunc : public QObject
{
    Q_OBJECT

public:
    // Size of the digest text buffer that setFwHash sends: 64 hex characters, then zeros.
    static constexpr size_t DigestBufferSize = 112;

    explicit UpdateFWbyUsbFunc(QObject *parent = nullptr);

    // GUI thread. True when the image at imagePath should be installed on a camera running
    // currentVersion: always with force, otherwise only when the image is strictly newer. An
    // image without its version fields, or (without force) a version text that does not parse,
    // answers false. Records currentVersion for the update that may follow.
    bool checkNeedFwUpdate(
        const std::filesystem::path &imagePath, const std::string &currentVersion, bool force);

    // Any thread. True when the camera's version is at or above the reference version, field by
    // field, so that its drive is expected to carry the marker file.
    bool checkFwVerWithMagicFlow(const std::string &currentVersion);

    // Any thread. True when the last integer in the marker file is the magic value.
    bool checkMagicNumber(const std::filesystem::path &markerPath);

    // Any thread. The image's SHA-256 digest as lowercase hex text in a zero-filled buffer.
    // False, with the buffer all zeros, when the image cannot be read.
    static bool imageDigest(
        const std::filesystem::path &imagePath, char (&digestText)[DigestBufferSize]);

    const std::string &recordedVersion() const { return currentVersion; }

private:
    std::string currentVersion;
};
