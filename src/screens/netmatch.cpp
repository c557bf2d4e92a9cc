// netmatch.cpp: the game screens' side of a network match: hosting and joining from the dialog,
// the match's start and rounds on the session's lock-step, and how it ends.
#include "screens/_tgame.h"

#include "battle/battle.h"
#include "battle/replayround.h"
#include "net/session.h"
#include "platform/translation.h"
#include "profile/profile.h"
#include "screens/match.h"

namespace {

const char* const Context = "TNetwork";

// Computed on the first match of the program: a fraction of a second no single player pays.
std::uint64_t OwnFingerprint(const std::shared_ptr<const TBattleArt>& art) {
    static const std::uint64_t fingerprint = Fingerprint(art);
    return fingerprint;
}

std::string StatusText(const TNetSession& net) {
    switch (net.State()) {
    case TNetState::Idle:
        return {};
    case TNetState::Waiting:
        return Translate(Context, "waiting for an opponent on port %1", {net.Port()});
    case TNetState::Connecting:
    case TNetState::Greeting:
        return Translate(Context, "connecting");
    case TNetState::Connected:
        return Translate(Context, "connected to %1", net.PeerName());
    case TNetState::Ended:
        break;
    }
    return Translate(Context, DescribeFault(net.Fault()).c_str());
}

} // namespace

void TGame::HostMatch(std::uint16_t port) {
    CancelNetwork();
    Net = std::make_unique<TNetSession>(
        TNetIdentity{PELLMORE_VERSION, PlayerProf->Name, OwnFingerprint(BattleArt)});
    Net->Host(port);
}

void TGame::JoinMatch(const std::string& host, std::uint16_t port) {
    CancelNetwork();
    Net = std::make_unique<TNetSession>(
        TNetIdentity{PELLMORE_VERSION, PlayerProf->Name, OwnFingerprint(BattleArt)});
    Net->Join(host, port);
}

void TGame::CancelNetwork() {
    if (Net) {
        Net->Leave();
        Net.reset();
    }
    NetNote.clear();
}

bool TGame::NetworkBusy() const {
    if (!Net) {
        return false;
    }
    const TNetState state = Net->State();
    return state == TNetState::Waiting || state == TNetState::Connecting ||
           state == TNetState::Greeting;
}

std::string TGame::NetworkStatus() const {
    return Net ? StatusText(*Net) : NetNote;
}

// The battle screen steps the match itself (ComposeBattle); every other screen keeps the link.
void TGame::StepNetwork() {
    if (!Net) {
        return;
    }
    if (Screen != gsBattle || Watching()) {
        Net->Frame(nullptr);
    }
    if (Net->State() == TNetState::Connected && !CurrentMatch && Screen == gsMenu) {
        StartNetMatch();
    }
    if (Net->State() == TNetState::Ended && CurrentMatch) {
        EndNetMatch();
    }
}

// The host plays the left tank and deals every round; the joiner waits for the host's first.
void TGame::StartNetMatch() {
    const bool host = Net->IsHost();
    CurrentMatch = std::make_unique<TMatch>(host ? PlayerProf->Name : Net->PeerName(),
                                            host ? Net->PeerName() : PlayerProf->Name);
    LiveBattle->SetNames(CurrentMatch->LeftName(), CurrentMatch->RightName());
    Net->StartMatch(*LiveBattle, Recorder.get());
    ShowingHelp = false;
    if (host) {
        StartMatchRound();
    } else {
        ResultTexts = {{Translate(Context, "connected to %1", Net->PeerName())}, {}};
        Screen = gsMatch;
        MatchPageLeft = 0;
    }
}

void TGame::JoinNetRound() {
    TLockStep* lock = Net->Match();
    if (lock == nullptr || !lock->RoundWaiting()) {
        return;
    }
    EnterMatchRound();
    lock->JoinRound();
    Recorder->Begin(*LiveBattle);
}

void TGame::EndNetMatch() {
    const bool over = CurrentMatch->Over();
    if (Screen == gsBattle && !Watching()) {
        FinishRecording(reClosed);
    }
    // A match played to its end needs no word on how the link went afterwards.
    NetNote = over ? std::string() : StatusText(*Net);
    Net.reset();
    CurrentMatch.reset();
    if (Watching()) {
        StopWatching(gsMenu);
    }
    ShowMenu();
}
