// midisynth.h: the built-in General MIDI synthesizer (FluidSynth with the system's GM soundfont).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Debian's General MIDI soundfont; empty when none is installed.
std::string GeneralMidiSoundFont();

class TMidiSynth {
public:
    static constexpr std::int32_t SampleRate = 44100;

    // Loads the soundfont. Live, the synthesizer plays through the system's audio output;
    // otherwise it only renders on request. Opened() is false when either part fails.
    TMidiSynth(const std::string& soundFont, bool live);
    ~TMidiSynth();
    TMidiSynth(const TMidiSynth&) = delete;
    TMidiSynth& operator=(const TMidiSynth&) = delete;

    bool Opened() const { return FOpened; }
    // A channel message; anything else is ignored.
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // The next frames of sound when not live: interleaved stereo, 16-bit.
    std::vector<std::int16_t> Render(std::int32_t frames);

private:
    struct TFluid;
    std::unique_ptr<TFluid> Fluid;
    bool FOpened = false;
};
