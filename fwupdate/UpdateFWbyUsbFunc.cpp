// Firmware image checks: version comparison, marker handshake, digest.
#include "fwupdate/UpdateFWbyUsbFunc.h"

#include "app/Log.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int MagicNumber = 7576;
constexpr std::streamoff VersionFieldsOffset = 40;

// Takes the next field off the front of a version text: the text up to the first "." (or all
// of it) read like std::stoi. Throws std::invalid_argument or std::out_of_range as stoi does.
int takeVersionField(std::string &text)
{
    const size_t dot = text.find('.');
    const std::string field = text.substr(0, dot);
    text.erase(0, dot == std::string::npos ? std::string::npos : dot + 1);
    return std::stoi(field);
}

struct Version
{
    int major = 0;
    int minor = 0;
    int build = 0;
};

// Parses text and logs each field with its label as it is read. False, logged, when a field does
// not parse.
bool parseVersion(const std::string &text, const char *const (&labels)[3], Version &version)
{
    std::string rest = text;
    int *fields[3] = {&version.major, &version.minor, &version.build};
    try {
        for (int i = 0; i < 3; ++i) {
            *fields[i] = takeVersionField(rest);
            Log::stream() << labels[i] << *fields[i] << "\n";
        }
    } catch (const std::exception &error) {
        Log::printf("version text \"%s\" does not parse: %s\n", text.c_str(), error.what());
        return false;
    }
    return true;
}

bool readInt32(std::ifstream &file, int32_t &value)
{
    unsigned char bytes[4];
    if (!file.read(reinterpret_cast<char *>(bytes), sizeof bytes))
        return false;
    Log::printf("0x%02x 0x%02x 0x%02x 0x%02x \n", bytes[0], bytes[1], bytes[2], bytes[3]);
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8
        | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

} // namespace

UpdateFWbyUsbFunc::UpdateFWbyUsbFunc(QObject *parent)
    : QObject(parent)
{
}

bool UpdateFWbyUsbFunc::checkNeedFwUpdate(
    const std::filesystem::path &imagePath, const std::string &currentVersion, bool force)
{
    Log::printf("checkNeedFwUpdate: %s, current:%s \n", imagePath.c_str(), currentVersion.c_str());
    this->currentVersion = currentVersion;

    std::ifstream image(imagePath, std::ios::binary);
    image.seekg(VersionFieldsOffset);
    int32_t fields[3];
    for (int32_t &field : fields) {
        if (!readInt32(image, field)) {
            Log::printf("checkNeedFwUpdate: no version in the image, no update\n");
            return false;
        }
    }
    const Version imageVersion {fields[0], fields[1], fields[2]};
    Log::stream() << "major " << imageVersion.major << "\n";
    Log::stream() << "minor " << imageVersion.minor << "\n";
    Log::stream() << "build " << imageVersion.build << "\n";

    Version camera;
    if (!parseVersion(currentVersion, {"cMajor ", "cMinor ", "cBuild "}, camera)) {
        // Without a camera version only force can decide.
        return force;
    }
    if (force)
        return true;
    if (imageVersion.major != camera.major)
        return imageVersion.major > camera.major;
    if (imageVersion.minor != camera.minor)
        return imageVersion.minor > camera.minor;
    return imageVersion.build > camera.build;
}

bool UpdateFWbyUsbFunc::checkFwVerWithMagicFlow(const std::string &currentVersion)
{
    Log::stream() << "checkFwVerWithMagicFlow currentVer " << currentVersion << "\n";
    Version camera;
    Version reference;
    bool result = false;
    if (parseVersion(currentVersion, {"major ", "minor  ", "build  "}, camera)) {
        parseVersion(camera.major <= 0 ? "0.67.0" : "1.00.0",
            {"checkVer Major ", "checkVer Minor ", "checkVer Build "}, reference);
        result = camera.major >= reference.major && camera.minor >= reference.minor
            && camera.build >= reference.build;
    }
    Log::stream() << "checkFwVerWithMagicFlow :" << (result ? 1 : 0) << "\n";
    return result;
}

bool UpdateFWbyUsbFunc::checkMagicNumber(const std::filesystem::path &markerPath)
{
    Log::printf("checkMagicNumber:%s \n", markerPath.c_str());
    std::ifstream marker(markerPath);
    bool anyRead = false;
    int last = 0;
    int value = 0;
    while (marker >> value) {
        Log::stream() << "magicNum " << value << "\n";
        last = value;
        anyRead = true;
    }
    const bool result = anyRead && last == MagicNumber;
    Log::printf("checkMagicNumber result:%d \n", result ? 1 : 0);
    return result;
}

bool UpdateFWbyUsbFunc::imageDigest(
    const std::filesystem::path &imagePath, char (&digestText)[DigestBufferSize])
{
    std::fill(std::begin(digestText), std::end(digestText), '\0');
    std::ifstream image(imagePath, std::ios::binary);
    if (!image) {
        Log::printf("SHA256: cannot open %s\n", imagePath.c_str());
        return false;
    }

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr))
        return false;
    std::vector<char> chunk(32768);
    for (;;) {
        image.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = image.gcount();
        if (got <= 0)
            break;
        EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(got));
    }
    if (image.bad()) {
        Log::printf("SHA256: cannot read %s\n", imagePath.c_str());
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(context.get(), digest, &length) || length != 32)
        return false;
    for (unsigned int i = 0; i < length; ++i)
        std::snprintf(digestText + 2 * i, 3, "%02x", digest[i]);
    Log::printf("SHA256:%s \n", digestText);
    return true;
}
