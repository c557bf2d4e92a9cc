// midifile.h: TMidiFile, the song player: a Standard MIDI File's events handed out when due.
#pragma once

#include "platform/smf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TMemoryStream;

// Runs on the window thread: a single-shot timer of that thread's event loop calls Tick when the
// next event (or the song's end) falls due, less the lookahead, so the handlers run between
// frames and the thread sleeps in between. Without an event loop (tests, tools) nothing ticks on
// its own and the owner calls Tick.
//
// With a lookahead the player hands events out that much before their time and each handler call
// learns from Moment the time its event takes effect at: a device with a clock of its own (the
// built-in synthesizer) places every message on its exact time, however late the window thread
// ran, and a song started again from the end-of-song handler begins exactly where the last one
// ended. The player and its handlers never leave the window thread.
class TMidiFile {
public:
    TMidiFile();
    ~TMidiFile();
    TMidiFile(const TMidiFile&) = delete;
    TMidiFile& operator=(const TMidiFile&) = delete;

    // Called for every event of the song when it falls due, meta events included.
    std::function<void(const TSmfEvent&)> OnMidiEvent;
    // Called once on every tick while playing, after the events of that tick.
    std::function<void()> OnUpdateEvent;
    // Microseconds on the clock that times the songs; a steady clock until the owner or a test
    // puts another here.
    std::function<std::int64_t()> Clock;
    // Microseconds before their time that events are handed out; 0: each when it is due.
    std::int64_t Lookahead = 0;

    // The whole stream from position 0, replacing the song before; the player stops.
    void LoadFromStream(const TMemoryStream& stream);
    // From the beginning of the song, at Moment. A song without any length does not start.
    void StartPlaying();
    void StopPlaying();
    bool Playing() const { return FPlaying; }
    // Every track has played to its end, or will have within the lookahead.
    bool Ended() const;
    const TSmfSong& Song() const { return FSong; }

    // The clock's time that what is sent now takes effect at: inside OnMidiEvent the event's own
    // time, inside OnUpdateEvent the song's end once Ended, otherwise the present.
    std::int64_t Moment() const;
    // Microseconds into the song by the clock; 0 while stopped.
    std::int64_t Position() const;
    // Goes on from position by the clock as it is now, after the clock changed with the device;
    // events handed out ahead of position are handed out again.
    void Seek(std::int64_t position);

    // Hands out the events due by now plus the lookahead, then calls OnUpdateEvent.
    void Tick();

private:
    class TTimer;
    std::unique_ptr<TTimer> Timer;
    TSmfSong FSong;
    std::size_t Next = 0;
    std::int64_t StartTime = 0;
    bool FPlaying = false;
    // Counts starts and stops, so that Tick notices when a handler restarts or stops the song.
    std::uint64_t Run = 0;
    std::optional<std::int64_t> HandlerMoment;

    void Arm();
};
