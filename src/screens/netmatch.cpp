// netmatch.cpp: a network match on the screens.
#include "screens/netmatch.h"

#include "audio/sound.h"
#include "battle/battle.h"
#include "battle/replayround.h"
#include "net/lockstep.h"
#include "net/session.h"
#include "platform/messagelink.h"
#include "platform/switches.h"
#include "platform/translation.h"
#include "profile/profile.h"
#include "screens/battlescreen.h"
#include "screens/context.h"
#include "screens/match.h"
#include "screens/matchflow.h"
#include "screens/matchpage.h"
#include "screens/rejoinnote.h"
#include "screens/rounds.h"

#include <memory>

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
        if (net.StraysTurnedAway() > 0) {
            return Translate(Context, "waiting for an opponent on port %1 (%2 strays turned away)",
                             {net.Port(), net.StraysTurnedAway()});
        }
        return Translate(Context, "waiting for an opponent on port %1", {net.Port()});
    case TNetState::Connecting:
    case TNetState::Greeting:
        return Translate(Context, "connecting");
    case TNetState::Connected:
        return Translate(Context, "connected to %1", net.PeerName());
    case TNetState::Held:
        return Translate(Context, "%1 lost the connection: waiting %2 s", net.PeerName(),
                         net.SecondsToReturn());
    case TNetState::Ended:
        break;
    }
    return Translate(Context, DescribeFault(net.Fault()).c_str());
}

std::unique_ptr<TNetSession> NewSession(const TScreenContext& ctx) {
    auto net = std::make_unique<TNetSession>(
        TNetIdentity{PELLMORE_VERSION, ctx.Profile.Name, OwnFingerprint(ctx.Art)});
    if (const TSwitches* switches = ctx.Links.Switches) {
        net->SetRejoinWait(switches->RejoinWait);
        net->SetWatcherLimit(switches->Watchers);
    }
    return net;
}

// The host plays the left tank and deals every round; the joiner waits for the host's first. A
// watcher learns the names from the host's account of the match so far.
void StartNetMatch(TScreenContext& ctx) {
    TNetSession& net = *ctx.Play.Net;
    const bool host = net.IsHost();
    const std::string& right = net.IsWatcher() ? net.PeerName() : ctx.Profile.Name;
    ctx.Play.Match = std::make_unique<TMatch>(host ? ctx.Profile.Name : net.PeerName(),
                                              host ? net.PeerName() : right);
    ctx.Battle.SetNames(ctx.Play.Match->LeftName(), ctx.Play.Match->RightName());
    net.StartMatch(ctx.Battle, &ctx.Recording.Recorder);
    // A link made through the lobby has no address to come back to.
    if (!host && !net.IsWatcher() && !net.HostAddress().empty()) {
        KeepRejoinNote(TRejoinNote{net.HostAddress(), net.HostPort(), net.Token()});
    }
    // The help goes: the match does not wait for anyone to read it.
    ctx.Screens.PopToBottom();
    if (host) {
        StartMatchRound(ctx, nullptr);
    } else {
        TResultPage page{{Translate(Context, "connected to %1", net.PeerName())}, {}};
        ctx.Screens.Push(std::make_unique<TMatchPageScreen>(ctx, std::move(page), 0));
    }
}

// The host's round so far has been played here: the match shows where it stands, with the score
// as the round began.
void ResumeNetRound(TScreenContext& ctx) {
    const TMatchSoFar& soFar = *ctx.Play.Net->SoFar();
    ctx.Play.Match = std::make_unique<TMatch>(soFar.LeftName, soFar.RightName);
    ctx.Play.Match->Restore(soFar.Score.Left, soFar.Score.Right);
    ctx.Battle.SetNames(soFar.LeftName, soFar.RightName);
    ctx.Sound.PlayBattleSong();
    ctx.Screens.PopToBottom();
    ctx.Screens.Push(std::make_unique<TBattleScreen>(ctx, std::make_unique<TNetRound>(ctx)));
}

// The session ended: the round so far is kept, the reason shows over the title.
void EndNetMatch(TScreenContext& ctx) {
    DropRejoinNote();
    const bool over = ctx.Play.Match->Over();
    FinishRecording(ctx, reClosed);
    // A match played to its end needs no word on how the link went afterwards.
    ctx.Play.NetNote = over ? std::string() : StatusText(*ctx.Play.Net);
    ctx.Play.Net.reset();
    ctx.Play.Match.reset();
    ShowTitle(ctx);
}

} // namespace

void HostMatch(TScreenContext& ctx, std::uint16_t port) {
    CancelNetwork(ctx);
    ctx.Play.Net = NewSession(ctx);
    ctx.Play.Net->Host(port);
}

// A match this game played at that address until the game ended is joined again.
void JoinMatch(TScreenContext& ctx, const std::string& host, std::uint16_t port) {
    CancelNetwork(ctx);
    ctx.Play.Net = NewSession(ctx);
    if (const std::optional<TRejoinNote> note = RejoinNoteFor(host, port)) {
        ctx.Play.Net->Rejoin(host, port, note->Token);
    } else {
        ctx.Play.Net->Join(host, port);
    }
}

void JoinMatchOver(TScreenContext& ctx, std::unique_ptr<TMessageLink> link) {
    CancelNetwork(ctx);
    ctx.Play.Net = NewSession(ctx);
    ctx.Play.Net->JoinOver(std::move(link));
}

void WatchMatchOver(TScreenContext& ctx, std::unique_ptr<TMessageLink> link) {
    CancelNetwork(ctx);
    ctx.Play.Net = NewSession(ctx);
    ctx.Play.Net->WatchOver(std::move(link));
}

void WatchMatch(TScreenContext& ctx, const std::string& host, std::uint16_t port) {
    CancelNetwork(ctx);
    ctx.Play.Net = NewSession(ctx);
    ctx.Play.Net->Watch(host, port);
}

void CancelNetwork(TScreenContext& ctx) {
    if (ctx.Play.Net) {
        if (ctx.Play.Match) {
            DropRejoinNote();
        }
        ctx.Play.Net->Leave();
        ctx.Play.Net.reset();
    }
    ctx.Play.NetNote.clear();
}

bool NetworkBusy(const TScreenContext& ctx) {
    if (!ctx.Play.Net) {
        return false;
    }
    const TNetState state = ctx.Play.Net->State();
    return state == TNetState::Waiting || state == TNetState::Connecting ||
           state == TNetState::Greeting;
}

std::string NetworkStatus(const TScreenContext& ctx) {
    return ctx.Play.Net ? StatusText(*ctx.Play.Net) : ctx.Play.NetNote;
}

void StepNetwork(TScreenContext& ctx) {
    if (!ctx.Play.Net) {
        return;
    }
    const auto* battle = dynamic_cast<const TBattleScreen*>(ctx.Screens.Covered());
    if (battle == nullptr || !battle->Source().RunsNetwork()) {
        ctx.Play.Net->Frame(nullptr);
    }
    const TNetState state = ctx.Play.Net->State();
    if (state == TNetState::Connected && !ctx.Play.Match &&
        ctx.Screens.Covered()->Kind() == gsMenu) {
        StartNetMatch(ctx);
    }
    if (TLockStep* lock = ctx.Play.Net->Match(); lock && lock->TakeRestarted()) {
        ResumeNetRound(ctx);
    }
    if (state == TNetState::Ended && ctx.Play.Match) {
        EndNetMatch(ctx);
    }
}

std::vector<std::string> NetworkNotes(const TScreenContext& ctx, bool page) {
    std::vector<std::string> notes;
    const TNetSession* net = ctx.Play.Net.get();
    if (net == nullptr) {
        return notes;
    }
    if (net->IsWatcher()) {
        notes.push_back(Translate(Context, "WATCHING"));
    }
    if (const std::int32_t left = net->SecondsToReturn(); left >= 0) {
        const std::string& who = net->IsWatcher() ? ctx.Play.Match->LeftName() : net->PeerName();
        notes.push_back(Translate(Context, "%1 lost the connection: waiting %2 s", who, left));
        notes.push_back(Translate(Context, "Esc: give up"));
    }
    if (page && net->WatcherCount() > 0) {
        notes.push_back(
            Translate(Context, "%1 watching", {static_cast<std::int64_t>(net->WatcherCount())}));
    }
    return notes;
}

void JoinNetRound(TScreenContext& ctx, const TScreen& page) {
    TLockStep* lock = ctx.Play.Net->Match();
    if (lock == nullptr || !lock->RoundWaiting()) {
        return;
    }
    ctx.Sound.PlayBattleSong();
    lock->JoinRound();
    ctx.Recording.Recorder.Begin(ctx.Battle);
    ctx.Screens.Replace(page,
                        std::make_unique<TBattleScreen>(ctx, std::make_unique<TNetRound>(ctx)));
}
