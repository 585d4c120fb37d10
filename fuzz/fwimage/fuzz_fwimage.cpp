// A firmware image of any content with any camera version text: whether to install it, whether
// the camera uses the marker handshake, and the image's digest.
//
// Input: one byte n, then n bytes of the camera's version text (as the camera's 60-byte reply
// may hold any bytes), then the image.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/InputBytes.h"
#include "fuzz/common/ScratchFile.h"
#include "fwupdate/UpdateFWbyUsbFunc.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The three version fields end at byte 52.
constexpr size_t VersionFieldsEnd = 52;

bool isDigestText(const char (&digest)[UpdateFWbyUsbFunc::DigestBufferSize])
{
    for (size_t i = 0; i < 64; ++i) {
        const char c = digest[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    for (size_t i = 64; i < UpdateFWbyUsbFunc::DigestBufferSize; ++i) {
        if (digest[i] != '\0')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ScratchFile image("image.bin");
    static UpdateFWbyUsbFunc updater;

    InputBytes input(data, size);
    const std::string version = input.text(input.byte());
    const std::string imageBytes = input.rest();
    image.write(reinterpret_cast<const uint8_t *>(imageBytes.data()), imageBytes.size());

    const bool hasFields = imageBytes.size() >= VersionFieldsEnd;
    const bool needed = updater.checkNeedFwUpdate(image.path(), version, false);
    FuzzSupport::check(updater.recordedVersion() == version, "the camera's version is recorded");
    const bool forced = updater.checkNeedFwUpdate(image.path(), version, true);
    FuzzSupport::check(forced == hasFields, "force installs every image that carries a version");
    FuzzSupport::check(!needed || hasFields, "an image without a version is never installed");

    updater.checkFwVerWithMagicFlow(version);

    char digest[UpdateFWbyUsbFunc::DigestBufferSize];
    FuzzSupport::check(UpdateFWbyUsbFunc::imageDigest(image.path(), digest), "the image is read");
    FuzzSupport::check(isDigestText(digest), "the digest is 64 lowercase hex digits, then zeros");
    return 0;
}
