// atomicfile.h: writing a whole file so that a reader sees either the old content or the new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes bytes to a new file beside path, syncs it to disk, renames it over path and syncs the
// folder. Returns false when any step fails (folder missing, no right to write, disk full, path
// names a folder); the old file at path is then untouched and no temporary file is left behind.
// The folder is never created here.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
