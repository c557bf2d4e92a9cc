// midioutput.h: TMidiOutput, the MIDI output port over the system's MIDI output devices.
#pragma once

#include "platform/midimessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAudioDevice;
class TMidiSynth;
class TMusicStream;

// The devices: the built-in synthesizer first (only when a General MIDI soundfont is installed),
// then every ALSA sequencer output port in the system's order. No sequencer, no soundfont: the
// list is shorter or empty and the port simply never opens.
//
// Every message carries the time it takes effect at, on the open device's clock (Time). The
// built-in synthesizer plays through the effects' audio device and is timed by its own output, so
// it takes messages ahead of their time (Lookahead) and places each on its frame; the other devices
// take each message when it is due and send it at once.
class TMidiOutput {
public:
    static constexpr const char* SynthName = "Built-in synthesizer (FluidSynth)";
    static constexpr const char* RecorderName = "Recorder";
    // Songs are handed to the synthesizer a second ahead: far more than the blocks it renders
    // ahead of what is heard, so a busy window thread does not make a note late.
    static constexpr std::int64_t SynthLookahead = 1000000;

    // The built-in synthesizer plays through audio, which outlives the port; it does not open
    // while audio is closed.
    explicit TMidiOutput(TAudioDevice& audio);
    // For tests: recording devices of the given names; the open one appends every message to
    // log, which outlives the port.
    explicit TMidiOutput(std::vector<TMidiMessage>& log,
                         const std::vector<std::string>& names = {RecorderName});
    ~TMidiOutput();
    TMidiOutput(const TMidiOutput&) = delete;
    TMidiOutput& operator=(const TMidiOutput&) = delete;

    std::int32_t DeviceCount() const;
    // Selecting by number makes the device's name readable.
    void SetDeviceID(std::int32_t id);
    std::string ProductName() const;
    // Selects the first device of that name; an unknown name selects nothing.
    void SetProductName(const std::string& name);

    // Opens the selected device; false, quietly, when it cannot be opened.
    bool Open();
    // The number of the open device; -1 while none is open.
    std::int32_t OpenDevice() const { return Opened; }
    void Close();
    // Microseconds on the open device's clock: the synthesizer's output, or a steady clock.
    std::int64_t Time() const;
    // How long before its time the open device takes a message, in microseconds.
    std::int64_t Lookahead() const;
    // To the open device, taking effect at time; dropped while none is open.
    void PutShort(const TMidiMessage& message, std::int64_t time);
    // Forgets the messages taken ahead for after time.
    void DropAfter(std::int64_t time);

    // The built-in synthesizer is the open device.
    bool SynthOpen() const { return Stream != nullptr; }
    // On the built-in synthesizer: a song's recording (songrecording.h) plays in its place, looping
    // on its own, and messages are dropped until StopRecording, Close or Open. onDamaged runs on
    // the music's render thread when the file turns out not intact; that song is then not heard.
    void PlayRecording(std::uint64_t key, const std::string& path, std::function<void()> onDamaged);
    void StopRecording();
    bool PlaysRecording() const { return Recording; }

private:
    enum class TKind { Synth, AlsaPort, Recorder };
    struct TDevice {
        std::string Name;
        TKind Kind;
        std::uint32_t Port; // the ALSA port's number, in the system's order
    };
    struct TRtMidi;

    std::vector<TDevice> Devices;
    std::int32_t Selected = -1;
    std::vector<TMidiMessage>* Log = nullptr;
    TAudioDevice* Audio = nullptr;
    std::unique_ptr<TMidiSynth> Synth;
    std::unique_ptr<TMusicStream> Stream;
    std::unique_ptr<TRtMidi> Port;
    std::int32_t Opened = -1;
    bool Recording = false;

    bool OpenSynth();
    bool OpenPort(std::uint32_t number);
};
