// midifile.h: TMidiFile, the song player: a Standard MIDI File's events handed out when due.
#pragma once

#include "platform/smf.h"

#include <cstdint>
#include <functional>
#include <memory>

class TMemoryStream;

// Runs on the window thread: a timer of that thread's event loop calls Tick, so the handlers run
// between frames, whenever the frame loop lets events through. Without an event loop (tests,
// tools) nothing ticks on its own and the owner calls Tick.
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
    // Microseconds on a steady clock; a test may put its own clock here.
    std::function<std::int64_t()> Clock;

    // The whole stream from position 0, replacing the song before; the player stops.
    void LoadFromStream(const TMemoryStream& stream);
    // From the beginning of the song. A song without any length does not start.
    void StartPlaying();
    void StopPlaying();
    bool Playing() const { return FPlaying; }
    // Every track has played to its end.
    bool Ended() const;
    const TSmfSong& Song() const { return FSong; }

    // Hands out the events due by now, then calls OnUpdateEvent.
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
};
