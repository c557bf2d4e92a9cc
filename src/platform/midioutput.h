// midioutput.h: TMidiOutput, the MIDI output port over the system's MIDI output devices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A short message as it went out; Data2 is 0 for messages with one data byte.
struct TMidiMessage {
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;

    bool operator==(const TMidiMessage&) const = default;
};

class TMidiSynth;

// The devices: the built-in synthesizer first (only when a General MIDI soundfont is installed),
// then every ALSA sequencer output port in the system's order. No sequencer, no soundfont: the
// list is shorter or empty and the port simply never opens.
class TMidiOutput {
public:
    static constexpr const char* SynthName = "Built-in synthesizer (FluidSynth)";
    static constexpr const char* RecorderName = "Recorder";

    TMidiOutput();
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
    // To the open device; dropped while none is open.
    void PutShort(const TMidiMessage& message);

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
    std::unique_ptr<TMidiSynth> Synth;
    std::unique_ptr<TRtMidi> Port;
    std::int32_t Opened = -1;

    bool OpenSynth();
    bool OpenPort(std::uint32_t number);
};
