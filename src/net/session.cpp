// session.cpp: the session's states. Both ends greet at once and each judges the other's
// greeting, so either end can refuse and both tell their players the same reason.
#include "net/session.h"

#include "platform/messagelink.h"
#include "platform/netlink.h"

#include <algorithm>
#include <random>
#include <utility>

namespace {

// Frames without anything sent before the session says it is alive: well inside the silence
// that ends a match.
constexpr std::int32_t KeepAliveFrames = 18;
// The match's messages a joiner may get before its battle is ready.
constexpr std::size_t MaxEarly = TLockStep::Window + 64;
// Frames between a held joiner's attempts to reach its host again.
constexpr std::int32_t RedialFrames = 36;
// Frames of silence after which the players are told the opponent may be gone.
constexpr std::int32_t QuietFrames = 72;

// Maps by name because the two enums number the same reasons differently: MatchRunning is 3 in a
// refusal and 10 as a fault. The return after the switch serves only a value outside the enum.
TNetFault FaultOf(TRefuseReason reason) {
    switch (reason) {
    case TRefuseReason::VersionDiffers:
        return TNetFault::VersionDiffers;
    case TRefuseReason::FingerprintDiffers:
        return TNetFault::FingerprintDiffers;
    case TRefuseReason::MatchRunning:
        return TNetFault::MatchRunning;
    case TRefuseReason::NoSuchMatch:
        return TNetFault::NoSuchMatch;
    case TRefuseReason::WatchersFull:
        return TNetFault::WatchersFull;
    }
    return TNetFault::ProtocolFault;
}

TNetFault FaultOf(TLinkTrouble trouble) {
    switch (trouble) {
    case TLinkTrouble::None:
        break;
    case TLinkTrouble::NoPath:
        return TNetFault::NoPath;
    case TLinkTrouble::NoRelay:
        return TNetFault::NoRelay;
    case TLinkTrouble::RelayRefused:
        return TNetFault::RelayRefused;
    }
    return TNetFault::ConnectFailed;
}

// A secret, not a round's chance: it comes from the system, not from a seedable generator.
std::uint64_t NewToken() {
    std::random_device entropy;
    // The cast comes before the shift, as a 32-bit value cannot be shifted by 32. Draws of 1 and 2
    // give 0x100000002 or 0x200000001, since the order of the two calls is not fixed.
    const std::uint64_t token = (static_cast<std::uint64_t>(entropy()) << 32) | entropy();
    // In a hello 0 stands for no token, so a draw of 0 becomes 1.
    return token == 0 ? 1 : token;
}

} // namespace

std::string DescribeFault(TNetFault fault) {
    switch (fault) {
    case TNetFault::None:
        return "the match is over";
    case TNetFault::PeerLeft:
        return "the opponent left the match";
    case TNetFault::PeerClosed:
        return "the opponent closed the connection or crashed";
    case TNetFault::Silence:
        return "nothing arrived from the opponent for 10 seconds";
    case TNetFault::ConnectFailed:
        return "the connection was refused";
    case TNetFault::ListenFailed:
        return "the port could not be opened";
    case TNetFault::VersionDiffers:
        return "the opponent's game is another version";
    case TNetFault::FingerprintDiffers:
        return "the two builds compute rounds differently";
    case TNetFault::OutOfStep:
        return "the games went out of step";
    case TNetFault::ProtocolFault:
        return "the opponent sent a damaged message";
    case TNetFault::MatchRunning:
        return "the host is already playing a match";
    case TNetFault::NoSuchMatch:
        return "the host has no match to go back to or to watch";
    case TNetFault::WatchersFull:
        return "the host has all the watchers it can take";
    case TNetFault::FellBehind:
        return "this game could not keep up with the match";
    case TNetFault::NoPath:
        return "no way through the routers to the host was found";
    case TNetFault::NoRelay:
        return "no direct way to the host, and no TURN relay is configured";
    case TNetFault::RelayRefused:
        return "no direct way to the host, and the TURN relay refused the credentials or did "
               "not answer";
    }
    return "the match is over";
}

TNetSession::TNetSession(TNetIdentity me)
    : Me(std::move(me)), Link(std::make_unique<TNetLink>(NetProtocol::MaxMessage)) {}

// Defined here, where netlink.h makes TNetLink complete, as std::unique_ptr needs in order to
// delete it.
TNetSession::~TNetSession() = default;

// Both limits are set before the link listens, so they hold from the first connection on. A port
// that cannot be had ends the session at once, with the link's own text as the detail.
bool TNetSession::Host(std::uint16_t port) {
    Role = TLockRole::Host;
    // Watchers stay candidates of the link for as long as they watch.
    Link->SetCandidateLimit(NetProtocol::MaxGreetings + NetProtocol::MaxWatchers);
    Link->SetSendLimit(NetProtocol::WatcherBuffer);
    std::string error;
    if (!Link->Listen(port, error)) {
        End(TNetFault::ListenFailed, error);
        return false;
    }
    FState = TNetState::Waiting;
    return true;
}

// Shares Rejoin's dialling with a new token, then corrects the purpose. That is early enough,
// because the hello is built only when Frame handles the Connected event.
void TNetSession::Join(const std::string& host, std::uint16_t port) {
    Rejoin(host, port, NewToken());
    Purpose = TGreetPurpose::Play;
}

// The link is made elsewhere, so there is no address. The empty HostName later keeps KeepHeld from
// dialling again, and keeps Frame from counting silence while the link is still connecting.
void TNetSession::JoinOver(std::unique_ptr<TMessageLink> link) {
    Role = TLockRole::Joiner;
    Purpose = TGreetPurpose::Play;
    FToken = NewToken();
    HostName.clear();
    FHostPort = 0;
    FState = TNetState::Connecting;
    Silence.Heard();
    Dialling = true;
    Link->Attach(std::move(link));
}

// JoinOver sets a joiner's role, purpose and token, so the watcher's own values must come after
// it.
void TNetSession::WatchOver(std::unique_ptr<TMessageLink> link) {
    JoinOver(std::move(link));
    FToken = 0;
    Role = TLockRole::Watcher;
    Purpose = TGreetPurpose::Watch;
}

void TNetSession::Adopt(std::unique_ptr<TMessageLink> link) {
    Link->Adopt(std::move(link));
}

void TNetSession::Rejoin(const std::string& host, std::uint16_t port, std::uint64_t token) {
    Role = TLockRole::Joiner;
    Purpose = TGreetPurpose::Rejoin;
    FToken = token;
    HostName = host;
    FHostPort = port;
    FState = TNetState::Connecting;
    Silence.Heard();
    Dialling = true;
    Link->Connect(host, port);
}

void TNetSession::Watch(const std::string& host, std::uint16_t port) {
    Rejoin(host, port, 0);
    Role = TLockRole::Watcher;
    Purpose = TGreetPurpose::Watch;
}

// Kept in frames: 10 s become 360, and anything over 600 s becomes 21600. With 0 a broken match is
// not really held, as KeepHeld ends it within the same Frame.
void TNetSession::SetRejoinWait(std::int32_t seconds) {
    RejoinFrames =
        std::clamp(seconds, 0, NetProtocol::MaxRejoinSeconds) * NetProtocol::FramesPerSecond;
}

void TNetSession::SetWatcherLimit(std::int32_t watchers) {
    // Clamped while still signed, since a negative number cast first would become a huge limit: -1
    // gives 0, and 20 gives 8.
    WatcherLimit =
        static_cast<std::size_t>(std::clamp<std::int32_t>(watchers, 0, NetProtocol::MaxWatchers));
}

// The result is -1 when there is no countdown. One starts while the link still stands, after 72
// quiet frames of a running match, and Frame uses the same answer to decide whether the battle may
// go on.
std::int32_t TNetSession::SecondsToReturn() const {
    std::int32_t gone = 0;
    if (FState == TNetState::Held) {
        gone = HeldFrames;
    } else if (FState == TNetState::Connected && Lock && Silence.Frames() >= QuietFrames) {
        gone = Silence.Frames();
    } else {
        return -1;
    }
    const std::int32_t left = std::max(0, RejoinFrames - gone);
    // Rounds up, so 0 appears only when no time is left: 1 frame gives 1 s, and 37 frames give 2
    // s.
    return (left + NetProtocol::FramesPerSecond - 1) / NetProtocol::FramesPerSecond;
}

// Hands the new lockstep what arrived before the battle was ready, in order of arrival. The
// reference returned lasts until the next StartMatch or the session's destruction.
TLockStep& TNetSession::StartMatch(TBattle& battle, TReplayRecorder* recorder) {
    Lock = std::make_unique<TLockStep>(battle, Role, Me.GameVersion, recorder);
    for (const std::vector<std::uint8_t>& bytes : Early) {
        TMessage message;
        std::string error;
        // Frame decoded these bytes before Handle stored them, so the result is not checked again.
        DecodeMessage(bytes, message, error);
        Lock->Receive(message);
    }
    Early.clear();
    return *Lock;
}

// The order of the steps counts: network events first, then the silence check, then the held
// match, and only then the battle, so that it does not play on a link just found dead. Returns
// what the lockstep's Tick gave, or 0 when the battle waited.
std::int32_t TNetSession::Frame(TBT* target) {
    for (TNetEvent& event : Link->Poll()) {
        // An earlier event of this batch may have ended the session, and a later one could
        // otherwise move FState out of Ended.
        if (FState == TNetState::Ended) {
            break;
        }
        // Events of any other connection must not touch the match's state below, which belongs to
        // the peer alone.
        if (event.Candidate != 0 && event.Candidate != Chosen) {
            HearCandidate(event);
            continue;
        }
        switch (event.Kind) {
        case TNetEventKind::Connected:
            Dialling = false;
            Greet();
            break;
        case TNetEventKind::Message: {
            Silence.Heard();
            TMessage message;
            std::string error;
            if (DecodeMessage(event.Bytes, message, error)) {
                Handle(message, event.Bytes);
            } else {
                // The farewell goes first because End closes the link.
                Send(TBye{TNetFault::ProtocolFault});
                End(TNetFault::ProtocolFault, error);
            }
            break;
        }
        case TNetEventKind::Closed:
            LinkGone(TNetFault::PeerClosed, event.Text);
            break;
        case TNetEventKind::Failed:
            Dialling = false;
            // A held joiner whose dial failed stays held; with Dialling cleared, KeepHeld tries
            // again.
            if (FState != TNetState::Held) {
                End(FaultOf(event.Trouble), event.Text);
            }
            break;
        case TNetEventKind::TurnedAway:
            TurnedAway = true;
            break;
        case TNetEventKind::Candidate:
            break;
        case TNetEventKind::Refused:
            ++Strays;
            break;
        }
    }
    AgeCandidates();
    // A link made across routers gives up by itself when it finds no path, and says why.
    const bool dialled = FState == TNetState::Connecting && !HostName.empty();
    // Waiting and Held are left out: the first has no peer yet, and the second is timed by
    // HeldFrames instead.
    const bool linked = dialled || FState == TNetState::Greeting || FState == TNetState::Connected;
    if (linked && Silence.Tick()) {
        LinkGone(TNetFault::Silence, "nothing from the opponent");
    }
    KeepHeld();
    std::int32_t played = 0;
    // While the opponent is quiet the battle waits for it, as the players are told.
    if (Lock && FState == TNetState::Connected && SecondsToReturn() < 0) {
        played = Lock->Tick(target);
        FlushMatch();
    }
    FeedWatchers();
    KeepAlive();
    return played;
}

void TNetSession::KeepAlive() {
    if (FState == TNetState::Ended || ++SinceSent < KeepAliveFrames) {
        return;
    }
    // Send resets this too, but in Waiting or Held nothing is sent to a peer here, and without the
    // reset the watchers would get a TAlive every frame.
    SinceSent = 0;
    if (FState == TNetState::Greeting || FState == TNetState::Connected) {
        Send(TAlive{});
    }
    // Watchers hear the host even while the match waits for its opponent.
    for (const TWatcher& watcher : Watchers) {
        Link->SendTo(watcher.Id, EncodeMessage(TAlive{}));
    }
}

// A link that breaks during a player's match holds it: the host waits for its opponent to come
// back, the joiner dials again; anything else ends it.
void TNetSession::LinkGone(TNetFault fault, std::string detail) {
    if (FState == TNetState::Held) {
        // A return that broke off: the joiner dials again.
        HeldGreeted = false;
        Dialling = false;
        return;
    }
    // Only a player's match that has begun is held: before StartMatch there is no Lock, and a
    // watcher has no place in the match to come back to.
    if (FState != TNetState::Connected || !Lock || Role == TLockRole::Watcher) {
        if (fault == TNetFault::Silence) {
            Send(TBye{TNetFault::Silence});
        }
        return End(fault, std::move(detail));
    }
    FState = TNetState::Held;
    HeldGreeted = false;
    HeldFrames = 0;
    // Kept for KeepHeld, which reports this first cause if the wait runs out.
    HeldFault = fault;
    HeldDetail = std::move(detail);
    Purpose = TGreetPurpose::Rejoin;
    if (Role == TLockRole::Host) {
        // The host lets go of its opponent alone, not of the whole link. With Chosen at 0, every
        // numbered connection goes through HearCandidate again, a returning opponent's included.
        Link->DropPeer();
        Chosen = 0;
    } else {
        Link->Close();
        Dialling = false;
    }
}

void TNetSession::KeepHeld() {
    if (FState != TNetState::Held) {
        return;
    }
    // Neither a new dial nor a return that breaks off resets HeldFrames, so failed attempts cannot
    // stretch the wait.
    if (++HeldFrames >= RejoinFrames) {
        return End(HeldFault, HeldDetail);
    }
    // A link made through the lobby has no address to dial.
    if (Role == TLockRole::Joiner && !HostName.empty() && !Dialling &&
        HeldFrames % RedialFrames == 0) {
        // Reached at held frames 36, 72 and so on, once a second, unless the last attempt is still
        // open.
        Dialling = true;
        Silence.Heard();
        Link->Connect(HostName, FHostPort);
    }
}

// End tells the watchers but not the peer, so the peer's farewell is sent here first. A held match
// has no peer to tell.
void TNetSession::Leave() {
    if (FState == TNetState::Greeting || FState == TNetState::Connected) {
        Send(TBye{TNetFault::PeerLeft});
    }
    End(TNetFault::None, {});
}

std::uint16_t TNetSession::Port() const {
    return Link->ListeningPort();
}

// Reading the flag clears it, so the caller learns of it once.
bool TNetSession::TakeTurnedAway() {
    return std::exchange(TurnedAway, false);
}

void TNetSession::Send(const TMessage& message) {
    Link->Send(EncodeMessage(message));
    SinceSent = 0;
}

// A held match stays Held while it greets, which is how Handle knows to expect a TMatchSoFar after
// the hello.
void TNetSession::Greet() {
    if (FState != TNetState::Held) {
        FState = TNetState::Greeting;
    }
    Silence.Heard();
    Send(OwnHello());
}

// A host says Play with token 0 whatever its Purpose holds. The fields are filled by position, so
// they must keep THello's order.
THello TNetSession::OwnHello() const {
    const bool host = Role == TLockRole::Host;
    return THello{NetProtocol::Version,  Me.GameVersion,
                  ReplayFormat::Version, Me.Name,
                  Me.Fingerprint,        host ? TGreetPurpose::Play : Purpose,
                  host ? 0 : FToken};
}

void TNetSession::Deliver(std::int32_t to, const TMessage& message) {
    if (to == 0) {
        Send(message);
    } else {
        Link->SendTo(to, EncodeMessage(message));
    }
}

// Refusals and farewells count in any state, so they come before the check of turns. The bytes may
// be moved into Early, so the caller must not use them afterwards.
void TNetSession::Handle(const TMessage& message, std::vector<std::uint8_t>& bytes) {
    if (const auto* refuse = std::get_if<TRefuse>(&message)) {
        return End(FaultOf(refuse->Reason), "refused by the opponent");
    }
    if (const auto* bye = std::get_if<TBye>(&message)) {
        return End(bye->Reason, "the opponent ended the match");
    }
    const auto* soFar = std::get_if<TMatchSoFar>(&message);
    if (soFar != nullptr) {
        FSoFar = *soFar;
    }
    const auto* hello = std::get_if<THello>(&message);
    const bool greeting =
        FState == TNetState::Greeting || (FState == TNetState::Held && !HeldGreeted);
    // Back on a new link, the match waits for the host's account of it before anything.
    const bool returning = FState == TNetState::Held && HeldGreeted;
    // This fails in both directions: another message where a hello is due, and a hello where none
    // is.
    if (greeting != (hello != nullptr) || (returning && soFar == nullptr)) {
        Send(TBye{TNetFault::ProtocolFault});
        return End(TNetFault::ProtocolFault, "a greeting out of turn");
    }
    if (hello != nullptr) {
        return CheckHello(*hello);
    }
    if (returning) {
        FState = TNetState::Connected;
    }
    if (Lock) {
        Lock->Receive(message);
        return FlushMatch();
    }
    if (std::holds_alternative<TAlive>(message)) {
        return;
    }
    // A returning opponent or a watcher is sent the whole round so far at once.
    if (Early.size() == MaxEarly + (FSoFar ? FSoFar->Frames : 0)) {
        Send(TBye{TNetFault::OutOfStep});
        return End(TNetFault::OutOfStep, "the opponent ran ahead before the match began");
    }
    // Kept as they came: a round so far is many small frames.
    Early.push_back(std::move(bytes));
}

// Versions are compared before fingerprints, because a hello of another protocol was decoded
// without its fingerprint and would be refused for the wrong reason.
void TNetSession::CheckHello(const THello& hello) {
    if (hello.Protocol != NetProtocol::Version || hello.GameVersion != Me.GameVersion ||
        hello.ReplayFormat != ReplayFormat::Version) {
        Send(TRefuse{TRefuseReason::VersionDiffers});
        return End(TNetFault::VersionDiffers, "the opponent runs version " + hello.GameVersion);
    }
    if (hello.Fingerprint != Me.Fingerprint) {
        Send(TRefuse{TRefuseReason::FingerprintDiffers});
        return End(TNetFault::FingerprintDiffers, "the fingerprints differ");
    }
    FPeerName = hello.Name;
    if (FState == TNetState::Held) {
        // Not yet Connected: the match resumes only when Handle receives the TMatchSoFar.
        HeldGreeted = true;
    } else {
        FState = TNetState::Connected;
    }
}

// Needs Lock, which both callers test first. What the lockstep has queued goes out before the
// farewell, as a TBye is the last message of a side.
void TNetSession::FlushMatch() {
    for (const TMessage& message : Lock->TakeOutgoing()) {
        Send(message);
    }
    if (Lock->Fault() != TNetFault::None && FState != TNetState::Ended) {
        Send(TBye{Lock->Fault()});
        End(Lock->Fault(), Lock->FaultDetail());
    }
}

// Does not tell the peer, so a caller that owes it a farewell or a refusal sends that first.
// Watchers are told here, before the link closes, and None becomes PeerLeft because a farewell
// with reason 0 is refused as damaged.
void TNetSession::End(TNetFault fault, std::string detail) {
    for (const TWatcher& watcher : Watchers) {
        Link->SendTo(watcher.Id,
                     EncodeMessage(TBye{fault == TNetFault::None ? TNetFault::PeerLeft : fault}));
    }
    Watchers.clear();
    FState = TNetState::Ended;
    FFault = fault;
    FFaultDetail = std::move(detail);
    Pending.clear();
    Link->Close();
}
