// fileread.h: reading the front of a file that may be hostile (huge, a device, a folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads at most limit bytes from the start of the regular file at path (symbolic links are
// followed to what they name) into bytes. Returns false, bytes untouched, when path is missing,
// is not a regular file or cannot be read. Never blocks on a pipe or a device.
bool ReadFileAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);
