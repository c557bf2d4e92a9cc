// music.cpp: the sound manager's songs: the MIDI device chosen in the settings panel, songs started
// by the screens, their events sent to the device and their endless looping.
//
// Everything here runs on the window thread. The player hands events out ahead of their time when
// the device asks for it (the built-in synthesizer), and every message goes out stamped with the
// player's Moment, so notes, the All Sound Off of a loop and the loop's new start land on their
// exact time on the device's own clock.
//
// On the built-in synthesizer a song plays from its recording in the cache folder once one is
// made; its first play sounds as always while the cache renders it in the background. The player
// runs all the same, its messages dropped, so a change of device goes on where the song is.
#include "audio/sound.h"

#include "platform/audiodevice.h"
#include "platform/midifile.h"
#include "platform/midisynth.h"
#include "platform/songcache.h"
#include "platform/switches.h"

#include <cstdlib>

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
                                    : std::make_unique<TMidiOutput>(*Audio);
    MidiFile->Clock = [this] { return MidiOutput->Time(); };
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
    if (midiLog == nullptr) {
        MakeSongCache();
    }
}

// Recordings left by an earlier run are checked at once, in the background, so that a song's
// first play in this run already comes from its file.
void TSoundManager::MakeSongCache() {
    std::string soundFont = GeneralMidiSoundFont();
    if (!Audio->Opened() || soundFont.empty()) {
        return;
    }
    Cache = std::make_unique<TSongCache>(SongCacheDir(), soundFont);
    for (std::uint8_t n = 0; n < SongCount; ++n) {
        const TMemoryStream& song = Sounds[static_cast<std::size_t>(FirstSongIndex + n)];
        SongKeys[n] = Cache->Key(song.Bytes);
        Cache->Prepare(SongKeys[n], song.Bytes, false);
    }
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
    KeepSongPosition([this] { MidiOpen = MidiOutput->Open(); });
}

void TSoundManager::CloseMidiDevice() {
    if (MidiOpen) {
        KeepSongPosition([this] { MidiOutput->Close(); });
        MidiOpen = false;
    }
}

// A device comes with its own clock and lookahead; the song goes on from where it was, and what
// the old device had taken ahead is handed to the new one.
void TSoundManager::KeepSongPosition(const std::function<void()>& change) {
    std::int64_t position = MidiFile->Position();
    change();
    MidiFile->Lookahead = MidiOutput->Lookahead();
    MidiFile->Seek(position);
}

void TSoundManager::SoundOff() {
    for (std::int32_t channel = 0; channel < MidiChannels; ++channel) {
        if (MidiOpen) {
            MidiOutput->PutShort(
                {static_cast<std::uint8_t>(ControlChange + channel), AllSoundOff, 0},
                MidiFile->Moment());
        }
    }
}

void TSoundManager::PlaySong(std::uint8_t n) {
    if (n >= SongCount) {
        return;
    }
    MidiFile->StopPlaying();
    // The old song's events taken ahead by the device are no longer due.
    MidiOutput->DropAfter(MidiFile->Moment());
    SoundOff();
    MidiFile->LoadFromStream(Sounds[static_cast<std::size_t>(FirstSongIndex + n)]);
    PlayRecordingOf(n);
    MidiFile->StartPlaying();
}

bool TSoundManager::SongFromRecording() const {
    return MidiOutput->PlaysRecording();
}

void TSoundManager::PlayRecordingOf(std::uint8_t n) {
    if (!Cache || !MidiOutput->SynthOpen()) {
        return;
    }
    std::uint64_t key = SongKeys[n];
    if (!Cache->Ready(key)) {
        MidiOutput->StopRecording();
        Cache->Prepare(key, Sounds[static_cast<std::size_t>(FirstSongIndex + n)].Bytes, true);
        return;
    }
    // Forget is safe from the render thread, and the cache outlives the port.
    MidiOutput->PlayRecording(key, Cache->PathOf(key),
                              [cache = Cache.get(), key] { cache->Forget(key); });
}

void TSoundManager::PlayMenuSong() {
    if (Switches.UseMusic) {
        PlaySong(static_cast<std::uint8_t>(SongChoice.Next(2)));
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

// Never the battle song that played last. PELLMORE_BENCH_SONG (3 to 10) is for bench/framecpu.sh
// alone, which measures each song in turn; it is not a setting.
std::int32_t TSoundManager::RandomBattleSong() {
    if (const char* bench = std::getenv("PELLMORE_BENCH_SONG")) {
        std::int32_t chosen = std::atoi(bench);
        if (chosen >= FirstBattleSong && chosen < FirstBattleSong + BattleSongs) {
            return chosen;
        }
    }
    std::int32_t song = 0;
    do {
        song = FirstBattleSong + SongChoice.Next(BattleSongs);
    } while (song == LastSong);
    return song;
}

void TSoundManager::SendMidiEvent(const TSmfEvent& event) {
    // Meta events (tempo, text, end of track) belong to the file, not to the device.
    if (event.Status == MetaStatus || !MidiOpen) {
        return;
    }
    MidiOutput->PutShort({event.Status, event.Data1, event.Data2}, MidiFile->Moment());
}

void TSoundManager::SongEnded() {
    if (MidiFile->Ended()) {
        MidiFile->StopPlaying();
        SoundOff();
        MidiFile->StartPlaying();
    }
}
