// atomicfile.h: writing a whole file so that a reader sees either the old content or the new one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes bytes to a new file beside path, syncs it to disk, renames it over path and syncs the
// folder. Returns false when any step fails (folder missing, no right to write, disk full, path
// names a folder); the old file at path is then untouched and no temporary file is left behind.
// The folder is never created here.
// A file already at path is the player's: one they cannot read, or may not write (no write bit
// at all counts as may not, also for root), is refused; a replaced one keeps its permission bits;
// a symbolic link is followed and its target replaced, so the link itself stays.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
