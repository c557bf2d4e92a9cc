// midisynth.h: the built-in General MIDI synthesizer (FluidSynth with the system's GM soundfont),
// a synthesizer only: whoever owns it pulls its sound in blocks.
#pragma once

#include "platform/midimessage.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

// Debian's General MIDI soundfont; empty when none is installed.
std::string GeneralMidiSoundFont();

// Timed by its own output: frame n is the n-th stereo frame Render has produced (or skipped).
// Messages are queued with the frame they belong to and applied by Render at that frame, so
// their timing does not depend on when the sender ran nor on the size of the render blocks.
// Send, DropAfter and Busy may be called from any thread; Render, SkipTo and WaitForMessages from
// one rendering thread at a time.
class TMidiSynth {
public:
    static constexpr std::int32_t SampleRate = 44100;
    // The synthesizer's control period: a message takes effect at the start of one, the one
    // nearest its frame, so it is at most half a period (0.73 ms) early or late.
    static constexpr std::int32_t ControlFrames = 64;
    // Messages waiting beyond this many are dropped; a song hands out a second at a time.
    static constexpr std::size_t QueueCapacity = 8192;

    // The frame of a time in microseconds on the synthesizer's clock, and back.
    static std::int64_t FrameAt(std::int64_t microseconds) {
        return (microseconds * SampleRate + 500000) / 1000000;
    }
    static std::int64_t TimeOf(std::int64_t frame) { return frame * 1000000 / SampleRate; }

    // The settings that decide the sound besides the soundfont and the rate, as text.
    static std::string SettingsText();

    // Loads the soundfont; Opened() is false when that fails.
    explicit TMidiSynth(const std::string& soundFont);
    ~TMidiSynth();
    TMidiSynth(const TMidiSynth&) = delete;
    TMidiSynth& operator=(const TMidiSynth&) = delete;

    bool Opened() const { return FOpened; }
    // A channel message (anything else is ignored) for the given frame; a frame already rendered
    // means the next one rendered.
    void Send(const TMidiMessage& message, std::int64_t frame);
    // Forgets the queued messages of frames after the given one.
    void DropAfter(std::int64_t frame);
    // The next frames of sound: interleaved stereo, 16-bit, 2 * frames samples into out.
    void Render(std::int16_t* out, std::int32_t frames);
    std::vector<std::int16_t> Render(std::int32_t frames);
    // Frames rendered or skipped so far.
    std::int64_t Frame() const;
    // Moves on to a later frame without rendering, after a pause in which nothing sounded; kept on
    // a control period's start.
    void SkipTo(std::int64_t frame);
    // Messages are queued or voices still sound.
    bool Busy() const;
    // Sleeps until a message is queued or Nudge is called; false when stop was requested first.
    bool WaitForMessages(std::stop_token stop);
    // Wakes WaitForMessages once, for work of the renderer's own.
    void Nudge();
    // Forgets every queued message and silences every voice at once.
    void Silence();

private:
    struct TTimed {
        std::int64_t Frame;
        TMidiMessage Message;
    };
    struct TFluid;
    std::unique_ptr<TFluid> Fluid;
    bool FOpened = false;

    mutable std::mutex Lock;
    std::condition_variable_any Queued;
    // In frame order from First on; the entries before First are applied.
    std::vector<TTimed> Queue;
    std::size_t First = 0;
    bool Nudged = false;
    std::int64_t Rendered = 0;
    // Float output of one control period at a time, before it becomes 16-bit.
    std::vector<float> Mix;

    bool TakeDue(std::int64_t before, TTimed& due);
    void Apply(const TMidiMessage& message);
    void RenderPart(std::int16_t* out, std::int32_t frames);
};
