// rounds.h: how the screens follow one another around a round: a game's rounds, a recorded round
// watched or played by a stand-in, the end of a round and the way back to the title. Each takes
// the screen it leaves from, or none when the new screen comes over the stack.
#pragma once

#include "battle/replay.h"

#include <cstdint>

class TScreen;
struct TBattleView;
struct TReplay;
struct TScreenContext;

// Two seconds: how long a round watched or played from the command line shows its result.
constexpr std::int32_t ResultHoldFrames = 72;

// The title and its song, everything above it gone.
void ShowTitle(TScreenContext& ctx);
// A new game's first round, or the game's next one, on the battle screen in place of from.
void StartGame(TScreenContext& ctx, const TScreen* from, bool nextRound);
// Writes the round's replay when one is being recorded.
void FinishRecording(TScreenContext& ctx, TReplayEnd end);
// A single player's round is over: its result screen in place of the battle's.
void RoundOver(TScreenContext& ctx, const TScreen& battle, const TBattleView& view);
// A recorded round on a battle of its own over the screens; Esc comes back. With quitAtEnd the
// program ends with it, its result screen held for ResultHoldFrames first.
void Watch(TScreenContext& ctx, const TReplay& replay, bool quitAtEnd);
// A recorded round played as the player's own: counted and recorded, the keys ignored meanwhile.
void PlayRecorded(TScreenContext& ctx, const TReplay& replay, bool quitAtEnd);
// Ends the program after a round from the command line: at once, or after its result screen.
void QuitAfterRound(TScreenContext& ctx);
