// images.cpp: fuzzing the image record, the image pack and unpacking.
#include "fuzz/harnesses.h"
#include "graphics/packlist.h"
#include "graphics/packstream.h"
#include "graphics/tbt.h"
#include "platform/memstream.h"

#include <cstdlib>
#include <string>

namespace {

TMemoryStream StreamOf(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.Bytes.assign(data, data + size);
    return stream;
}

// Drawing walks every row the image claims, so a size that disagrees with the pixels it holds
// shows up under the address sanitizer.
void DrawLoaded(const TBT& image) {
    TBT target;
    target.SetSize(8, 8);
    image.DrawAlpha(target, -1, -1);
    image.DrawRectKeyed(target, 0, 0, 1, 1, 6, 6, 0x000000FFu);
}

} // namespace

void FuzzImage(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream = StreamOf(data, size);
    TBT image;
    try {
        image.LoadFromStream(stream);
    } catch (const EDecompressionError&) {
        return;
    }
    DrawLoaded(image);
}

void FuzzPack(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratchDir() + "pack.txt";
    WriteFuzzFile(path, data, size);
    TPackListTBT pack;
    try {
        pack.LoadFromFile(path);
    } catch (const EStreamError&) {
    } catch (const EDecompressionError&) {
    }
    for (const auto& item : pack.Items) {
        DrawLoaded(item->Image);
    }
}

// The first byte chooses between the whole stream and a limit of up to 255 bytes; the rest is
// the packed data.
void FuzzUnpack(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const std::size_t limit = data[0];
    TMemoryStream stream = StreamOf(data + 1, size - 1);
    const TMemoryStream before = stream;
    try {
        if (limit == 0) {
            // The bound the game's sound loader states; past it the stream must stay as it was.
            UnpackStream(stream, std::size_t{16} << 20);
        } else {
            UnpackStreamAtMost(stream, limit);
            if (stream.Size() > limit) {
                std::abort();
            }
        }
    } catch (const EDecompressionError&) {
        if (stream.Bytes != before.Bytes) {
            std::abort(); // a failed unpack must leave the stream as it was
        }
    }
}
