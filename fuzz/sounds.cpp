// sounds.cpp: fuzzing the Standard MIDI File parser and player, and the sound effect decoder.
#include "fuzz/harnesses.h"
#include "graphics/packstream.h"
#include "platform/audiodevice.h"
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "platform/smf.h"

#include <cstdlib>
#include <limits>

namespace {

void CheckSong(const TSmfSong& song) {
    std::int64_t last = 0;
    for (const TSmfEvent& event : song.Events) {
        if (event.Time < last || event.Time > song.Length) {
            std::abort(); // the player hands events out in order, all within the song
        }
        last = event.Time;
    }
}

} // namespace

// Plays the song to its end on a clock that jumps a sixteenth of the song per tick.
void FuzzSmf(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.Bytes.assign(data, data + size);
    TMidiFile player;
    std::int64_t now = 0;
    player.Clock = [&now] { return now; };
    std::size_t handed = 0;
    player.OnMidiEvent = [&handed](const TSmfEvent&) { ++handed; };
    player.LoadFromStream(stream);
    CheckSong(player.Song());
    player.StartPlaying();
    const std::int64_t step = player.Song().Length / 16 + 1;
    for (int tick = 0; tick < 20 && player.Playing() && !player.Ended(); ++tick) {
        player.Tick();
        // A hostile song may claim nearly all of the clock's range.
        now = now > std::numeric_limits<std::int64_t>::max() - step
                  ? std::numeric_limits<std::int64_t>::max()
                  : now + step;
    }
    player.Tick();
    if (player.Playing() && handed != player.Song().Events.size()) {
        std::abort();
    }
}

// A game's effect file is packed; the fuzzer also reaches the decoder straight, as it cannot
// often find its way through zlib to a sound.
void FuzzEffect(const std::uint8_t* data, std::size_t size) {
    TMemoryStream stream;
    stream.Bytes.assign(data, data + size);
    if (size > 0 && data[0] == 0x78) {
        try {
            // The game's sound loader states the same bound.
            UnpackStream(stream, std::size_t{16} << 20);
        } catch (const EDecompressionError&) {
            return;
        }
    }
    TDecodedSound sound;
    if (DecodeSound(stream.Bytes.data(), stream.Size(), sound)) {
        if (sound.Channels < 1 || sound.Channels > 2 ||
            sound.Samples.size() % sound.Channels != 0) {
            std::abort();
        }
    }
}
