// audio_wave.h: an effect's samples as the bytes of a 16-bit mono WAV file, encoded in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/forge/audio/audio_synth.h"

// Samples beyond [-1, 1] are clamped. Raises std::runtime_error when libsndfile refuses.
std::vector<std::uint8_t> EncodeWave(const TSamples& samples);
