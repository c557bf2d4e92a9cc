// lobby.cpp: TLobby, the lobby's events turned into the game's lists and the join exchange.
#include "net/lobby.h"

#include "net/lobbyaccount.h"
#include "platform/cp1251.h"
#include "profile/profilerec.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace {

// Ids have to pass IsMatchId in lobbypayload.cpp: letters and digits, at most
// LobbyPayload::MaxMatchId of them. An id outside that makes the receivers refuse the whole
// announcement.
constexpr std::size_t MatchIdLength = 12;
constexpr std::string_view MatchIdChars =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// None falls through to ConnectionLost, so a disconnect that gives no reason still shows the
// player a problem.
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
    // The number's length is taken off the name first, so a name that fills NameCapacity loses its
    // last character to the 2 of a second try.
    const std::string suffix = std::to_string(number);
    return nick.substr(0, TProfileRec::NameCapacity - suffix.size()) + suffix;
}

} // namespace

TLobby::TLobby(TLobbySetup setup, std::uint32_t seed) : Setup(std::move(setup)), Random(seed) {}

void TLobby::SignIn() {
    // Starting from a full stop lets SignIn be called again at any time; a game hosted before it
    // is dropped and must be hosted anew.
    Stop(TLobbyProblem::None);
    if (!IsLobbyNickname(Setup.Nick)) {
        FProblem = TLobbyProblem::NoNickname;
        return;
    }
    FState = TLobbyState::SigningIn;
    Xmpp.SignIn(Setup.Server, LoadLobbyAccount(Setup.AccountFile, Setup.Server.Domain));
    // The matches' STUN and TURN servers, as the server publishes them.
    Xmpp.AskServices();
}

void TLobby::SignOut() {
    Stop(TLobbyProblem::None);
}

// Clears what belonged to the connection, while the chat lines and the ignored count stay.
// NickSuffix returns to 1 so that the next sign-in tries the plain name first.
void TLobby::Stop(TLobbyProblem problem) {
    Xmpp.SignOut();
    FState = TLobbyState::Off;
    FProblem = problem;
    FNick.clear();
    NickSuffix = 1;
    FPlayers.clear();
    FHosted.reset();
    AskedHost.clear();
    Exchange.reset();
    Services.clear();
}

void TLobby::Say(std::string_view text) {
    // Converted before it is cleaned, because CleanChatLine reads UTF-8 and would drop
    // Windows-1251 letters as broken sequences.
    const std::string line = CleanChatLine(Cp1251ToUtf8(text));
    if ((FState == TLobbyState::InRoom || FState == TLobbyState::Asking) && !line.empty()) {
        Xmpp.Say(line);
    }
}

void TLobby::Host() {
    FProblem = TLobbyProblem::None;
    std::string id;
    for (std::size_t i = 0; i < MatchIdLength; ++i) {
        id += MatchIdChars[static_cast<std::size_t>(Random.Next(MatchIdChars.size()))];
    }
    // Before the room has given us a name the player's own stands in; the Joined event puts the
    // real one in and announces again. The fresh id makes requests for an earlier game fail in
    // Refusal.
    FHosted = TGameAnnouncement{FNick.empty() ? Setup.Nick : FNick, Setup.GameVersion,
                                Setup.Protocol, TGameState::Open, id};
    Announce();
}

void TLobby::SetGameState(TGameState state) {
    // An unchanged state sends nothing and leaves FullAt alone, so setting Full twice does not
    // lengthen the joiner's time.
    if (FHosted && FHosted->State != state) {
        FHosted->State = state;
        FullAt = NowMs;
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
    // An empty status is how a game is taken back: Occupant on the other side clears the game
    // before it looks at the text.
    Xmpp.SetStatus(FHosted ? EncodeLobbyPayload(*FHosted) : std::string());
}

void TLobby::Join(const std::string& nick) {
    Ask(nick, TJoinPurpose::Play);
}

void TLobby::Watch(const std::string& nick) {
    Ask(nick, TJoinPurpose::Watch);
}

void TLobby::Ask(const std::string& nick, TJoinPurpose purpose) {
    FProblem = TLobbyProblem::None;
    const auto at = FPlayers.find(nick);
    const TGameState wanted =
        purpose == TJoinPurpose::Play ? TGameState::Open : TGameState::Running;
    // The match id is optional in an announcement but required in a request, so a game without one
    // cannot be asked for.
    const bool there = at != FPlayers.end() && at->second.Game &&
                       at->second.Game->State == wanted && !at->second.Game->MatchId.empty();
    // A second request while one is waiting also ends here, and the first goes on undisturbed.
    if (FState != TLobbyState::InRoom || !there) {
        FProblem = TLobbyProblem::NoSuchGame;
        return;
    }
    AskedHost = nick;
    AskedMatch = at->second.Game->MatchId;
    AskedPurpose = purpose;
    AskedAt = NowMs;
    FState = TLobbyState::Asking;
    Xmpp.Whisper(nick, EncodeLobbyPayload(
                           TJoinRequest{AskedMatch, Setup.GameVersion, Setup.Protocol, purpose}));
}

std::optional<TLobbyMatch> TLobby::Poll(std::uint32_t nowMs) {
    // Set before the events are handled, since their handlers stamp AskedAt's fellows FullAt and
    // ExchangeAt with it.
    NowMs = nowMs;
    for (const TLobbyEvent& event : Xmpp.Poll()) {
        Handle(event);
    }
    // Events come first, so an answer arriving in the very frame of the deadline still counts.
    // Once an exchange exists its own limit in StepExchange applies. The unsigned difference holds
    // when the clock wraps: asked at 4294967196 and polled at 100 gives 200.
    if (FState == TLobbyState::Asking && !Exchange &&
        nowMs - AskedAt >= LobbyBounds::AnswerMilliseconds) {
        FState = TLobbyState::InRoom;
        FProblem = TLobbyProblem::NoAnswer;
        AskedHost.clear();
    }
    // A joiner accepted but never seen leaves the game open again.
    if (FHosted && FHosted->State == TGameState::Full && !Exchange &&
        nowMs - FullAt >= LobbyBounds::StartMilliseconds) {
        SetGameState(TGameState::Open);
    }
    return StepExchange();
}

void TLobby::Handle(const TLobbyEvent& event) {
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
        // Others drop an announcement whose host is not its sender. A game hosted as ANNA by a
        // player let in as ANNA2 must therefore be renamed and sent again.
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
        Private(event.Nick, event.Text);
        break;
    case TLobbyEventKind::RoomLost:
        RoomLost(event.Fault);
        break;
    case TLobbyEventKind::Disconnected:
        Stop(ProblemOf(event.Fault));
        break;
    case TLobbyEventKind::Services:
        // An exchange already running keeps the settings it was made with; the new list serves the
        // next one.
        Services = event.Services;
        break;
    }
}

void TLobby::JoinRoom() {
    FState = TLobbyState::Joining;
    Xmpp.Join(Setup.Room, NickSuffix == 1 ? Setup.Nick : NumberedNick(Setup.Nick, NickSuffix));
}

void TLobby::RoomLost(TLobbyFault fault) {
    // Each refusal moves one name on: after NAME8 the suffix becomes 9 and NAME9 is tried, and if
    // that is taken too the test fails and the lobby stops with NoNickname.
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
    // The limit holds for new names alone; players already listed are still updated when the list
    // is full.
    if (at == FPlayers.end()) {
        if (!IsLobbyNickname(nick) || FPlayers.size() >= LobbyBounds::MaxPlayers) {
            ++FIgnored;
            return;
        }
        at = FPlayers.emplace(nick, TLobbyPlayer{}).first;
    }
    // Cleared before the status is read, so an empty or unusable one also takes the player's
    // former game off the list.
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
    // Lines are added one at a time, so removing the oldest one is enough to return from 101 to
    // 100.
    if (FChat.size() > LobbyBounds::MaxChatLines) {
        FChat.pop_front();
    }
}

void TLobby::Private(const std::string& nick, const std::string& text) {
    TLobbyPayload payload;
    std::string error;
    if (!IsLobbyNickname(nick) || !DecodeLobbyPayload(text, payload, error)) {
        ++FIgnored;
    } else if (const auto* request = std::get_if<TJoinRequest>(&payload)) {
        AnswerRequest(nick, *request);
    } else if (const auto* offer = std::get_if<TIceOffer>(&payload)) {
        Offered(nick, *offer);
    } else {
        Answered(nick, payload);
    }
}

// The first request of the right version takes the game; every other is refused with why. A
// watcher is taken while the match runs; how many may watch is the session's to say.
void TLobby::AnswerRequest(const std::string& nick, const TJoinRequest& request) {
    if (const std::optional<TJoinRefusal> refusal = Refusal(request)) {
        Xmpp.Whisper(nick, EncodeLobbyPayload(TJoinRefuse{request.MatchId, *refusal}));
        return;
    }
    // The acceptance is sent before our offer, which follows from StepExchange. The joiner makes
    // its exchange on the acceptance and would ignore an offer that came ahead of it.
    Xmpp.Whisper(nick, EncodeLobbyPayload(TJoinAccept{request.MatchId}));
    if (request.Purpose == TJoinPurpose::Play) {
        SetGameState(TGameState::Full);
    }
    StartExchange(nick, request.MatchId, true);
}

std::optional<TJoinRefusal> TLobby::Refusal(const TJoinRequest& request) const {
    // One link is made at a time.
    if (!FHosted || request.MatchId != FHosted->MatchId || Exchange) {
        return TJoinRefusal::Declined;
    }
    if (request.GameVersion != Setup.GameVersion || request.Protocol != Setup.Protocol) {
        return TJoinRefusal::VersionDiffers;
    }
    const TGameState state = FHosted->State;
    if (request.Purpose == TJoinPurpose::Watch) {
        return state == TGameState::Running ? std::nullopt : std::optional(TJoinRefusal::Declined);
    }
    if (state == TGameState::Full) {
        return TJoinRefusal::Full;
    }
    if (state == TGameState::Running) {
        return TJoinRefusal::Running;
    }
    return std::nullopt;
}

void TLobby::Answered(const std::string& nick, const TLobbyPayload& answer) {
    const auto* accept = std::get_if<TJoinAccept>(&answer);
    const auto* refuse = std::get_if<TJoinRefuse>(&answer);
    // A game announcement sent privately also lands here and leaves match empty. It is then
    // ignored, because Ask never stores an empty AskedMatch.
    const std::string& match = accept ? accept->MatchId : refuse ? refuse->MatchId : std::string();
    // This drops late answers after a timeout, repeated acceptances, and answers from anyone but
    // the host asked.
    if (FState != TLobbyState::Asking || Exchange || nick != AskedHost || match != AskedMatch) {
        ++FIgnored;
        return;
    }
    if (accept != nullptr) {
        // The state stays Asking during the exchange; StepExchange and DropExchange tell the
        // joiner's side from the host's by it.
        return StartExchange(nick, match, false);
    }
    FState = TLobbyState::InRoom;
    AskedHost.clear();
    FProblem = TLobbyProblem::JoinRefused;
}

void TLobby::Offered(const std::string& nick, const TIceOffer& offer) {
    if (!Exchange || nick != Exchange->Peer() || !Exchange->Take(offer)) {
        ++FIgnored;
    }
}

void TLobby::StartExchange(const std::string& peer, const std::string& matchId, bool host) {
    TIceSettings ice = IceSettings();
    ice.Controlling = host;
    Exchange = std::make_unique<TIceExchange>(peer, matchId, ice);
    ExchangeAt = NowMs;
}

// What the server publishes goes before what the player set: the first STUN and TURN of each.
TIceSettings TLobby::IceSettings() const {
    // STUN and TURN are replaced separately: if the server publishes just STUN, the player's TURN
    // settings remain. A published TURN server brings its own user and password, so they are not
    // mixed with the player's.
    TIceSettings ice = Setup.Ice;
    const auto stun =
        std::ranges::find(Services, TExternalServiceType::Stun, &TExternalService::Type);
    if (stun != Services.end()) {
        ice.StunHost = stun->Host;
        ice.StunPort = stun->Port;
    }
    const auto turn =
        std::ranges::find(Services, TExternalServiceType::Turn, &TExternalService::Type);
    if (turn != Services.end()) {
        ice.TurnHost = turn->Host;
        ice.TurnPort = turn->Port;
        ice.TurnUser = turn->Username;
        ice.TurnPassword = turn->Password;
    }
    return ice;
}

// Our offer goes out once gathered; once both are made the link is the match's.
std::optional<TLobbyMatch> TLobby::StepExchange() {
    if (!Exchange) {
        return std::nullopt;
    }
    // Sent before Ready is tested, because with the peer's offer already taken the exchange may be
    // ready in this same frame, and dropping it first would lose our offer.
    if (const std::optional<TIceOffer> offer = Exchange->Poll()) {
        Xmpp.Whisper(Exchange->Peer(), EncodeLobbyPayload(*offer));
    }
    // Read now, as DropExchange moves the joiner back to InRoom.
    const bool joiner = FState == TLobbyState::Asking;
    if (Exchange->Ready()) {
        // The peer's name and the link are taken out before DropExchange destroys their owner.
        TLobbyMatch match{!joiner, joiner && AskedPurpose == TJoinPurpose::Watch, Exchange->Peer(),
                          Exchange->Release()};
        DropExchange(TLobbyProblem::None);
        return match;
    }
    if (Exchange->Failed()) {
        DropExchange(TLobbyProblem::NoLink);
    } else if (NowMs - ExchangeAt >= LobbyBounds::AnswerMilliseconds) {
        DropExchange(TLobbyProblem::NoAnswer);
    }
    return std::nullopt;
}

// The host's game is open again when no match came of it; the joiner may ask again.
void TLobby::DropExchange(TLobbyProblem problem) {
    Exchange.reset();
    // The joiner's problem is set even to None, which marks success. On the host's side None keeps
    // the game Full for the arriving joiner, whose time still runs from the acceptance: a link
    // handed on after 10000 ms leaves 35000. A failed watcher's exchange finds the game Running
    // and changes nothing.
    if (FState == TLobbyState::Asking) {
        FState = TLobbyState::InRoom;
        AskedHost.clear();
        FProblem = problem;
    } else if (problem != TLobbyProblem::None && FHosted && FHosted->State == TGameState::Full) {
        SetGameState(TGameState::Open);
    }
}
