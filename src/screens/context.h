// context.h: TScreenContext, what every screen shares: the player, the sound, the live battle and
// its art, the round seeds, the recording, the pictures, the match and the stack itself. The game
// (game.h) owns all of it; the screens hold the context by reference.
#pragma once

#include "battle/links.h"
#include "battle/replayround.h"
#include "graphics/tbt.h"
#include "screens/help.h"
#include "screens/screenstack.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TBattle;
class TBattleArt;
class TGButtons;
class TLobby;
class TMatch;
class TNetSession;
class TPlayerProf;
class TRandom;
class TSoundManager;
struct TReplay;

// What the window asks the player on the game's behalf, in dialogs of its own.
struct TAskers {
    // Asks for the second player's name and, once given (Windows-1251, a profile name's
    // characters), hands it to answer; a player who thinks better of the match gives none.
    std::function<void(std::function<void(std::string)> answer)> SecondName;
    // Opens the dialog of a network match, which calls HostMatch, JoinMatch and CancelNetwork.
    std::function<void()> Network;
    // Opens the online lobby's dialog, which calls OpenLobby, HostOnline and JoinOnline.
    std::function<void()> Online;
};

// The live battle's rounds as they are recorded, and the last one for key R.
struct TRecording {
    TReplayRecorder Recorder;
    std::unique_ptr<TReplay> LastRound;
    // The points of the round last won, as the battle gave them to the profile.
    std::int32_t LastPoints = 0;
};

// Pictures and texts made once, in the player's language.
struct TPictures {
    explicit TPictures(const TRuleFacts& rules) : Help(rules) {}
    TBT Title;
    THelpCard Help;
    std::array<std::string, 2> PauseNote;
    std::array<std::string, 1> HelpHintNote;
    std::array<std::string, 2> ReplayNote;
    std::array<std::string, 2> FastReplayNote;
};

// A match of two people under way, on this keyboard or over the network, and how the last
// network match ended.
struct TMatchState {
    std::unique_ptr<TMatch> Match;
    std::unique_ptr<TNetSession> Net;
    // The online lobby, from the first sign-in on.
    std::unique_ptr<TLobby> Lobby;
    // Shown over the title until the next click or key.
    std::string NetNote;
    TMatchState();
    ~TMatchState();
};

struct TScreenContext {
    TPlayerProf& Profile;
    TSoundManager& Sound;
    TGButtons& Buttons;
    TScreenStack& Screens;
    // The live battle; a watched round is a battle of its own, made with Art and Links.
    TBattle& Battle;
    std::shared_ptr<const TBattleArt> Art;
    const TBattleLinks& Links;
    // Every round's seed is drawn here, so that nothing the screens or the music draw reaches a
    // round: the round is its seed and the player's input.
    TRandom& RoundSeeds;
    TRecording& Recording;
    const TPictures& Pictures;
    const TAskers& Askers;
    TMatchState& Play;
};

// Set by the menu button "Exit" and after a round from the command line; the frame loop ends the
// program on the next frame.
extern bool QuitRequested;
