// music.cpp: the sound manager's songs: the MIDI device chosen in the settings panel, songs started
// by the screens, their events sent to the device and their endless looping.
#include "audio/_sound.h"

#include "platform/midifile.h"
#include "platform/random.h"
#include "platform/switches.h"

namespace {

constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t ControlChange = 0xB0;
constexpr std::uint8_t AllSoundOff = 120;
constexpr std::int32_t MidiChannels = 16;
constexpr std::int32_t FirstSongIndex = 12;
constexpr std::uint8_t RecordsSong = 2;
constexpr std::int32_t FirstBattleSong = 3;
constexpr std::int32_t BattleSongs = 8;

} // namespace

void TSoundManager::ConnectMidi(std::vector<TMidiMessage>* midiLog) {
    MidiFile = std::make_unique<TMidiFile>();
    MidiOutput = midiLog != nullptr ? std::make_unique<TMidiOutput>(*midiLog)
                                    : std::make_unique<TMidiOutput>();
    MidiFile->OnMidiEvent = [this](const TSmfEvent& event) { SendMidiEvent(event); };
    MidiFile->OnUpdateEvent = [this] { SongEnded(); };
    for (std::int32_t id = 0; id < MidiOutput->DeviceCount(); ++id) {
        MidiOutput->SetDeviceID(id);
        DeviceNames.push_back(MidiOutput->ProductName());
    }
    SelectMidiDevice(0);
    MidiOpen = false;
    OpenMidiDevice();
    LastSong = 0;
}

std::vector<std::string> TSoundManager::MidiDevices() const {
    return DeviceNames;
}

void TSoundManager::SelectMidiDevice(std::int32_t index) {
    bool listed = index >= 0 && index < static_cast<std::int32_t>(DeviceNames.size());
    SelectedDevice = listed ? index : -1;
}

void TSoundManager::OpenMidiDevice() {
    if (SelectedDevice < 0) {
        return;
    }
    const std::string& name = DeviceNames[static_cast<std::size_t>(SelectedDevice)];
    if (name.empty()) {
        return;
    }
    // By name, as the panel shows it: of two devices with one name, the first is opened.
    MidiOutput->SetProductName(name);
    MidiOpen = MidiOutput->Open();
}

void TSoundManager::CloseMidiDevice() {
    if (MidiOpen) {
        MidiOutput->Close();
        MidiOpen = false;
    }
}

void TSoundManager::SoundOff() {
    for (std::int32_t channel = 0; channel < MidiChannels; ++channel) {
        if (MidiOpen) {
            MidiOutput->PutShort(
                {static_cast<std::uint8_t>(ControlChange + channel), AllSoundOff, 0});
        }
    }
}

void TSoundManager::PlaySong(std::uint8_t n) {
    if (n >= SongCount) {
        return;
    }
    MidiFile->StopPlaying();
    SoundOff();
    MidiFile->LoadFromStream(Sounds[static_cast<std::size_t>(FirstSongIndex + n)]);
    MidiFile->StartPlaying();
}

void TSoundManager::PlayMenuSong() {
    if (Switches.UseMusic) {
        PlaySong(static_cast<std::uint8_t>(Random(2)));
    }
}

void TSoundManager::PlayRecordsSong() {
    if (Switches.UseMusic) {
        PlaySong(RecordsSong);
    }
}

void TSoundManager::PlayBattleSong() {
    if (!Switches.UseMusic) {
        return;
    }
    std::int32_t song = RandomBattleSong();
    PlaySong(static_cast<std::uint8_t>(song));
    LastSong = song;
}

// Never the battle song that played last.
std::int32_t TSoundManager::RandomBattleSong() const {
    std::int32_t song = 0;
    do {
        song = FirstBattleSong + Random(BattleSongs);
    } while (song == LastSong);
    return song;
}

void TSoundManager::SendMidiEvent(const TSmfEvent& event) {
    // Meta events (tempo, text, end of track) belong to the file, not to the device.
    if (event.Status == MetaStatus || !MidiOpen) {
        return;
    }
    MidiOutput->PutShort({event.Status, event.Data1, event.Data2});
}

void TSoundManager::SongEnded() {
    if (MidiFile->Ended()) {
        MidiFile->StopPlaying();
        SoundOff();
        MidiFile->StartPlaying();
    }
}
