// atomicfile.h: replacing a file whole, so that a crash or a full disk never leaves it half
// written.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes bytes to a new file beside path, flushes it to the disk and renames it over path. False
// when any step fails; path is then as it was and no temporary file is left behind.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
