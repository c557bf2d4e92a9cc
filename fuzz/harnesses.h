// harnesses.h: the fuzzing entry points, one per reader of outside bytes, shared by the libFuzzer
// programs and the test that replays their corpora and past findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Each takes any bytes at all. Failures the reader documents (a refused file, a decompression
// error) are normal outcomes; anything else escaping, a crash, a leak, a long hang or a large
// allocation is a finding.
using TFuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

void FuzzImage(const std::uint8_t* data, std::size_t size);
void FuzzPack(const std::uint8_t* data, std::size_t size);
void FuzzUnpack(const std::uint8_t* data, std::size_t size);
void FuzzProfile(const std::uint8_t* data, std::size_t size);
void FuzzProfiles(const std::uint8_t* data, std::size_t size);
void FuzzCfg(const std::uint8_t* data, std::size_t size);
void FuzzSmf(const std::uint8_t* data, std::size_t size);
void FuzzEffect(const std::uint8_t* data, std::size_t size);
void FuzzReplay(const std::uint8_t* data, std::size_t size);
void FuzzNet(const std::uint8_t* data, std::size_t size);
void FuzzLobby(const std::uint8_t* data, std::size_t size);
void FuzzIce(const std::uint8_t* data, std::size_t size);

struct TFuzzHarness {
    const char* Name; // as scripts/fuzz.sh and the corpus folders call it
    TFuzzEntry Entry;
};

std::span<const TFuzzHarness> FuzzHarnesses();

// A folder of this process's own for the readers that take files, made on first use and removed
// with everything in it when the process ends; with a trailing '/'.
const std::string& FuzzScratchDir();
// Replaces the file at path with the bytes.
void WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size);
