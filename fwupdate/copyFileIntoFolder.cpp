// The image copy: remove what is there, then a plain copy that would refuse to overwrite.
#include "fwupdate/copyFileIntoFolder.h"

#include "app/Log.h"

void copyFileIntoFolder(
    const std::filesystem::path &source, const std::filesystem::path &destination)
{
    Log::printf("copyFileIntoFolder:%s, %s\n", source.c_str(), destination.c_str());
    if (std::filesystem::exists(destination)) {
        Log::printf("file exist for:%s, delete now.\n", destination.c_str());
        std::filesystem::remove(destination);
    }
    std::filesystem::copy_file(source, destination);
}
