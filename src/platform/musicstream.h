// musicstream.h: TMusicStream, the built-in synthesizer heard through the effects' audio device: an
// OpenAL streaming source fed in blocks by a render thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TAudioDevice;
class TMidiSynth;

// The render thread touches only the synthesizer (through its locked queue) and its own source and
// buffers; the window thread only sends timed messages and reads Now. While the synthesizer has
// nothing queued and nothing sounding, the thread sleeps on the queue's condition variable and the
// source runs out and stops, so a game without a song renders nothing and the device may rest. A
// closed device plays nothing and starts no thread.
//
// In place of the synthesizer the thread may play a song's recording (songrecording.h), decoded
// block by block; the synthesizer's frames then move on with the recording's, so Now goes on as if
// the synthesizer played, and the song player keeps its time.
class TMusicStream {
public:
    // Frames per block: below 2,048 the cost of waking and queueing climbs, above it a song
    // started by the player waits longer before it is heard.
    static constexpr std::int32_t BlockFrames = 2048;
    // Blocks queued ahead of what is heard.
    static constexpr std::int32_t BlockCount = 3;

    // Both outlive the stream.
    TMusicStream(TAudioDevice& device, TMidiSynth& synth);
    ~TMusicStream();
    TMusicStream(const TMusicStream&) = delete;
    TMusicStream& operator=(const TMusicStream&) = delete;

    // The first synthesizer frame that a message sent now can still reach: the render position
    // while it renders; while it sleeps, the frame the music would have reached by now.
    std::int64_t Now() const;

    // From the next block on, the recording of that key at path, read and checked on the render
    // thread, plays in place of the synthesizer, whose queued messages and voices are dropped.
    // When the file is not intact, onDamaged runs on the render thread and nothing is heard.
    void PlayRecording(std::uint64_t key, std::string path, std::function<void()> onDamaged);
    // Back to the synthesizer from the next block on.
    void StopRecording();

private:
    struct TOpenAL;
    using TSteady = std::chrono::steady_clock;

    TAudioDevice& Device;
    TMidiSynth& Synth;
    std::unique_ptr<TOpenAL> AL;

    mutable std::mutex Lock;
    bool Sleeping = true;
    // Where the sleep began: the frame, the moment, and the frames then still queued to be heard.
    std::int64_t SleepFrame = 0;
    TSteady::time_point SleepSince = TSteady::now();
    std::int64_t SleepQueued = 0;
    std::condition_variable_any Pace;
    // The recording asked for, and a count of the asks so that the thread sees a new one.
    struct TRecordingAsk {
        std::uint64_t Key = 0;
        std::string Path;
        std::function<void()> OnDamaged;
    };
    TRecordingAsk Asked;
    bool RecordingAsked = false;
    std::uint64_t Asks = 0;

    // Last, so that it stops before the rest goes.
    std::jthread Thread;

    std::int64_t NowLocked() const;
    void Run(std::stop_token stop);
    void Wake();
    void Sleep();
    void Refill(std::int16_t* block, const std::function<bool(std::int16_t*)>& fill);
    bool TakeAsk(TRecordingAsk& ask, std::uint64_t& run);
    std::uint64_t AskCount() const;
    void PlayFromRecording(const TRecordingAsk& ask, std::uint64_t run, std::int16_t* block,
                           std::stop_token stop);
    void PaceOneBlock(std::stop_token stop);
};
