// The scratch file: one private folder per process, so parallel fuzzer processes never share it.
#include "fuzz/common/ScratchFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

// Rewriting a file on a disk file system costs milliseconds per input (truncation frees blocks);
// in memory it costs microseconds.
std::filesystem::path scratchRoot()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

ScratchFile::ScratchFile(const char *fileName)
{
    std::string pattern = (scratchRoot() / "kora-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("ScratchFile: mkdtemp");
        std::abort();
    }
    m_folder = pattern;
    m_path = m_folder / fileName;
}

ScratchFile::~ScratchFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void ScratchFile::write(const uint8_t *data, size_t size)
{
    // A failed write would fuzz a stale file and report nonsense: stop instead.
    std::FILE *file = std::fopen(m_path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("ScratchFile: write");
        std::abort();
    }
}
