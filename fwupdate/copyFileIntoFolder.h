// Puts the firmware image onto the camera's drive.
#pragma once

#include <filesystem>

// The update's polling thread (its status handler). Replaces destination with a copy of source.
// Failures raise std::filesystem::filesystem_error for the caller to catch.
void copyFileIntoFolder(
    const std::filesystem::path &source, const std::filesystem::path &destination);
