// midioutput.cpp: the MIDI output port: the built-in FluidSynth synthesizer and the ALSA
// sequencer's output ports through RtMidi.
#include "platform/midioutput.h"

#include "platform/audiodevice.h"
#include "platform/midisynth.h"
#include "platform/musicstream.h"

#include <RtMidi.h>

#include <array>
#include <chrono>

namespace {

// Lists the devices once, at construction, and sends messages to whichever one Open made ready.
// Selected is the choice and Opened the device in use, so a new choice takes effect only at the
// next Open. A synthesizer plays through Stream, which also supplies the clock, while an ALSA port
// gets its messages at once and runs by the steady clock. Close runs before each opening, so Synth
// and Port are not both set.
constexpr const char* ClientName = "Pellmore";

// Errors come back as a flag instead of exceptions or lines on stderr: a port that cannot be
// opened is an ordinary case for the game.
void KeepError(RtMidiError::Type type, const std::string&, void* failed) {
    // Warnings leave the flag alone, so they do not make a usable port count as failed.
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
        *static_cast<bool*>(failed) = true;
    }
}

// Raises RtMidiError when the ALSA sequencer cannot be reached.
std::unique_ptr<RtMidiOut> AlsaClient() {
    return std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, ClientName);
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte. The low four bits are the
// channel and are masked off: 0xC5 gives 2, 0x93 gives 3.
std::size_t MessageLength(std::uint8_t status) {
    std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

std::int64_t SteadyMicroseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

} // namespace

// The error callback holds the address of Failed, so the struct lives on the heap and only the
// pointer to it is moved.
struct TMidiOutput::TRtMidi {
    std::unique_ptr<RtMidiOut> Client;
    bool Failed = false;
};

TMidiOutput::TMidiOutput(TAudioDevice& audio) : Audio(&audio) {
    if (!GeneralMidiSoundFont().empty()) {
        Devices.push_back({SynthName, TKind::Synth, 0});
    }
    try {
        // This client serves for listing alone and goes away with the block; OpenPort makes its
        // own.
        std::unique_ptr<RtMidiOut> client = AlsaClient();
        bool failed = false;
        client->setErrorCallback(KeepError, &failed);
        std::uint32_t count = client->getPortCount();
        for (std::uint32_t port = 0; port < count && !failed; ++port) {
            Devices.push_back({client->getPortName(port), TKind::AlsaPort, port});
        }
    } catch (const RtMidiError&) {
        // No sequencer on this machine: the synthesizer, if any, is the only device.
    }
}

// Log keeps the address of the caller's vector, which must outlive this object.
TMidiOutput::TMidiOutput(std::vector<TMidiMessage>& log, const std::vector<std::string>& names)
    : Log(&log) {
    for (const std::string& name : names) {
        Devices.push_back({name, TKind::Recorder, 0});
    }
}

TMidiOutput::~TMidiOutput() {
    Close();
}

std::int32_t TMidiOutput::DeviceCount() const {
    return static_cast<std::int32_t>(Devices.size());
}

void TMidiOutput::SetDeviceID(std::int32_t id) {
    // An id out of range selects nothing: ProductName is then empty and Open returns false.
    Selected = id >= 0 && id < DeviceCount() ? id : -1;
}

std::string TMidiOutput::ProductName() const {
    return Selected >= 0 ? Devices[static_cast<std::size_t>(Selected)].Name : std::string();
}

void TMidiOutput::SetProductName(const std::string& name) {
    Selected = -1;
    // Stops at the first match, so of two devices with the same name the lower id is chosen; an
    // unknown name leaves nothing selected.
    for (std::int32_t id = 0; id < DeviceCount() && Selected < 0; ++id) {
        if (Devices[static_cast<std::size_t>(id)].Name == name) {
            Selected = id;
        }
    }
}

bool TMidiOutput::Open() {
    // The old device goes first, so a failed opening leaves none open.
    Close();
    if (Selected < 0) {
        return false;
    }
    const TDevice& device = Devices[static_cast<std::size_t>(Selected)];
    bool opened = device.Kind == TKind::Recorder ||
                  (device.Kind == TKind::Synth ? OpenSynth() : OpenPort(device.Port));
    Opened = opened ? Selected : -1;
    return opened;
}

bool TMidiOutput::OpenSynth() {
    // Heard only through the effects' device: without it there is no point in the soundfont.
    if (Audio == nullptr || !Audio->Opened()) {
        return false;
    }
    Synth = std::make_unique<TMidiSynth>(GeneralMidiSoundFont());
    if (!Synth->Opened()) {
        // PutShort and DropAfter take a set Synth to be usable, so one that did not open must not
        // stay.
        Synth.reset();
        return false;
    }
    Stream = std::make_unique<TMusicStream>(*Audio, *Synth);
    return true;
}

bool TMidiOutput::OpenPort(std::uint32_t number) {
    try {
        auto port = std::make_unique<TRtMidi>();
        port->Client = AlsaClient();
        port->Client->setErrorCallback(KeepError, &port->Failed);
        port->Client->openPort(number, ClientName);
        // Port is set only when both checks pass. Open has just cleared it through Close, so the
        // result below speaks for this attempt alone.
        if (!port->Failed && port->Client->isPortOpen()) {
            Port = std::move(port);
        }
    } catch (const RtMidiError&) {
        // The sequencer went away since the list was made.
    }
    return Port != nullptr;
}

void TMidiOutput::Close() {
    Opened = -1;
    Recording = false;
    // Stream was built on Synth, so it is taken down before it.
    Stream.reset();
    Synth.reset();
    if (Port) {
        Port->Client->closePort();
        Port.reset();
    }
}

std::int64_t TMidiOutput::Time() const {
    // Times given to PutShort and DropAfter are on this clock, which changes with the open device.
    return Stream ? TMidiSynth::TimeOf(Stream->Now()) : SteadyMicroseconds();
}

std::int64_t TMidiOutput::Lookahead() const {
    return Stream ? SynthLookahead : 0;
}

void TMidiOutput::PutShort(const TMidiMessage& message, std::int64_t time) {
    // The recorder and the ALSA port ignore time; only the synthesizer places a message on its
    // frame. While a recording plays, messages for the synthesizer are dropped.
    if (Opened >= 0 && Devices[static_cast<std::size_t>(Opened)].Kind == TKind::Recorder) {
        Log->push_back(message);
    } else if (Synth && !Recording) {
        Synth->Send(message, TMidiSynth::FrameAt(time));
    } else if (Port && !Synth) {
        std::array<unsigned char, 3> bytes{message.Status, message.Data1, message.Data2};
        Port->Client->sendMessage(bytes.data(), MessageLength(message.Status));
    }
}

void TMidiOutput::DropAfter(std::int64_t time) {
    // Nothing needs taking back from a port or the recorder, as PutShort hands them each message
    // at once.
    if (Synth) {
        Synth->DropAfter(TMidiSynth::FrameAt(time));
    }
}

void TMidiOutput::PlayRecording(std::uint64_t key, const std::string& path,
                                std::function<void()> onDamaged) {
    // Without a Stream the call does nothing and onDamaged is not used.
    if (Stream) {
        Recording = true;
        Stream->PlayRecording(key, path, std::move(onDamaged));
    }
}

void TMidiOutput::StopRecording() {
    if (Stream && Recording) {
        // From here on PutShort reaches the synthesizer again.
        Recording = false;
        Stream->StopRecording();
    }
}
