// _sound.h: TSoundManager, effects on up to 12 channels and the looping MIDI songs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TSwitches;

class TSoundManager {
public:
    // The switches are read at each effect and each song; they outlive the manager.
    explicit TSoundManager(const TSwitches& switches);

    void PlayEffect(std::int32_t index);
    void PlayMenuSong();
    void PlayBattleSong();
    void PlayRecordsSong();

    // The MIDI output devices in system order, as the settings panel lists them.
    std::vector<std::string> MidiDevices() const;
    // The item chosen in the panel's device list; -1 when none is chosen.
    void SelectMidiDevice(std::int32_t index);
    void OpenMidiDevice();
    void CloseMidiDevice();

private:
    const TSwitches& Switches;
};

// Owned by TGame; set at start-up and never replaced.
extern TSoundManager* SoundManager;
