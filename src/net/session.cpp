// session.cpp: the session's states. Both ends greet at once and each judges the other's
// greeting, so either end can refuse and both tell their players the same reason.
#include "net/session.h"

#include "platform/netlink.h"

#include <algorithm>
#include <utility>

namespace {

// Frames without anything sent before the session says it is alive: well inside the silence
// that ends a match.
constexpr std::int32_t KeepAliveFrames = 18;
// The match's messages a joiner may get before its battle is ready.
constexpr std::size_t MaxEarly = TLockStep::Window + 64;

TNetFault FaultOf(TRefuseReason reason) {
    switch (reason) {
    case TRefuseReason::VersionDiffers:
        return TNetFault::VersionDiffers;
    case TRefuseReason::FingerprintDiffers:
        return TNetFault::FingerprintDiffers;
    case TRefuseReason::MatchRunning:
        return TNetFault::MatchRunning;
    }
    return TNetFault::ProtocolFault;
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
    }
    return "the match is over";
}

TNetSession::TNetSession(TNetIdentity me)
    : Me(std::move(me)), Link(std::make_unique<TNetLink>(NetProtocol::MaxMessage)) {
    Early.reserve(MaxEarly);
}

TNetSession::~TNetSession() = default;

bool TNetSession::Host(std::uint16_t port) {
    Role = TLockRole::Host;
    Link->SetBusyReply(EncodeMessage(TRefuse{TRefuseReason::MatchRunning}));
    Link->SetCandidateLimit(NetProtocol::MaxGreetings);
    std::string error;
    if (!Link->Listen(port, error)) {
        End(TNetFault::ListenFailed, error);
        return false;
    }
    FState = TNetState::Waiting;
    return true;
}

void TNetSession::Join(const std::string& host, std::uint16_t port) {
    Role = TLockRole::Joiner;
    FState = TNetState::Connecting;
    Silence.Heard();
    Link->Connect(host, port);
}

TLockStep& TNetSession::StartMatch(TBattle& battle, TReplayRecorder* recorder) {
    Lock = std::make_unique<TLockStep>(battle, Role, Me.GameVersion, recorder);
    for (const TMessage& message : Early) {
        Lock->Receive(message);
    }
    Early.clear();
    return *Lock;
}

std::int32_t TNetSession::Frame(TBT* target) {
    for (const TNetEvent& event : Link->Poll()) {
        if (FState == TNetState::Ended) {
            break;
        }
        if (event.Candidate != 0 && event.Candidate != Chosen) {
            HearCandidate(event);
            continue;
        }
        switch (event.Kind) {
        case TNetEventKind::Connected:
            Greet();
            break;
        case TNetEventKind::Message: {
            Silence.Heard();
            TMessage message;
            std::string error;
            if (DecodeMessage(event.Bytes, message, error)) {
                Handle(message);
            } else {
                Send(TBye{TNetFault::ProtocolFault});
                End(TNetFault::ProtocolFault, error);
            }
            break;
        }
        case TNetEventKind::Closed:
            End(TNetFault::PeerClosed, event.Text);
            break;
        case TNetEventKind::Failed:
            End(TNetFault::ConnectFailed, event.Text);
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
    const bool linked = FState == TNetState::Connecting || FState == TNetState::Greeting ||
                        FState == TNetState::Connected;
    if (linked && Silence.Tick()) {
        Send(TBye{TNetFault::Silence});
        End(TNetFault::Silence, "nothing from the opponent");
    }
    std::int32_t played = 0;
    if (Lock && FState == TNetState::Connected) {
        played = Lock->Tick(target);
        FlushMatch();
    }
    if ((FState == TNetState::Greeting || FState == TNetState::Connected) &&
        ++SinceSent >= KeepAliveFrames) {
        Send(TAlive{});
    }
    return played;
}

void TNetSession::Leave() {
    if (FState == TNetState::Greeting || FState == TNetState::Connected) {
        Send(TBye{TNetFault::PeerLeft});
    }
    End(TNetFault::None, {});
}

std::uint16_t TNetSession::Port() const {
    return Link->ListeningPort();
}

bool TNetSession::TakeTurnedAway() {
    return std::exchange(TurnedAway, false);
}

void TNetSession::Send(const TMessage& message) {
    Link->Send(EncodeMessage(message));
    SinceSent = 0;
}

void TNetSession::Greet() {
    FState = TNetState::Greeting;
    Silence.Heard();
    Send(OwnHello());
}

THello TNetSession::OwnHello() const {
    return THello{NetProtocol::Version, Me.GameVersion, ReplayFormat::Version, Me.Name,
                  Me.Fingerprint};
}

void TNetSession::HearCandidate(const TNetEvent& event) {
    const bool pending =
        std::ranges::any_of(Pending, [&](const TPending& p) { return p.Id == event.Candidate; });
    if (event.Kind == TNetEventKind::Candidate) {
        Pending.push_back(TPending{event.Candidate, 0});
        // Greeted at once, as a joiner greets the host, so a real opponent judges us meanwhile.
        Link->SendTo(event.Candidate, EncodeMessage(OwnHello()));
        return;
    }
    // Whatever was already under way from one turned away or passed over is not counted again.
    if (!pending || FState != TNetState::Waiting) {
        return;
    }
    if (event.Kind != TNetEventKind::Message) {
        return TurnAwayStray(event.Candidate, nullptr);
    }
    TMessage message;
    std::string error;
    if (!DecodeMessage(event.Bytes, message, error)) {
        const TMessage bye = TBye{TNetFault::ProtocolFault};
        return TurnAwayStray(event.Candidate, &bye);
    }
    JudgeCandidate(event.Candidate, message);
}

void TNetSession::JudgeCandidate(std::int32_t id, const TMessage& message) {
    if (std::holds_alternative<TAlive>(message)) {
        return;
    }
    const auto* hello = std::get_if<THello>(&message);
    if (hello == nullptr) {
        const TMessage bye = TBye{TNetFault::ProtocolFault};
        return TurnAwayStray(id, &bye);
    }
    if (hello->Protocol != NetProtocol::Version || hello->GameVersion != Me.GameVersion ||
        hello->ReplayFormat != ReplayFormat::Version) {
        const TMessage refuse = TRefuse{TRefuseReason::VersionDiffers};
        return TurnAwayStray(id, &refuse);
    }
    if (hello->Fingerprint != Me.Fingerprint) {
        const TMessage refuse = TRefuse{TRefuseReason::FingerprintDiffers};
        return TurnAwayStray(id, &refuse);
    }
    Link->Choose(id);
    Chosen = id;
    Pending.clear();
    Silence.Heard();
    SinceSent = 0;
    FPeerName = hello->Name;
    FState = TNetState::Connected;
}

void TNetSession::TurnAwayStray(std::int32_t id, const TMessage* farewell) {
    Link->Dismiss(id, farewell != nullptr ? EncodeMessage(*farewell) : std::vector<std::uint8_t>{});
    std::erase_if(Pending, [id](const TPending& p) { return p.Id == id; });
    ++Strays;
}

void TNetSession::AgeCandidates() {
    std::vector<std::int32_t> late;
    for (TPending& p : Pending) {
        if (++p.Frames >= NetProtocol::GreetingFrames) {
            late.push_back(p.Id);
        }
    }
    for (const std::int32_t id : late) {
        TurnAwayStray(id, nullptr);
    }
}

void TNetSession::Handle(const TMessage& message) {
    if (const auto* refuse = std::get_if<TRefuse>(&message)) {
        return End(FaultOf(refuse->Reason), "refused by the opponent");
    }
    if (const auto* bye = std::get_if<TBye>(&message)) {
        return End(bye->Reason, "the opponent ended the match");
    }
    const auto* hello = std::get_if<THello>(&message);
    if ((FState == TNetState::Greeting) != (hello != nullptr)) {
        Send(TBye{TNetFault::ProtocolFault});
        return End(TNetFault::ProtocolFault, "a greeting out of turn");
    }
    if (hello != nullptr) {
        return CheckHello(*hello);
    }
    if (Lock) {
        Lock->Receive(message);
        return FlushMatch();
    }
    if (std::holds_alternative<TAlive>(message)) {
        return;
    }
    if (Early.size() == MaxEarly) {
        Send(TBye{TNetFault::OutOfStep});
        return End(TNetFault::OutOfStep, "the opponent ran ahead before the match began");
    }
    Early.push_back(message);
}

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
    FState = TNetState::Connected;
}

void TNetSession::FlushMatch() {
    for (const TMessage& message : Lock->TakeOutgoing()) {
        Send(message);
    }
    if (Lock->Fault() != TNetFault::None && FState != TNetState::Ended) {
        Send(TBye{Lock->Fault()});
        End(Lock->Fault(), Lock->FaultDetail());
    }
}

void TNetSession::End(TNetFault fault, std::string detail) {
    FState = TNetState::Ended;
    FFault = fault;
    FFaultDetail = std::move(detail);
    Pending.clear();
    Link->Close();
}
