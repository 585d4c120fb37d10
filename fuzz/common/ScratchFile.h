// A file of the process's own in a fresh folder in memory (or the temporary folder), rewritten with
// each fuzz input, for the code under test that reads its input from a path. Removed with its
// folder when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

class ScratchFile
{
public:
    // The file is named fileName, since some readers look for a fixed name in a folder.
    explicit ScratchFile(const char *fileName);
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // Replaces the file's content with the given bytes.
    void write(const uint8_t *data, size_t size);

    const std::filesystem::path &path() const { return m_path; }
    const std::filesystem::path &folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};
