// lobby.cpp: TLobby, the lobby's events turned into the game's lists and the join exchange.
#include "net/lobby.h"

#include "net/lobbyaccount.h"
#include "platform/cp1251.h"
#include "profile/profilerec.h"

#include <utility>
#include <variant>

namespace {

constexpr std::size_t MatchIdLength = 12;
constexpr std::string_view MatchIdChars =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

TLobbyProblem ProblemOf(TLobbyFault fault) {
    switch (fault) {
    case TLobbyFault::Unreachable:
        return TLobbyProblem::Unreachable;
    case TLobbyFault::TlsRefused:
        return TLobbyProblem::TlsRefused;
    case TLobbyFault::SignInRefused:
        return TLobbyProblem::SignInRefused;
    case TLobbyFault::NickTaken:
        return TLobbyProblem::NoNickname;
    case TLobbyFault::RoomRefused:
        return TLobbyProblem::RoomRefused;
    case TLobbyFault::Kicked:
        return TLobbyProblem::Kicked;
    case TLobbyFault::RoomClosed:
        return TLobbyProblem::RoomClosed;
    case TLobbyFault::None:
    case TLobbyFault::ConnectionLost:
        break;
    }
    return TLobbyProblem::ConnectionLost;
}

// The name with a number after it, cut where it would no longer be a name.
std::string NumberedNick(const std::string& nick, int number) {
    const std::string suffix = std::to_string(number);
    return nick.substr(0, TProfileRec::NameCapacity - suffix.size()) + suffix;
}

} // namespace

TLobby::TLobby(TLobbySetup setup, std::uint32_t seed) : Setup(std::move(setup)), Random(seed) {}

void TLobby::SignIn() {
    Stop(TLobbyProblem::None);
    if (!IsLobbyNickname(Setup.Nick)) {
        FProblem = TLobbyProblem::NoNickname;
        return;
    }
    FState = TLobbyState::SigningIn;
    Xmpp.SignIn(Setup.Server, LoadLobbyAccount(Setup.AccountFile, Setup.Server.Domain));
}

void TLobby::SignOut() {
    Stop(TLobbyProblem::None);
}

void TLobby::Stop(TLobbyProblem problem) {
    Xmpp.SignOut();
    FState = TLobbyState::Off;
    FProblem = problem;
    FNick.clear();
    NickSuffix = 1;
    FPlayers.clear();
    FHosted.reset();
    AskedHost.clear();
}

void TLobby::Say(std::string_view text) {
    const std::string line = CleanChatLine(Cp1251ToUtf8(text));
    if ((FState == TLobbyState::InRoom || FState == TLobbyState::Asking) && !line.empty()) {
        Xmpp.Say(line);
    }
}

void TLobby::Host(const std::string& address, std::uint16_t port) {
    FProblem = TLobbyProblem::None;
    std::string id;
    for (std::size_t i = 0; i < MatchIdLength; ++i) {
        id += MatchIdChars[static_cast<std::size_t>(Random.Next(MatchIdChars.size()))];
    }
    FHosted = TGameAnnouncement{FNick.empty() ? Setup.Nick : FNick, Setup.GameVersion,
                                Setup.Protocol, TGameState::Open, id};
    HostAddress = address;
    HostPort = port;
    Announce();
}

void TLobby::SetGameState(TGameState state) {
    if (FHosted && FHosted->State != state) {
        FHosted->State = state;
        Announce();
    }
}

void TLobby::Withdraw() {
    if (FHosted) {
        FHosted.reset();
        Announce();
    }
}

void TLobby::Announce() {
    Xmpp.SetStatus(FHosted ? EncodeLobbyPayload(*FHosted) : std::string());
}

void TLobby::Join(const std::string& nick) {
    FProblem = TLobbyProblem::None;
    const auto at = FPlayers.find(nick);
    const bool open = at != FPlayers.end() && at->second.Game &&
                      at->second.Game->State == TGameState::Open &&
                      !at->second.Game->MatchId.empty();
    if (FState != TLobbyState::InRoom || !open) {
        FProblem = TLobbyProblem::NoSuchGame;
        return;
    }
    AskedHost = nick;
    AskedMatch = at->second.Game->MatchId;
    AskedStamped = false;
    FState = TLobbyState::Asking;
    Xmpp.Whisper(nick,
                 EncodeLobbyPayload(TJoinRequest{AskedMatch, Setup.GameVersion, Setup.Protocol}));
}

std::optional<TLobbyMatch> TLobby::Poll(std::uint32_t nowMs) {
    std::optional<TLobbyMatch> match;
    for (const TLobbyEvent& event : Xmpp.Poll()) {
        if (std::optional<TLobbyMatch> arranged = Handle(event)) {
            match = std::move(arranged);
        }
    }
    if (FState == TLobbyState::Asking && !AskedStamped) {
        AskedAt = nowMs;
        AskedStamped = true;
    } else if (FState == TLobbyState::Asking &&
               nowMs - AskedAt >= LobbyBounds::AnswerMilliseconds) {
        FState = TLobbyState::InRoom;
        FProblem = TLobbyProblem::NoAnswer;
        AskedHost.clear();
    }
    return match;
}

std::optional<TLobbyMatch> TLobby::Handle(const TLobbyEvent& event) {
    switch (event.Kind) {
    case TLobbyEventKind::Registered:
        // Unkept, the account is simply made again on the next visit.
        KeepLobbyAccount(Setup.AccountFile, Setup.Server.Domain, event.Account);
        break;
    case TLobbyEventKind::SignedIn:
        JoinRoom();
        break;
    case TLobbyEventKind::Joined:
        FNick = event.Nick;
        FState = TLobbyState::InRoom;
        // The room tells the others of us, not us: we are among the players all the same.
        FPlayers.try_emplace(FNick);
        if (FHosted) {
            FHosted->Host = FNick;
            Announce();
        }
        break;
    case TLobbyEventKind::Occupant:
        Occupant(event.Nick, event.Text);
        break;
    case TLobbyEventKind::OccupantLeft:
        FPlayers.erase(event.Nick);
        break;
    case TLobbyEventKind::Chat:
        AddLine(event.Nick, event.Text);
        break;
    case TLobbyEventKind::Private:
        return Private(event.Nick, event.Text);
    case TLobbyEventKind::RoomLost:
        RoomLost(event.Fault);
        break;
    case TLobbyEventKind::Disconnected:
        Stop(ProblemOf(event.Fault));
        break;
    case TLobbyEventKind::Services:
        // Not asked for yet.
        break;
    }
    return std::nullopt;
}

void TLobby::JoinRoom() {
    FState = TLobbyState::Joining;
    Xmpp.Join(Setup.Room, NickSuffix == 1 ? Setup.Nick : NumberedNick(Setup.Nick, NickSuffix));
}

void TLobby::RoomLost(TLobbyFault fault) {
    if (fault == TLobbyFault::NickTaken && FState == TLobbyState::Joining &&
        NickSuffix < LobbyBounds::MaxNickSuffix) {
        ++NickSuffix;
        JoinRoom();
        return;
    }
    Stop(ProblemOf(fault));
}

// A status that is no announcement of the occupant's own game is a person's, or a forgery.
void TLobby::Occupant(const std::string& nick, const std::string& status) {
    auto at = FPlayers.find(nick);
    if (at == FPlayers.end()) {
        if (!IsLobbyNickname(nick) || FPlayers.size() >= LobbyBounds::MaxPlayers) {
            ++FIgnored;
            return;
        }
        at = FPlayers.emplace(nick, TLobbyPlayer{}).first;
    }
    at->second.Game.reset();
    TLobbyPayload payload;
    std::string error;
    if (status.empty()) {
        return;
    }
    const auto* game = DecodeLobbyPayload(status, payload, error)
                           ? std::get_if<TGameAnnouncement>(&payload)
                           : nullptr;
    if (game == nullptr || game->Host != nick) {
        ++FIgnored;
        return;
    }
    at->second.Game = *game;
}

void TLobby::AddLine(const std::string& nick, std::string_view text) {
    std::string line = Utf8ToCp1251(CleanChatLine(text));
    if (!IsLobbyNickname(nick) || line.empty()) {
        ++FIgnored;
        return;
    }
    FChat.push_back({nick, std::move(line)});
    if (FChat.size() > LobbyBounds::MaxChatLines) {
        FChat.pop_front();
    }
}

std::optional<TLobbyMatch> TLobby::Private(const std::string& nick, const std::string& text) {
    TLobbyPayload payload;
    std::string error;
    if (!IsLobbyNickname(nick) || !DecodeLobbyPayload(text, payload, error)) {
        ++FIgnored;
        return std::nullopt;
    }
    if (const auto* request = std::get_if<TJoinRequest>(&payload)) {
        if (AnswerRequest(nick, *request)) {
            return TLobbyMatch{true, nick, HostAddress, HostPort};
        }
        return std::nullopt;
    }
    return Answered(nick, payload);
}

// The first request of the right version takes the game; every other is refused with why.
bool TLobby::AnswerRequest(const std::string& nick, const TJoinRequest& request) {
    TJoinRefuse refuse{request.MatchId, TJoinRefusal::Declined};
    if (!FHosted || request.MatchId != FHosted->MatchId) {
        refuse.Reason = TJoinRefusal::Declined;
    } else if (FHosted->State == TGameState::Full) {
        refuse.Reason = TJoinRefusal::Full;
    } else if (FHosted->State == TGameState::Running) {
        refuse.Reason = TJoinRefusal::Running;
    } else if (request.GameVersion != Setup.GameVersion || request.Protocol != Setup.Protocol) {
        refuse.Reason = TJoinRefusal::VersionDiffers;
    } else {
        Xmpp.Whisper(nick, EncodeLobbyPayload(TJoinAccept{request.MatchId, HostAddress, HostPort}));
        SetGameState(TGameState::Full);
        return true;
    }
    Xmpp.Whisper(nick, EncodeLobbyPayload(refuse));
    return false;
}

std::optional<TLobbyMatch> TLobby::Answered(const std::string& nick, const TLobbyPayload& answer) {
    const auto* accept = std::get_if<TJoinAccept>(&answer);
    const auto* refuse = std::get_if<TJoinRefuse>(&answer);
    const std::string& match = accept ? accept->MatchId : refuse ? refuse->MatchId : std::string();
    if (FState != TLobbyState::Asking || nick != AskedHost || match != AskedMatch) {
        ++FIgnored;
        return std::nullopt;
    }
    FState = TLobbyState::InRoom;
    AskedHost.clear();
    if (accept == nullptr || accept->Address.empty()) {
        FProblem = TLobbyProblem::JoinRefused;
        return std::nullopt;
    }
    return TLobbyMatch{false, nick, accept->Address, accept->Port};
}
