// sound.cpp: the sound manager's life and its effects: every sound file loaded once at start-up,
// effects played on 12 channel slots at half volume and below, as the effects slider says.
#include "audio/sound.h"

#include "graphics/asseterror.h"
#include "graphics/packstream.h"
#include "graphics/soundfiles.h"
#include "platform/appdir.h"
#include "platform/audiodevice.h"
#include "platform/messagebox.h"
#include "platform/midifile.h"
#include "platform/songcache.h"
#include "platform/switches.h"

#include <algorithm>
#include <utility>

TSoundManager* SoundManager = nullptr;

namespace {

// An effect's gain at the loudest setting of its slider: half the sound's own, as always.
constexpr float EffectVolume = 0.5f;

// A slider's setting as a gain: linear, as the old 0 to 100 volume scales of the audio libraries.
float Gain(std::int32_t volume) {
    return static_cast<float>(std::clamp(volume, 0, TSwitches::MaxVolume)) /
           static_cast<float>(TSwitches::MaxVolume);
}
// The game's effects and songs unpack to a few hundred kilobytes at most; a modder's longer
// recording still fits well under this.
constexpr std::size_t MaxSoundBytes = 16 * 1024 * 1024;

constexpr std::int32_t FirstSong = sndMenuSong1;

bool IsEffect(std::int32_t index) {
    return index < FirstSong;
}

} // namespace

std::string AudioErrorText(const std::string& text, std::int32_t code) {
    return text + "\r\n(Error code: " + std::to_string(code) + ")";
}

TSoundManager::TSoundManager(const TSwitches& switches) : TSoundManager(switches, "", nullptr) {}

TSoundManager::TSoundManager(const TSwitches& switches, const std::string& audioDevice,
                             std::vector<TMidiMessage>* midiLog)
    : Switches(switches) {
    Audio = std::make_unique<TAudioDevice>(audioDevice);
    if (!Audio->Opened()) {
        ShowAudioError("Error initializing audio!");
    }
    LoadSounds();
    ConnectMidi(midiLog);
    ApplyMusicVolume();
}

// Streams play from the device's copy of the sounds, so the device goes before the memory.
TSoundManager::~TSoundManager() {
    CloseMidiDevice();
    MidiFile.reset();
    MidiOutput.reset();
    Cache.reset();
    for (std::uint32_t& channel : Channels) {
        Audio->FreeStream(std::exchange(channel, 0));
    }
    Audio.reset();
    for (TMemoryStream& sound : Sounds) {
        sound.Clear();
    }
}

void TSoundManager::ShowAudioError(const std::string& text) {
    ShowErrorBox("Error", AudioErrorText(text, Audio->ErrorCode()));
}

void TSoundManager::LoadSounds() {
    for (const TSoundFile& file : SoundFiles) {
        LoadSound(file.Id, AppPath(SoundFileName(file.Id)));
    }
}

void TSoundManager::LoadSound(std::int32_t index, const std::string& fileName) {
    TMemoryStream& sound = Sounds[static_cast<std::size_t>(index)];
    LoadNamingFile(fileName, [&] {
        sound.LoadFromFile(fileName);
        UnpackStream(sound, MaxSoundBytes);
    });
    if (!IsEffect(index)) {
        return;
    }
    TDecodedSound decoded;
    if (!DecodeSound(sound.Bytes.data(), sound.Size(), decoded)) {
        throw EAssetError(fileName + " is damaged: it holds no sound the game can play.");
    }
    SoundIds[static_cast<std::size_t>(index)] = Audio->AddSound(decoded);
}

void TSoundManager::PlayEffect(std::int32_t index) {
    if (!Switches.UseSound || index < 0 || index >= SoundCount) {
        return;
    }
    for (std::int32_t slot = 0; slot < ChannelCount; ++slot) {
        std::uint32_t& channel = Channels[static_cast<std::size_t>(slot)];
        if (channel == 0) {
            StartEffect(slot, index);
            return;
        }
        if (Audio->Length(channel) < Audio->Position(channel) + 2) {
            Audio->FreeStream(channel);
            StartEffect(slot, index);
            return;
        }
    }
}

void TSoundManager::ApplyMusicVolume() {
    Audio->SetMusicVolume(Gain(Switches.MusicVolume));
}

void TSoundManager::RestWhenSilent() {
    Audio->RestWhenSilent();
}

void TSoundManager::StartEffect(std::int32_t slot, std::int32_t index) {
    std::uint32_t stream = Audio->CreateStream(SoundIds[static_cast<std::size_t>(index)]);
    Channels[static_cast<std::size_t>(slot)] = stream;
    if (stream == 0) {
        return;
    }
    Audio->SetVolume(stream, EffectVolume * Gain(Switches.EffectsVolume));
    Audio->Play(stream);
}
