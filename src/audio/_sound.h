// _sound.h: TSoundManager, effects on up to 12 channels and the looping MIDI songs.
#pragma once

#include <cstdint>

class TSoundManager {
public:
    void PlayEffect(std::int32_t index);
    void PlayMenuSong();
    void PlayBattleSong();
    void PlayRecordsSong();
};

// Owned by TGame; set at start-up and never replaced.
extern TSoundManager* SoundManager;
