// replayfiles.h: the replays/ folder beside the profiles, written whole or not at all, the newest
// kept, and replay files read no further than a replay can reach.
#pragma once

#include "battle/replay.h"

#include <cstddef>
#include <string>

inline constexpr std::size_t KeptReplays = 20;

// WritableDir() + "replays/".
std::string ReplaysDir();
// Writes the replay into replays/ (made when missing) under a name that sorts by time, then
// removes the oldest replays beyond KeptReplays. Returns the path, empty when it could not be
// written; the game goes on either way.
std::string SaveReplay(const TReplay& replay);
// Reads and decodes the file; false with one line in error (naming the file) when it is missing,
// too large, or not a replay this game reads.
bool LoadReplay(const std::string& path, TReplay& replay, std::string& error);
