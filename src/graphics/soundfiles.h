// soundfiles.h: TSoundId, every sound and song of the game by its index, and the file each is
// loaded from: the sound manager loads them, the battle asks for effects by them and the forge
// writes the files under these names.
#pragma once

#include "graphics/gamefiles.h"

#include <array>
#include <cstdint>
#include <string>

// Indexes 4 to 9 stay empty; songs from index 12 on.
enum TSoundId : std::int32_t {
    sndLaunchWeapon0 = 0, // a shell launched with weapon 0; weapons 1 to 3 follow
    sndLaunchWeapon1 = 1,
    sndLaunchWeapon2 = 2,
    sndLaunchWeapon3 = 3,
    sndGroundImpact = 10,
    sndTankHit = 11,
    sndMenuSong1 = 12,
    sndMenuSong2 = 13,
    sndRecordsSong = 14,
    sndFirstBattleSong = 15, // the eight battle songs run to index 22
    sndLastBattleSong = 22,
};

// The effect of a shell launched with weapon 0 to 3.
constexpr TSoundId LaunchSound(std::int32_t weapon) {
    return static_cast<TSoundId>(sndLaunchWeapon0 + weapon);
}

struct TSoundFile {
    TSoundId Id;
    const char* Stem; // the name in SoundFolder, without GameFileExtension
};

constexpr const char* SoundFolder = "sound/";

// In the order the sound manager loads them.
constexpr std::array<TSoundFile, 17> SoundFiles{{
    {sndLaunchWeapon0, "BUTMAIN"},
    {sndLaunchWeapon1, "cannon1"},
    {sndLaunchWeapon2, "cannhvy1"},
    {sndLaunchWeapon3, "largegun"},
    {sndGroundImpact, "xplomed3"},
    {sndTankHit, "ROCKXPL1"},
    {sndMenuSong1, "na_pole"},
    {sndMenuSong2, "moscow"},
    {sndRecordsSong, "lenin"},
    {static_cast<TSoundId>(15), "1"},
    {static_cast<TSoundId>(16), "2"},
    {static_cast<TSoundId>(17), "3"},
    {static_cast<TSoundId>(18), "4"},
    {static_cast<TSoundId>(19), "5"},
    {static_cast<TSoundId>(20), "6"},
    {static_cast<TSoundId>(21), "7"},
    {sndLastBattleSong, "8"},
}};

// The file of a sound relative to the game's folder, as "sound/BUTMAIN.txt".
constexpr const char* SoundStem(TSoundId id) {
    for (const TSoundFile& file : SoundFiles) {
        if (file.Id == id) {
            return file.Stem;
        }
    }
    return "";
}
inline std::string SoundFileName(TSoundId id) {
    return std::string(SoundFolder) + SoundStem(id) + GameFileExtension;
}
