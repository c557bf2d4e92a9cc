// audio_pack.h: a forged sound or song, zlib-packed as the game reads it, written whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Raises EStreamError or ECompressionError.
void WritePackedSound(const std::string& fileName, std::vector<std::uint8_t> bytes);
