// xmpplobby_test.cpp: players in the online lobby on a private Prosody: signing in over STARTTLS
// with a new account, a stored one or as a guest, meeting in the room, chat and private messages,
// the STUN and TURN servers the lobby publishes, and the ways it goes wrong.
#include "platform/xmpplobby.h"
#include "tests/net/iceend.h"
#include "tests/net/pump.h"
#include "tests/support/prosody.h"
#include "tests/support/turnserver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Real TXmppLobby clients sign in to a private Prosody, and the tests judge them by the events
// they report. A TPlayer gathers its lobby's events in a list that is never emptied, and PumpUntil
// runs the event loop and polls the players until the awaited event is in it. The XmppLobby
// fixture shares one server among its cases; those that must stop a server or publish special
// services start their own. XmppLobbyServices replaces the shared server with one that publishes a
// TURN relay, and carries the credentials it gives on into ICE links.
const std::string Room = std::string("lobby@") + TPrivateProsody::Rooms;

// One player's lobby with everything it reported so far.
struct TPlayer {
    TPlayer() { MakeGuiApplicationIfMissing(); }

    TXmppLobby Lobby;
    std::vector<TLobbyEvent> Events;

    // Events are added and never removed, so Has stays true once something has happened. To wait
    // for a second event of the same kind, count them instead.
    void Poll() {
        for (TLobbyEvent& event : Lobby.Poll()) {
            Events.push_back(std::move(event));
        }
    }
    // An empty nick or text matches any, and the oldest match wins. The pointer leads into Events,
    // so a later Poll that adds events can leave it dangling; copy what must last.
    const TLobbyEvent* Find(TLobbyEventKind kind, const std::string& nick = {},
                            const std::string& text = {}) const {
        const auto at = std::find_if(Events.begin(), Events.end(), [&](const TLobbyEvent& e) {
            return e.Kind == kind && (nick.empty() || e.Nick == nick) &&
                   (text.empty() || e.Text == text);
        });
        return at == Events.end() ? nullptr : &*at;
    }
    bool Has(TLobbyEventKind kind, const std::string& nick = {},
             const std::string& text = {}) const {
        return Find(kind, nick, text) != nullptr;
    }
    // Asks the server signed in to for its STUN and TURN servers, and waits for the answer.
    std::vector<TExternalService> Services() {
        // Meant for one call per player: the answer stays in Events, so a second call would find
        // the first answer and return it at once.
        Lobby.AskServices();
        EXPECT_TRUE(::PumpUntil([&] {
            Poll();
            return Has(TLobbyEventKind::Services);
        }));
        const TLobbyEvent* answer = Find(TLobbyEventKind::Services);
        // If the wait ran out the list is empty too, but the expectation above has already failed
        // the test, so a real empty answer can be told from none at all.
        return answer != nullptr ? answer->Services : std::vector<TExternalService>{};
    }
    // Signed in, or gone with a reason.
    bool Settled() const {
        // Both outcomes count, so a refused sign-in ends the wait at once and its reason can be
        // checked.
        return Has(TLobbyEventKind::SignedIn) || Has(TLobbyEventKind::Disconnected);
    }
};

// A port on 127.0.0.1 whose connections the system takes and nobody ever answers.
struct TSilentPort {
    // The port in the zeroed address is 0, so bind lets the system choose a free one and
    // getsockname reads it back. After listen the system completes connections by itself; as
    // accept is never called, a client connects and then hears nothing.
    TSilentPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Socket, 4);
        ::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &length);
        // The socket address holds the port in network byte order, while TLobbyServer takes a
        // plain number.
        Port = ntohs(address.sin_port);
    }
    ~TSilentPort() { ::close(Socket); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;

    // Opened by the member initializer, before the constructor's body binds it.
    int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t Port = 0;
};

// This overload hides the global PumpUntil for unqualified calls in this file, so the leading
// colons are needed to reach the one in pump.h; without them the call would look for this one.
// Players not listed are not polled, and their events wait in their lobbies.
bool PumpUntil(std::vector<TPlayer*> players, const std::function<bool()>& done) {
    return ::PumpUntil([&] {
        for (TPlayer* player : players) {
            player->Poll();
        }
        return done();
    });
}

class XmppLobby : public testing::Test {
protected:
    // One server for the suite: starting Prosody takes longer than every case together.
    static void SetUpTestSuite() { Server = std::make_unique<TPrivateProsody>(); }
    static void TearDownTestSuite() { Server.reset(); }

    // Reads Server at the time of the call, so it works only between the suite's set-up and
    // tear-down. The result is a copy, which tests change freely to spoil one setting or to point
    // at another server.
    static TLobbyServer Accounts() {
        return {"127.0.0.1", Server->Port(), TPrivateProsody::Domain, "", Server->CaFile()};
    }
    // A server that takes no new accounts, but guests.
    static TLobbyServer GuestsOnly() {
        return {"127.0.0.1", Server->Port(), TPrivateProsody::GuestDomain,
                TPrivateProsody::GuestDomain, Server->CaFile()};
    }

    // Signs in and returns the first event that settled it.
    static TLobbyEvent SignIn(TPlayer& player, const TLobbyServer& server,
                              const TLobbyAccount& account = {}) {
        player.Lobby.SignIn(server, account);
        EXPECT_TRUE(PumpUntil({&player}, [&] { return player.Settled(); }));
        const TLobbyEvent* signedIn = player.Find(TLobbyEventKind::SignedIn);
        const TLobbyEvent* gone = player.Find(TLobbyEventKind::Disconnected);
        // A copy, so it outlives later polls. SignedIn is preferred if both events are there; if
        // the wait ran out with neither, the expectation has failed and a default event comes
        // back.
        return signedIn != nullptr ? *signedIn : gone != nullptr ? *gone : TLobbyEvent{};
    }

    // The derived XmppLobbyServices uses this same pointer and puts its own server in it, so
    // Accounts and GuestsOnly lead there during that suite. This works because googletest tears
    // one suite down before it sets up the next.
    static inline std::unique_ptr<TPrivateProsody> Server;
};

} // namespace

TEST_F(XmppLobby, TwoPlayersMeetChatAndWhisper) {
    ASSERT_NE(Server->Port(), 0);
    TPlayer ann;
    TPlayer bob;
    // Ann registers a new account; Bob's server takes none, so he comes as a guest.
    const TLobbyEvent annIn = SignIn(ann, Accounts());
    ASSERT_EQ(annIn.Kind, TLobbyEventKind::SignedIn) << annIn.Text;
    const TLobbyEvent* registered = ann.Find(TLobbyEventKind::Registered);
    ASSERT_NE(registered, nullptr);
    // The text of SignedIn is the full address, user@domain, while the registered account keeps
    // only the user part.
    EXPECT_EQ(annIn.Text, registered->Account.User + "@" + TPrivateProsody::Domain);
    EXPECT_GE(registered->Account.Password.size(), 16u);
    const TLobbyEvent bobIn = SignIn(bob, GuestsOnly());
    ASSERT_EQ(bobIn.Kind, TLobbyEventKind::SignedIn) << bobIn.Text;
    EXPECT_FALSE(bob.Has(TLobbyEventKind::Registered));

    ann.Lobby.Join(Room, "Ann");
    // Ann is in the room before Bob joins, so he finds her there as an occupant and she sees him
    // arrive.
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Has(TLobbyEventKind::Joined, "Ann"); }));
    // Set before joining, so that the status is already there for Ann to see with Bob's arrival.
    bob.Lobby.SetStatus("waiting");
    bob.Lobby.Join(Room, "Bob");
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return bob.Has(TLobbyEventKind::Joined, "Bob") &&
               bob.Has(TLobbyEventKind::Occupant, "Ann") &&
               ann.Has(TLobbyEventKind::Occupant, "Bob", "waiting");
    }));

    // What XML cannot carry is left out, and the connection stays.
    bob.Lobby.SetStatus("pellmore-lobby 1 game\nhost Bob\x01");
    // A form feed is not allowed in XML 1.0 and a lone 0xff byte is not valid UTF-8, so both go
    // and "hello, room" is left. The line break in the status above is allowed and must survive.
    ann.Lobby.Say("hello,\x0c room\xff");
    // The explicit length keeps the string from ending at the inner zero byte. The 15 bytes are 7
    // for "for Ann", the zero, 6 for " alone" and the literal's own closing zero; with both zeros
    // dropped, the 13 of "for Ann alone" arrive.
    bob.Lobby.Whisper("Ann", std::string("for Ann\0 alone", 15));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return ann.Has(TLobbyEventKind::Occupant, "Bob", "pellmore-lobby 1 game\nhost Bob") &&
               bob.Has(TLobbyEventKind::Chat, "Ann", "hello, room") &&
               ann.Has(TLobbyEventKind::Private, "Bob", "for Ann alone");
    }));
    // The sender does not get his own whisper back as an event.
    EXPECT_FALSE(bob.Has(TLobbyEventKind::Private));

    bob.Lobby.SignOut();
    EXPECT_TRUE(PumpUntil({&ann}, [&] { return ann.Has(TLobbyEventKind::OccupantLeft, "Bob"); }));
    // Bob was not polled while Ann waited, so anything his lobby had reported about the sign-out
    // would turn up here. Leaving on purpose reports nothing, not even Disconnected.
    EXPECT_TRUE(bob.Lobby.Poll().empty());
}

TEST_F(XmppLobby, AKeptAccountSignsInAndAWrongPasswordIsRefused) {
    TPlayer first;
    ASSERT_EQ(SignIn(first, Accounts()).Kind, TLobbyEventKind::SignedIn);
    // Copied out of the event, as it is used for two more sign-ins by other players.
    const TLobbyAccount account = first.Find(TLobbyEventKind::Registered)->Account;
    first.Lobby.SignOut();

    TPlayer again;
    EXPECT_EQ(SignIn(again, Accounts(), account).Kind, TLobbyEventKind::SignedIn);
    EXPECT_FALSE(again.Has(TLobbyEventKind::Registered));

    TPlayer wrong;
    // The user is the one just registered and only the password is wrong, so the refusal cannot
    // come from an unknown account.
    const TLobbyEvent refused = SignIn(wrong, Accounts(), {account.User, account.Password + "x"});
    EXPECT_EQ(refused.Kind, TLobbyEventKind::Disconnected);
    EXPECT_EQ(refused.Fault, TLobbyFault::SignInRefused);
}

TEST_F(XmppLobby, ATakenNicknameLeavesThePlayerSignedInToTryAnother) {
    TPlayer first;
    TPlayer second;
    ASSERT_EQ(SignIn(first, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
    ASSERT_EQ(SignIn(second, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
    first.Lobby.Join(Room, "Same");
    ASSERT_TRUE(PumpUntil({&first}, [&] { return first.Has(TLobbyEventKind::Joined); }));
    second.Lobby.Join(Room, "Same");
    // A refused nickname comes as RoomLost, not Disconnected, so the second Join below needs no
    // new sign-in.
    ASSERT_TRUE(PumpUntil({&second}, [&] { return second.Has(TLobbyEventKind::RoomLost); }));
    EXPECT_EQ(second.Find(TLobbyEventKind::RoomLost)->Fault, TLobbyFault::NickTaken);
    second.Lobby.Join(Room, "Other");
    EXPECT_TRUE(PumpUntil({&first, &second}, [&] {
        return second.Has(TLobbyEventKind::Joined, "Other") &&
               first.Has(TLobbyEventKind::Occupant, "Other");
    }));
}

TEST_F(XmppLobby, APlayerSentOutOfTheRoomIsToldWhyAndStaysSignedIn) {
    struct TCase {
        const char* Nick;
        const char* Room;
        // The administrator's line; %s is the room's address, %n the player's in it.
        std::string Line;
        TLobbyFault Fault;
    };
    const std::vector<TCase> cases{
        {"Rowdy", "kick", "muc:room('%s'):set_role(true, '%n', 'none', 'calm down')",
         TLobbyFault::Kicked},
        {"Last", "closing", "muc:room('%s'):destroy()", TLobbyFault::RoomClosed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Nick);
        // Each case has a room of its own, so kicking a player or destroying the room leaves the
        // shared one alone for the join at the end.
        const std::string room = std::string(c.Room) + "@" + TPrivateProsody::Rooms;
        TPlayer player;
        ASSERT_EQ(SignIn(player, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
        player.Lobby.Join(room, c.Nick);
        ASSERT_TRUE(PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::Joined); }));
        std::string line = c.Line;
        // The first case becomes muc:room('kick@...') with 'kick@.../Rowdy' as the player. Every
        // line must contain %s, since replace throws if find returns npos; %n is optional, and the
        // closing case has none.
        line.replace(line.find("%s"), 2, room);
        if (const std::size_t at = line.find("%n"); at != std::string::npos) {
            line.replace(at, 2, room + "/" + c.Nick);
        }
        // The line runs on the server itself, so the player's lobby has asked for nothing and must
        // learn of its removal from what the server sends.
        ASSERT_TRUE(Server->Shell(line));
        ASSERT_TRUE(PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::RoomLost); }));
        EXPECT_EQ(player.Find(TLobbyEventKind::RoomLost)->Fault, c.Fault);
        EXPECT_FALSE(player.Has(TLobbyEventKind::Disconnected));
        // Signed in still: the room can be joined again.
        player.Lobby.Join(Room, c.Nick);
        // The first Joined is still in Events, so Has would be true at once. Two of them prove
        // that the second join worked.
        EXPECT_TRUE(PumpUntil({&player}, [&] {
            return std::count_if(
                       player.Events.begin(), player.Events.end(),
                       [](const TLobbyEvent& e) { return e.Kind == TLobbyEventKind::Joined; }) == 2;
        }));
    }
}

TEST_F(XmppLobby, ASignInThatCannotBeEndsWithItsFault) {
    struct TCase {
        const char* Name;
        TLobbyServer Server;
        TLobbyFault Fault;
    };
    // Each server below starts as a working one and has one thing spoiled, so the fault can be
    // laid to that alone.
    TLobbyServer untrusted = Accounts();
    untrusted.CaFile.clear(); // the system's authorities know nothing of the test's certificate
    TLobbyServer nobody = Accounts();
    nobody.Port = TPrivateProsody::FreePort();
    // This domain takes no new accounts, and without the guest domain the lobby is not told that
    // it may come as a guest.
    TLobbyServer noWayIn = GuestsOnly();
    noWayIn.GuestDomain.clear();
    // Must live until the loop ends: its destructor closes the port, and the mute case would then
    // meet a closed port, not a silent one.
    const TSilentPort silent;
    TLobbyServer mute = Accounts();
    mute.Port = silent.Port;
    // Keeps the case short, as the lobby gives up on the answer after this time.
    mute.AnswerMilliseconds = 300;
    const std::vector<TCase> cases{
        {"untrusted certificate", untrusted, TLobbyFault::TlsRefused},
        {"nothing listening", nobody, TLobbyFault::Unreachable},
        {"neither accounts nor guests", noWayIn, TLobbyFault::SignInRefused},
        {"a server that never answers", mute, TLobbyFault::Unreachable},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPlayer player;
        // No account is passed, so every case tries to come in as a new player.
        const TLobbyEvent end = SignIn(player, c.Server);
        EXPECT_EQ(end.Kind, TLobbyEventKind::Disconnected);
        EXPECT_EQ(end.Fault, c.Fault) << end.Text;
        EXPECT_FALSE(player.Has(TLobbyEventKind::SignedIn));
    }
}

TEST_F(XmppLobby, AServerThatGoesAwayEndsTheSignedInPlayersConnection) {
    TPlayer player;
    {
        // A server of the test's own, since stopping the shared one would break the cases that
        // follow. It is destroyed at the end of this block while the player lives on.
        TPrivateProsody own;
        TLobbyServer server = GuestsOnly();
        // GuestsOnly describes the shared server, so both the port and the certificate authority
        // must be replaced; with the port alone the new server's certificate would be checked
        // against the wrong authority.
        server.Port = own.Port();
        server.CaFile = own.CaFile();
        const TLobbyEvent in = SignIn(player, server);
        ASSERT_EQ(in.Kind, TLobbyEventKind::SignedIn) << in.Text;
        player.Lobby.Join(Room, "Stays");
        ASSERT_TRUE(PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::Joined); }));
    }
    ASSERT_TRUE(PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::Disconnected); }));
    EXPECT_EQ(player.Find(TLobbyEventKind::Disconnected)->Fault, TLobbyFault::ConnectionLost);
    // What was in the room goes with the connection.
    player.Lobby.Say("anyone?");
    player.Poll();
    EXPECT_FALSE(player.Has(TLobbyEventKind::Chat));
}

TEST_F(XmppLobby, AServerThatPublishesNoServicesAnswersWithNone) {
    TPlayer player;
    ASSERT_EQ(SignIn(player, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
    // The answer must still come as an event with an empty list: Services fails the test if none
    // arrives, so silence does not pass for "no services".
    EXPECT_TRUE(player.Services().empty());
    EXPECT_FALSE(player.Has(TLobbyEventKind::Disconnected));
}

// Nothing a server publishes is trusted: the ICE link sees only what it can use, and only so much.
TEST_F(XmppLobby, OnlyTheUsableServicesPublishedAreKept) {
    // As an administrator lists them in Prosody's external_services.
    const std::string udp = "type = 'stun', transport = 'udp', ";
    // The longest host name that is kept. The same name with one letter more, 254 in all, is among
    // the unusable.
    const std::string longest(253, 'b');
    // Likewise for the user name: 256 characters are kept and 257 are not.
    const std::string longestUser(256, 'u');
    // Each entry breaks one rule and is otherwise well formed, so none can be dropped for
    // another's reason. Hosts have telling names, and one that slips through shows up in the
    // comparison below.
    const std::vector<std::string> unusable{
        "type = 'turns', transport = 'tcp', host = 'turns.test', port = 5349, username = 'u', "
        "password = 'p'",
        "type = 'turn', transport = 'tcp', host = 'tcp.test', username = 'u', password = 'p'",
        udp + "host = 'bad host.test'",
        udp + "host = '<b>.test'",
        udp + "host = '" + longest + "a'",
        udp + "host = 'zero.test', port = 0",
        udp + "host = 'large.test', port = 65536",
        "type = 'turn', transport = 'udp', host = 'nouser.test'",
        "type = 'turn', transport = 'udp', host = 'longuser.test', username = '" + longestUser +
            "u', password = 'p'",
        // DEL passes in XML, not in a password.
        "type = 'turn', transport = 'udp', host = 'control.test', username = 'u', password = "
        "'p\\127'",
    };
    // These sit right on the limits: the longest host, the longest user name, and the highest port
    // with an IPv6 address. The first names no port and is expected to come back with 3478.
    std::vector<std::string> usable{
        udp + "host = '" + longest + "'",
        "type = 'turn', host = 'turn.test', port = 3479, username = '" + longestUser +
            "', password = 'secret'",
        udp + "host = '2001:db8::1', port = 65535",
    };
    std::vector<std::string> kept{longest, "turn.test", "2001:db8::1"};
    // More than are taken.
    for (int i = 0; usable.size() < MaxExternalServices + 2; ++i) {
        usable.push_back(udp + "host = 's" + std::to_string(i) + ".test'");
        kept.push_back("s" + std::to_string(i) + ".test");
    }
    kept.resize(MaxExternalServices);
    // The unusable come first, so they would use up places if the limit were counted before they
    // are dropped. A full list of usable ones shows that it is not.
    std::vector<std::string> published = unusable;
    published.insert(published.end(), usable.begin(), usable.end());
    std::string listed;
    for (const std::string& entry : published) {
        // Each entry becomes a Lua table in the list put into the server's configuration.
        listed += "{ " + entry + " }, ";
    }
    TPrivateProsody own({}, listed);
    TLobbyServer server = GuestsOnly();
    server.Port = own.Port();
    server.CaFile = own.CaFile();
    TPlayer player;
    ASSERT_EQ(SignIn(player, server).Kind, TLobbyEventKind::SignedIn);

    const std::vector<TExternalService> services = player.Services();
    std::vector<std::string> hosts;
    for (const TExternalService& service : services) {
        hosts.push_back(service.Host);
    }
    // Compares the order as well: services are kept as the server lists them.
    EXPECT_EQ(hosts, kept);
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_GE(services.size(), 3U);
    EXPECT_EQ(services[0].Port, 3478);
    EXPECT_EQ(services[1].Type, TExternalServiceType::Turn);
    EXPECT_EQ(services[1].Port, 3479);
    EXPECT_EQ(services[1].Username, longestUser);
    EXPECT_EQ(services[1].Password, "secret");
    EXPECT_EQ(services[2].Port, 65535);
}

namespace {

// A lobby whose server publishes the test's own coturn, the two sharing a secret.
class XmppLobbyServices : public XmppLobby {
protected:
    // Given to both the relay and Prosody. Prosody derives the credentials from it and the relay
    // checks them with it, so the two need no other contact.
    static constexpr const char* Secret = "shared-by-lobby-and-relay";

    static void SetUpTestSuite() {
        // The relay starts first, because the server's configuration needs its port; tear-down
        // goes the other way round.
        Relay = std::make_unique<TTurnServer>(Secret);
        Server = std::make_unique<TPrivateProsody>(
            TPublishedTurn{"127.0.0.1", Relay->ListeningPort(), Secret});
    }
    static void TearDownTestSuite() {
        Server.reset();
        Relay.reset();
    }

    // The TURN server a newly signed in guest is given.
    static TExternalService GuestsTurn() {
        // The player is gone when this returns, and the service is a copy, so the credentials are
        // used later without a lobby connection behind them.
        TPlayer player;
        EXPECT_EQ(SignIn(player, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
        for (const TExternalService& service : player.Services()) {
            if (service.Type == TExternalServiceType::Turn) {
                return service;
            }
        }
        // The empty service returned after this lets the caller's check of the user name stop the
        // test early.
        ADD_FAILURE() << "no TURN server published";
        return {};
    }

    static inline std::unique_ptr<TTurnServer> Relay;
};

// Only the relay, on the lobby's word, as a player behind a strict router would offer.
TIceSettings ThroughLobbysRelay(const TExternalService& turn, std::uint16_t port,
                                bool controlling) {
    // The port is passed apart from the service, so the same credentials can be tried on another
    // relay. RelayOnly rules out the direct loopback path, which would otherwise connect the ends
    // without the relay.
    TIceSettings settings = Loopback(controlling);
    settings.TurnHost = turn.Host;
    settings.TurnPort = port;
    settings.TurnUser = turn.Username;
    settings.TurnPassword = turn.Password;
    settings.RelayOnly = true;
    return settings;
}

} // namespace

// A player with an account asks once signed in; a guest asks before, and is answered once in.
TEST_F(XmppLobbyServices, AnAccountAndAGuestEachGetStunAndTurnWithCredentials) {
    // Taken before the sign-ins, so credentials issued later with any lifetime expire after it.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    for (const bool guest : {false, true}) {
        SCOPED_TRACE(guest ? "guest" : "account");
        TPlayer player;
        std::vector<TExternalService> services;
        if (guest) {
            // The guest's path does not use Services(), which would ask again after the sign-in
            // and hide whether the early question was kept.
            player.Lobby.AskServices();
            ASSERT_EQ(SignIn(player, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
            ASSERT_TRUE(
                PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::Services); }));
            services = player.Find(TLobbyEventKind::Services)->Services;
        } else {
            ASSERT_EQ(SignIn(player, Accounts()).Kind, TLobbyEventKind::SignedIn);
            services = player.Services();
        }
        // The one relay given to the server is published twice, as STUN and as TURN, on the same
        // host and port.
        ASSERT_EQ(services.size(), 2U);
        const auto stun = std::find_if(services.begin(), services.end(), [](const auto& s) {
            return s.Type == TExternalServiceType::Stun;
        });
        const auto turn = std::find_if(services.begin(), services.end(), [](const auto& s) {
            return s.Type == TExternalServiceType::Turn;
        });
        // Must come before the iterators are used below, as a type that is missing leaves its
        // iterator at end.
        ASSERT_TRUE(stun != services.end() && turn != services.end());
        for (const auto& service : {*stun, *turn}) {
            EXPECT_EQ(service.Host, "127.0.0.1");
            EXPECT_EQ(service.Port, Relay->ListeningPort());
        }
        EXPECT_TRUE(stun->Username.empty() && stun->Password.empty());
        // The TURN REST form: the user name is when the credentials expire, in the future.
        EXPECT_GT(std::stoll(turn->Username),
                  std::chrono::duration_cast<std::chrono::seconds>(now).count());
        EXPECT_FALSE(turn->Password.empty());
    }
}

// Two players behind the relay alone meet through it with what the lobby gave them; a relay
// that shares another secret turns the same credentials away.
TEST_F(XmppLobbyServices, TheLobbysCredentialsOpenItsRelayAndNoOther) {
    const TExternalService turn = GuestsTurn();
    ASSERT_FALSE(turn.Username.empty());
    TIceEnd host;
    TIceEnd joiner;
    // Each end gathers first, so that its description holds a relayed candidate before Tell passes
    // it on; both directions must be told before a path can be found.
    ASSERT_TRUE(Gathered(host, ThroughLobbysRelay(turn, turn.Port, true)));
    ASSERT_TRUE(Gathered(joiner, ThroughLobbysRelay(turn, turn.Port, false)));
    Tell(host, joiner);
    Tell(joiner, host);
    ASSERT_TRUE(::PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        return host.Has(TNetEventKind::Connected) && joiner.Has(TNetEventKind::Connected);
    }));
    // Both ends must report a relayed local candidate, which proves that the traffic goes through
    // the relay.
    EXPECT_EQ(host.Link.Path()->Local, TIceCandidateType::Relayed);
    EXPECT_EQ(joiner.Link.Path()->Local, TIceCandidateType::Relayed);

    const TTurnServer other("not-the-lobbys-secret");
    // Makes sure that the second relay is running, so the failure below comes from its answer and
    // not from its absence.
    ASSERT_TRUE(other.Started());
    TIceEnd refused;
    std::string error;
    // Start succeeds even with credentials the relay will refuse; the refusal comes later as a
    // Failed event, which is why the loop is pumped.
    ASSERT_TRUE(refused.Link.Start(ThroughLobbysRelay(turn, other.ListeningPort(), false), error))
        << error;
    ASSERT_TRUE(::PumpUntil([&] {
        refused.Poll();
        return refused.Has(TNetEventKind::Failed);
    }));
    const std::string why = refused.Find(TNetEventKind::Failed)->Text;
    // The wording is checked too, as a Failed event alone could also mean a relay that was not
    // reached.
    EXPECT_NE(why.find("refused the credentials"), std::string::npos) << why;
}
