// _tgame.h: TGame, the screen state machine and owner of every long-lived game object.
#pragma once

#include "battle/links.h"
#include "platform/canvas.h"
#include "platform/ownedglobal.h"
#include "platform/random.h"
#include "platform/switches.h"
#include "screens/gamescreen.h"
#include "screens/results.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TBitmap;
class TBT;
class TCanvas;
class TGButtons;
class TGLineFont;
class THelpCard;
class TGSystemFont;
class TBattle;
class TBattleArt;
struct TBattleView;
class TPackListTBT;
class TMatch;
class TNetSession;
class TPlayerProf;
class TReplayRecorder;
class TStandIn;
class TWatch;
struct TReplay;
struct TReplayEvent;
enum TReplayEnd : std::uint8_t;
class TSoundManager;

// What the window asks the player on the game's behalf, in dialogs of its own.
struct TAskers {
    // Asks for the second player's name and, once given (Windows-1251, a profile name's
    // characters), hands it to answer; a player who thinks better of the match gives none.
    std::function<void(std::function<void(std::string)> answer)> SecondName;
    // Opens the dialog of a network match, which calls HostMatch, JoinMatch and CancelNetwork.
    std::function<void()> Network;
};

class TGame {
public:
    // Two seconds: how long a round watched or played from the command line shows its result.
    static constexpr std::int32_t ResultHoldFrames = 72;
    // Battle frames per composed frame of a round watched fast.
    static constexpr std::int32_t FastWatchFrames = 4;

    // Declared first: the sound manager and the battle read it until the very end.
    TSwitches Switches;

    // Raises EAssetError (graphics/asseterror.h) when an asset file is missing, damaged or
    // incomplete; the message names the file. frameRate tells the battle's debug overlay how
    // fast the window runs; without it the overlay shows 0. roundSeeds starts the sequence every
    // round's seed is drawn from: the same one gives the same rounds to the same input.
    explicit TGame(std::function<double()> frameRate = {}, std::uint32_t roundSeeds = ClockSeed());
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    void Click(std::int32_t x, std::int32_t y);
    void KeyDown(std::uint16_t key);
    // The player went to another window: a battle, played or watched, pauses until P.
    void FocusLost();
    // Checks the end of a battle, composes the frame and copies it onto canvas; false when canvas
    // held that very frame already, so that it need not be shown again.
    bool Compose(TCanvas& canvas);
    // Where the last Compose that returned true changed the canvas: a battle frame's changed
    // rectangles, or the whole frame.
    std::span<const TRect> Composed() const { return ComposedRects; }

    TGameScreen CurrentScreen() const { return Screen; }
    // The buttons of every screen, for a pad to move their focus over.
    TGButtons& MenuButtons() { return *Buttons; }
    // Shows a recorded round on the battle screen; Esc leaves it for the menu, or the program when
    // quitAtEnd, which also ends the program with the round, its result screen held for
    // ResultHoldFrames first.
    void Watch(const TReplay& replay, bool quitAtEnd);
    bool Watching() const { return WatchedRound != nullptr; }
    bool HelpOpen() const { return ShowingHelp; }
    bool Paused() const { return BattlePaused && Screen == gsBattle; }
    // Plays a recorded round as the player: its input stands in for the keys and the mouse, which
    // the game ignores meanwhile; the round counts in the profile and is recorded as one played.
    // With quitAtEnd the program ends with it, as after Watch; else the player goes on from where
    // the round left the screens.
    void PlayRecorded(const TReplay& replay, bool quitAtEnd);
    // The live battle, as the screens see it; a watched round is not this one.
    const TBattle& Battle() const { return *LiveBattle; }
    void SetAskers(TAskers askers) { Askers = std::move(askers); }
    // The two-player match under way, if any.
    const TMatch* Match() const { return CurrentMatch.get(); }
    // Frames the page between a match's rounds stays before the next round starts.
    static constexpr std::int32_t MatchPageFrames = 108;

    // A network match (netmatch.cpp): wait for an opponent on port, or join the game waiting at
    // host; either ends what the last one began. The match starts by itself once connected.
    void HostMatch(std::uint16_t port);
    void JoinMatch(const std::string& host, std::uint16_t port);
    // The player gave up waiting or connecting.
    void CancelNetwork();
    // Waiting for an opponent, connecting or greeting.
    bool NetworkBusy() const;
    // A match of either kind is under way.
    bool MatchRunning() const { return CurrentMatch != nullptr; }
    // What the dialog says of the network, in the player's language: how it goes, or how the
    // last network match ended.
    std::string NetworkStatus() const;

private:
    // The process-wide instances reached through globals; declared first so that they outlive
    // the battle manager when TGame goes.
    TOwnedGlobal<TPlayerProf> OwnPlayerProf;
    TOwnedGlobal<TGSystemFont> OwnSystemFont;
    TOwnedGlobal<TGLineFont> OwnLineFont;
    TOwnedGlobal<TGLineFont> OwnLineFont2;
    TOwnedGlobal<TSoundManager> OwnSoundManager;

    std::unique_ptr<TBitmap> FrameBitmap;
    std::unique_ptr<TBT> BattleImage;
    // The surface holds the live battle's picture as its last kept frame left it.
    bool SurfaceKeepsBattle = false;
    std::vector<TRect> ComposedRects;
    TGameScreen Screen = gsMenu;
    std::unique_ptr<TGButtons> Buttons;
    std::shared_ptr<const TBattleArt> BattleArt;
    // What the battles reach outside themselves; a watched round's gets a scratch player.
    TBattleLinks Links;
    std::unique_ptr<TBattle> LiveBattle;
    // Every round's seed is drawn here, so that nothing the screens or the music draw reaches a
    // round: the round is its seed and the player's input.
    TRandom RoundSeeds;
    std::uint32_t FrameWidth = 0;
    std::uint32_t FrameHeight = 0;
    std::unique_ptr<TBT> TitleImage;
    std::unique_ptr<TBT> LogoImage;
    std::unique_ptr<TPackListTBT> FontPack;
    // Every round played on the battle screen, recorded as it is played.
    std::unique_ptr<TReplayRecorder> Recorder;
    // The round last recorded, for key R on the round-won and game-over screens.
    std::unique_ptr<TReplay> LastRound;
    std::unique_ptr<TWatch> WatchedRound;
    std::unique_ptr<TStandIn> StandIn;
    // Frames left before a round watched or played from the command line lets the program end; 0
    // when none is due.
    std::int32_t QuitHold = 0;
    std::unique_ptr<THelpCard> Help;
    bool ShowingHelp = false;
    bool BattlePaused = false;
    bool WatchFast = false;
    // The points of the round last won, as the battle gave them to the profile.
    std::int32_t LastPoints = 0;
    // What the result screen says, made when it comes.
    TResultPage ResultTexts;
    // The notes over the battle, in the player's language, made once.
    std::array<std::string, 2> PauseNote;
    std::array<std::string, 1> HelpHintNote;
    std::array<std::string, 2> ReplayNote;
    std::array<std::string, 2> FastReplayNote;
    TAskers Askers;
    std::unique_ptr<TMatch> CurrentMatch;
    // Frames left of the page between a match's rounds.
    std::int32_t MatchPageLeft = 0;
    std::unique_ptr<TNetSession> Net;
    // How the last network match ended, shown over the title until the next click or key.
    std::string NetNote;

    void Create(std::function<double()> frameRate);
    TBattleLinks BattleLinks(std::function<double()> frameRate);
    void PaintCorners(TBT& target);
    void CheckBattleOver();
    void MakeNotes();
    // F1 opens and closes the help; while it is open Esc closes it and no other key acts. True
    // when the help took the key.
    bool HelpKey(std::uint16_t key);
    void WatchKey(std::uint16_t key);
    void BattleKey(std::uint16_t key);
    // Runs the battle frames of this composed frame; returns how many ran.
    std::int32_t ComposeBattle();
    // The live battle keeps its own picture and draws only what changed; a network match's and a
    // watched round's frames are drawn whole into BattleImage.
    bool KeepsPicture() const { return !Watching() && !NetMatch(); }
    const TBT& BattlePicture() const;
    // The one place where the battle's picture reaches the window's surface: only what changed
    // when the surface still holds the live battle's last frame, else all of it.
    void PresentBattle(TBitmap& surface);
    bool BattleNotesShown() const;
    void DrawBattleNotes();
    // The intro of a new player's first battle, where the help is offered.
    bool OffersHelp() const;
    void ClearFrame();
    void ShowMenu();
    // What the keys and clicks do on the battle screen, the player's or the stand-in's.
    void BattleAction(const TReplayEvent& event);
    // The battle hears of a key or click only through here, so the recording misses nothing.
    void BattleInput(const TReplayEvent& event);
    void StartRound(bool nextRound);
    // Two players on this keyboard: the second is asked for a name, and the match starts with it.
    void AskForLocalMatch();
    void StartLocalMatch(std::string second);
    void StartMatchRound();
    // The battle screen and its song, for a match's round about to start.
    void EnterMatchRound();
    // The round of a match is over: the score moves on and the match's page comes.
    void MatchRoundOver(const TBattleView& view);
    void StepMatchPage();
    // Esc or "Back": the match ends where it stands, and the title comes.
    void LeaveMatch();
    // The next round once the page between rounds has run out: the host or a local match starts
    // it, a joiner takes the host's.
    void NextMatchRound();

    // The network match (netmatch.cpp), once a composed frame before anything else.
    void StepNetwork();
    void StartNetMatch();
    void JoinNetRound();
    // The session ended: the round so far is kept, the reason shows over the title.
    void EndNetMatch();
    bool NetMatch() const { return Net != nullptr && CurrentMatch != nullptr; }
    // Writes the round's replay when one is being recorded.
    void FinishRecording(TReplayEnd end);
    void StopWatching(TGameScreen next);
    void EndOfWatch();
    // Ends the program after a round from the command line: at once, or after its result screen.
    void QuitAfterRound();
    void CountDownQuit();
    void GiveStandInInput();
    void EndOfStandIn();
};

// Set by the menu button "Exit"; the frame loop ends the program on the next frame.
extern bool QuitRequested;
