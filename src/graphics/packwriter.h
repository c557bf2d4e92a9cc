// packwriter.h: the counterpart of the pack reader, for the asset tools: "GDBT" records and
// "GDBL" packs, packed at either level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBT;
class TMemoryStream;

// The "GDBT" record of an image; packPixels stores the pixel bytes as a zlib stream.
std::vector<std::uint8_t> ImageRecord(const TBT& image, bool packPixels);

// A "GDBL" pack of the records; packEntries packs each whole record.
std::vector<std::uint8_t> PackFile(const std::vector<std::vector<std::uint8_t>>& records,
                                   bool packEntries);

// WriteFileAtomically of platform/atomicfile.h for the tools, which stop on the first failure:
// raises EStreamError instead of returning false.
void WriteFileAtomically(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
