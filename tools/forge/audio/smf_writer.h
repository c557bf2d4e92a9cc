// smf_writer.h: Standard MIDI Files of format 1, as the forged songs are stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The events of one track at absolute ticks. Written in time order as delta times; at one tick
// note-offs go first and note-ons last, so a repeated key is never cut by its own release.
class TSmfTrack {
public:
    void Name(std::uint32_t tick, const std::string& name);
    void Tempo(std::uint32_t tick, int beatsPerMinute);
    void TimeSignature(std::uint32_t tick, int numerator, int denominator);
    void Program(std::uint32_t tick, int channel, int program);
    void Controller(std::uint32_t tick, int channel, int number, int value);
    void Note(std::uint32_t start, std::uint32_t length, int channel, int key, int velocity);
    // The "MTrk" chunk, its end-of-track event at endTick or after the last event if later.
    std::vector<std::uint8_t> Chunk(std::uint32_t endTick) const;

private:
    struct TEvent {
        std::uint32_t Tick;
        int Order;
        std::vector<std::uint8_t> Bytes;
    };
    void Meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data);
    std::vector<TEvent> Events;
};

// Every track ends at endTick, so a player that loops when all tracks have ended loops on the
// bar line.
std::vector<std::uint8_t> SmfFile(int ticksPerQuarter, const std::vector<TSmfTrack>& tracks,
                                  std::uint32_t endTick);
