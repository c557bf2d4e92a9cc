// _sound.cpp: the sound manager. Effects and songs arrive with the audio work; until then every
// call is accepted and plays nothing, so the screens and the battle already make their calls.
#include "audio/_sound.h"

#include "platform/switches.h"

TSoundManager* SoundManager = nullptr;

TSoundManager::TSoundManager(const TSwitches& switches) : Switches(switches) {}

void TSoundManager::PlayEffect(std::int32_t) {}
void TSoundManager::PlayMenuSong() {}
void TSoundManager::PlayBattleSong() {}
void TSoundManager::PlayRecordsSong() {}

std::vector<std::string> TSoundManager::MidiDevices() const {
    return {};
}

void TSoundManager::SelectMidiDevice(std::int32_t) {}
void TSoundManager::OpenMidiDevice() {}
void TSoundManager::CloseMidiDevice() {}
