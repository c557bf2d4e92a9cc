// audio_pack.cpp: packs a sound file's bytes and writes them without ever leaving half a file.
#include "tools/forge/audio/audio_pack.h"

#include "graphics/packstream.h"
#include "graphics/packwriter.h"
#include "platform/memstream.h"

#include <utility>

void WritePackedSound(const std::string& fileName, std::vector<std::uint8_t> bytes) {
    TMemoryStream stream;
    stream.Bytes = std::move(bytes);
    PackStream(stream);
    WriteFileAtomically(fileName, stream.Bytes);
}
