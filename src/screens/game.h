// game.h: TGame, the owner of every long-lived game object and of the stack of screens; the window
// hands it keys, clicks and frames.
#pragma once

#include "battle/links.h"
#include "graphics/tbt.h"
#include "platform/canvas.h"
#include "platform/ownedglobal.h"
#include "platform/random.h"
#include "platform/switches.h"
#include "screens/context.h"
#include "screens/gamescreen.h"
#include "screens/screenstack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class TBitmap;
class TBT;
class TCanvas;
class TGButtons;
class TGLineFont;
class TGSystemFont;
class TBattle;
class TBattleArt;
class TLobby;
class TMatch;
class TPackListTBT;
class TPlayerProf;
class TSoundManager;
struct TReplay;

class TGame {
public:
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

    // The top screen hears a key or click first, each one below only what those above let pass;
    // a key none took, F1, opens the help over any screen.
    void Click(std::int32_t x, std::int32_t y);
    void KeyDown(std::uint16_t key);
    // The player went to another window: a battle, played or watched, pauses until P.
    void FocusLost();
    // The network's turn, then every screen's, then the frame composed and copied onto canvas;
    // false when canvas held that very frame already, so that it need not be shown again.
    bool Compose(TCanvas& canvas);
    // Where the last Compose that returned true changed the canvas: a battle frame's changed
    // rectangles, or the whole frame.
    std::span<const TRect> Composed() const { return Frame.Changed; }

    // The screen the layers (help, pause) lie over.
    TGameScreen CurrentScreen() const;
    // The buttons of every screen, for a pad to move their focus over.
    TGButtons& MenuButtons() { return *Buttons; }
    // Shows a recorded round on the battle screen; Esc leaves it for the screen below, or the
    // program when quitAtEnd, which also ends the program with the round, its result screen held
    // for two seconds first.
    void Watch(const TReplay& replay, bool quitAtEnd);
    bool Watching() const;
    bool HelpOpen() const;
    bool Paused() const;
    // Plays a recorded round as the player: its input stands in for the keys and the mouse, which
    // the game ignores meanwhile; the round counts in the profile and is recorded as one played.
    // With quitAtEnd the program ends with it, as after Watch; else the player goes on from where
    // the round left the screens.
    void PlayRecorded(const TReplay& replay, bool quitAtEnd);
    // The live battle, as the screens see it; a watched round is not this one.
    const TBattle& Battle() const { return *LiveBattle; }
    void SetAskers(TAskers askers) { Askers = std::move(askers); }
    // The two-player match under way, if any.
    const TMatch* Match() const { return Play.Match.get(); }
    bool MatchRunning() const { return Play.Match != nullptr; }

    // A network match: wait for an opponent on port, or join the game waiting at host; either
    // ends what the last one began. The match starts by itself once connected.
    void HostMatch(std::uint16_t port);
    void JoinMatch(const std::string& host, std::uint16_t port);
    void WatchMatch(const std::string& host, std::uint16_t port);
    // The player gave up waiting or connecting.
    void CancelNetwork();
    // Waiting for an opponent, connecting or greeting.
    bool NetworkBusy() const;
    // What the dialog says of the network, in the player's language: how it goes, or how the
    // last network match ended.
    std::string NetworkStatus() const;
    // The online lobby (screens/lobbymatch.h): signs in to server:port as nick (empty: the
    // player's name), ending any lobby before; hosts a game announced there, or joins the open
    // game of the host nick, or watches its running match. Lobby is null before the first sign-in
    // and after CloseLobby.
    void OpenLobby(const std::string& server, std::uint16_t port, const std::string& nick);
    void CloseLobby();
    void HostOnline(std::uint16_t port);
    void JoinOnline(const std::string& nick);
    void WatchOnline(const std::string& nick);
    TLobby* Lobby() { return Play.Lobby.get(); }

private:
    // The process-wide instances reached through globals; declared first so that they outlive
    // the battle when TGame goes.
    TOwnedGlobal<TPlayerProf> OwnPlayerProf;
    TOwnedGlobal<TGSystemFont> OwnSystemFont;
    TOwnedGlobal<TGLineFont> OwnLineFont;
    TOwnedGlobal<TGLineFont> OwnLineFont2;
    TOwnedGlobal<TSoundManager> OwnSoundManager;

    // What a frame is composed in, and how the surface stands after it.
    struct TComposition {
        std::unique_ptr<TBitmap> Bitmap;
        TBT Image;
        bool SurfaceKeepsBattle = false;
        std::vector<TRect> Changed;
    };
    TComposition Frame;
    std::unique_ptr<TPackListTBT> FontPack;
    std::unique_ptr<TGButtons> Buttons;
    std::shared_ptr<const TBattleArt> BattleArt;
    // What the battles reach outside themselves; a watched round's gets a scratch player.
    TBattleLinks Links;
    std::unique_ptr<TBattle> LiveBattle;
    TRandom RoundSeeds;
    TRecording Recording;
    std::unique_ptr<TPictures> Pictures;
    TAskers Askers;
    TMatchState Play;
    TScreenStack Screens;
    std::unique_ptr<TScreenContext> Context;

    void Create(std::function<double()> frameRate);
    TBattleLinks BattleLinks(std::function<double()> frameRate);
    void MakePictures();
};
