// sound.h: TSoundManager, effects on up to 12 channels and the looping MIDI songs.
#pragma once

#include "platform/memstream.h"
#include "platform/midioutput.h"
#include "platform/random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAudioDevice;
class TMidiFile;
class TSongCache;
struct TSmfEvent;
struct TSwitches;

// "Text", CR LF, "(Error code: N)": the text of the box shown when audio cannot start.
std::string AudioErrorText(const std::string& text, std::int32_t code);

class TSoundManager {
public:
    static constexpr std::int32_t SoundCount = 23;
    static constexpr std::int32_t ChannelCount = 12;
    static constexpr std::int32_t SongCount = 11;

    // Loads every sound file under AppDir. A missing or damaged file raises EAssetError
    // (graphics/asseterror.h) naming it. When the audio device cannot be opened the error box is
    // shown and the manager goes on silent. The switches are read at each effect and each song;
    // they outlive the manager.
    explicit TSoundManager(const TSwitches& switches);
    // For tests and tools: effects on the named audio device (empty: the system's default), and
    // music to a single recording port that appends every message sent to midiLog (when given).
    TSoundManager(const TSwitches& switches, const std::string& audioDevice,
                  std::vector<TMidiMessage>* midiLog);
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    void PlayEffect(std::int32_t index);
    void PlayMenuSong();
    void PlayBattleSong();
    void PlayRecordsSong();
    // Stops the current song and starts song n (0 to 10) from its beginning.
    void PlaySong(std::uint8_t n);
    // All Sound Off on the 16 channels of the open device.
    void SoundOff();
    // The music's volume follows the switches from now on; the settings panel calls it when its
    // slider moves. Effects read their volume as they start.
    void ApplyMusicVolume();
    // Once a frame: once the last effect and the music have stopped, the audio device rests until
    // something plays again.
    void RestWhenSilent();

    // The MIDI output devices in system order, as the settings panel lists them.
    std::vector<std::string> MidiDevices() const;
    // The item chosen in the panel's device list; -1 when none is chosen.
    void SelectMidiDevice(std::int32_t index);
    void OpenMidiDevice();
    void CloseMidiDevice();

    // The built-in synthesizer's songs rendered once into the player's cache folder and played from
    // there; none without the synthesizer or a cache folder. For a test that waits for it.
    TSongCache* SongCache() { return Cache.get(); }
    // The song playing comes from its recording rather than from the synthesizer.
    bool SongFromRecording() const;

    // The player, for a test that ticks it by hand.
    TMidiFile& MidiPlayer() { return *MidiFile; }
    // The audio device, for a test that reads what reached it.
    const TAudioDevice& AudioDevice() const { return *Audio; }

    // State the manager keeps; read by tests, written only by the manager.
    std::array<std::uint32_t, ChannelCount> Channels{}; // effect streams by slot; 0 = empty
    bool MidiOpen = false;
    std::int32_t LastSong = 0; // the battle song started last; 0 before the first
    // The song choice draws from a generator of its own, seeded from the clock at start-up, so the
    // round's draws from Random stay the same with the music on or off, with or without a device.
    // A test may seed it.
    TRandom SongChoice{ClockSeed()};

private:
    const TSwitches& Switches;
    std::array<TMemoryStream, SoundCount> Sounds;
    // The device's id of each decoded effect; 0 for songs and empty indexes.
    std::array<std::uint32_t, SoundCount> SoundIds{};
    std::unique_ptr<TAudioDevice> Audio;
    std::unique_ptr<TMidiFile> MidiFile;
    std::unique_ptr<TMidiOutput> MidiOutput;
    std::unique_ptr<TSongCache> Cache;
    std::array<std::uint64_t, SongCount> SongKeys{};
    std::vector<std::string> DeviceNames;
    std::int32_t SelectedDevice = -1;

    void ShowAudioError(const std::string& text);
    void LoadSounds();
    void LoadSound(std::int32_t index, const std::string& name);
    void StartEffect(std::int32_t slot, std::int32_t index);
    void ConnectMidi(std::vector<TMidiMessage>* midiLog);
    void MakeSongCache();
    void PlayRecordingOf(std::uint8_t n);
    void SendMidiEvent(const TSmfEvent& event);
    void SongEnded();
    void KeepSongPosition(const std::function<void()>& change);
    std::int32_t RandomBattleSong();
};

// Owned by TGame; set at start-up and never replaced.
extern TSoundManager* SoundManager;
