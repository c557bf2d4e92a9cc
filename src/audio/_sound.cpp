// _sound.cpp: the sound manager. Effects and songs arrive with the audio work; until then every
// call is accepted and plays nothing, so the screens and the battle already make their calls.
#include "audio/_sound.h"

TSoundManager* SoundManager = nullptr;

void TSoundManager::PlayEffect(std::int32_t) {}
void TSoundManager::PlayMenuSong() {}
void TSoundManager::PlayBattleSong() {}
void TSoundManager::PlayRecordsSong() {}
