// Any bytes as the marker file on a drive that claims to be the camera's.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/ScratchFile.h"
#include "fwupdate/UpdateFWbyUsbFunc.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ScratchFile marker("fw_up_disk");
    static UpdateFWbyUsbFunc updater;
    marker.write(data, size);

    const bool accepted = updater.checkMagicNumber(marker.path());
    // The value is read in decimal, so a file that passes spells out its digits.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    FuzzSupport::check(!accepted || text.find("7576") != std::string_view::npos,
        "only a file that holds the magic value passes");
    return 0;
}
