// matchflow.h: the rounds of a two-player match on the screens, on this keyboard or over the
// network: the second name asked, each round started, the page between rounds, leaving.
#pragma once

#include <string>

class TScreen;
struct TBattleView;
struct TScreenContext;

// Two players on this keyboard: the second is asked for a name, and the match starts with it.
void AskForLocalMatch(TScreenContext& ctx);
// The answer may come frames later: only from the title does it start a match.
void StartLocalMatch(TScreenContext& ctx, std::string second);
// The match's next round on the battle screen, in place of from (or over the stack): the first
// round starts the match's weapons, every later one goes on from the round before.
void StartMatchRound(TScreenContext& ctx, const TScreen* from);
// The round of a match is over: the score moves on and the match's page comes.
void MatchRoundOver(TScreenContext& ctx, const TScreen& battle, const TBattleView& view);
// The page between rounds has run out: the host or a local match starts the next round, a
// joiner takes the host's once it has come.
void NextMatchRound(TScreenContext& ctx, const TScreen& page);
// Esc or "Back": the match ends where it stands, and the title comes.
void LeaveMatch(TScreenContext& ctx);
