// session.cpp: the session's states. Both ends greet at once and each judges the other's
// greeting, so either end can refuse and both tell their players the same reason.
#include "net/session.h"

#include "platform/netlink.h"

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
        }
    }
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
    Send(THello{NetProtocol::Version, Me.GameVersion, ReplayFormat::Version, Me.Name,
                Me.Fingerprint});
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
    Link->Close();
}
