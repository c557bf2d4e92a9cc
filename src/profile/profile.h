// profile.h: TPlayerProf, the current player: name, result counters, the profile files in
// profiles/ and the records pictures.
#pragma once

#include "graphics/tbt.h"
#include "profile/profilerec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TPlayerProf {
public:
    // Longer names are cut here and should be cut where they are typed: the file name and the
    // digest stored inside the file are both made from the cut name, so they always agree.
    static constexpr std::size_t MaxNameLength = TProfileRec::NameCapacity;
    // A packed record takes a few hundred bytes: a file is read no further than this, and
    // unpacked no further than one byte past a record (enough to tell whether anything follows),
    // so a hostile file can neither fill memory nor hold up start-up.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;
    static constexpr std::size_t UnpackLimit = TProfileRec::Size + 1;

    std::string FileStem; // MD5Hex of the lower-cased Name; empty until Load
    TProfileStats Stats;
    std::string Name; // as typed, letter case kept; Windows-1251
    // TGame sizes both to the frame and paints the background.
    TBT RecordsBackground;
    TBT RecordsImage;

    // WritableDir() + "profiles/": beside the game, or in the user's data folder.
    static std::string ProfilesDir();
    // The profile file names in dir (regular files, or links to them, whose extension,
    // lower-cased, is ".txt"), in directory order; none when dir cannot be listed.
    static std::vector<std::string> ProfileFileNames(const std::string& dir);
    // ProfileFileNames of profiles/. Creates the folder and returns false when it is missing.
    static bool ListProfileFiles(std::vector<std::string>& fileNames);
    // Reads the record of the file at path, without any digest check. Returns false, rec
    // untouched, when the file is missing, not a regular file, damaged or shorter than a record.
    // Reads no more than a profile needs, whatever the file holds.
    static bool ReadRecord(const std::string& path, TProfileRec& rec);
    // The lower-cased names stored in profiles/, at most 24, in directory order; damaged files
    // are skipped. Creates the folder when it is missing and then leaves items as they were.
    // Needs no instance: the settings panel calls it before the game exists.
    static void ListNames(std::vector<std::string>& items);

    // Selects the player (the name cut to MaxNameLength) and reads the counters from the
    // player's file when its stored digest matches; otherwise they stay as they are.
    void Load(const std::string& newName);
    // Replaces the player's file whole or not at all. Returns false when it could not be written
    // (or before Load); the old file is then untouched and the game goes on.
    bool Save() const;
    // The counters change in memory whatever becomes of the save.
    void RoundWon(std::int32_t points);
    // A round of a game begins, counted from 0; round 0 begins a new game.
    void BeginRound(std::int32_t round);
    void ResetGame();
    void GameLost();

    // The "Top 10" table of the profiles in the folder, composed once into RecordsImage.
    void ComposeRecords();
    void DrawRecords(TBT& target) const;
};

// Owned by TGame; set at start-up and never replaced.
extern TPlayerProf* PlayerProf;
