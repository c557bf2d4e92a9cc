// xmpplobby_test.cpp: players in the online lobby on a private Prosody: signing in over STARTTLS
// with a new account, a stored one or as a guest, meeting in the room, chat and private messages,
// and the ways it goes wrong.
#include "platform/xmpplobby.h"
#include "tests/net/pump.h"
#include "tests/support/prosody.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Room = std::string("lobby@") + TPrivateProsody::Rooms;

// One player's lobby with everything it reported so far.
struct TPlayer {
    TPlayer() { MakeGuiApplicationIfMissing(); }

    TXmppLobby Lobby;
    std::vector<TLobbyEvent> Events;

    void Poll() {
        for (TLobbyEvent& event : Lobby.Poll()) {
            Events.push_back(std::move(event));
        }
    }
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
    // Signed in, or gone with a reason.
    bool Settled() const {
        return Has(TLobbyEventKind::SignedIn) || Has(TLobbyEventKind::Disconnected);
    }
};

// A port on 127.0.0.1 whose connections the system takes and nobody ever answers.
struct TSilentPort {
    TSilentPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Socket, 4);
        ::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
    }
    ~TSilentPort() { ::close(Socket); }
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;

    int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t Port = 0;
};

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
        return signedIn != nullptr ? *signedIn : gone != nullptr ? *gone : TLobbyEvent{};
    }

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
    EXPECT_EQ(annIn.Text, registered->Account.User + "@" + TPrivateProsody::Domain);
    EXPECT_GE(registered->Account.Password.size(), 16u);
    const TLobbyEvent bobIn = SignIn(bob, GuestsOnly());
    ASSERT_EQ(bobIn.Kind, TLobbyEventKind::SignedIn) << bobIn.Text;
    EXPECT_FALSE(bob.Has(TLobbyEventKind::Registered));

    ann.Lobby.Join(Room, "Ann");
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Has(TLobbyEventKind::Joined, "Ann"); }));
    bob.Lobby.SetStatus("waiting");
    bob.Lobby.Join(Room, "Bob");
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return bob.Has(TLobbyEventKind::Joined, "Bob") &&
               bob.Has(TLobbyEventKind::Occupant, "Ann") &&
               ann.Has(TLobbyEventKind::Occupant, "Bob", "waiting");
    }));

    bob.Lobby.SetStatus("pellmore-lobby 1 game\nhost Bob");
    ann.Lobby.Say("hello, room");
    bob.Lobby.Whisper("Ann", "for Ann alone");
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return ann.Has(TLobbyEventKind::Occupant, "Bob", "pellmore-lobby 1 game\nhost Bob") &&
               bob.Has(TLobbyEventKind::Chat, "Ann", "hello, room") &&
               ann.Has(TLobbyEventKind::Private, "Bob", "for Ann alone");
    }));
    EXPECT_FALSE(bob.Has(TLobbyEventKind::Private));

    bob.Lobby.SignOut();
    EXPECT_TRUE(PumpUntil({&ann}, [&] { return ann.Has(TLobbyEventKind::OccupantLeft, "Bob"); }));
    EXPECT_TRUE(bob.Lobby.Poll().empty());
}

TEST_F(XmppLobby, AKeptAccountSignsInAndAWrongPasswordIsRefused) {
    TPlayer first;
    ASSERT_EQ(SignIn(first, Accounts()).Kind, TLobbyEventKind::SignedIn);
    const TLobbyAccount account = first.Find(TLobbyEventKind::Registered)->Account;
    first.Lobby.SignOut();

    TPlayer again;
    EXPECT_EQ(SignIn(again, Accounts(), account).Kind, TLobbyEventKind::SignedIn);
    EXPECT_FALSE(again.Has(TLobbyEventKind::Registered));

    TPlayer wrong;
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
        const std::string room = std::string(c.Room) + "@" + TPrivateProsody::Rooms;
        TPlayer player;
        ASSERT_EQ(SignIn(player, GuestsOnly()).Kind, TLobbyEventKind::SignedIn);
        player.Lobby.Join(room, c.Nick);
        ASSERT_TRUE(PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::Joined); }));
        std::string line = c.Line;
        line.replace(line.find("%s"), 2, room);
        if (const std::size_t at = line.find("%n"); at != std::string::npos) {
            line.replace(at, 2, room + "/" + c.Nick);
        }
        ASSERT_TRUE(Server->Shell(line));
        ASSERT_TRUE(PumpUntil({&player}, [&] { return player.Has(TLobbyEventKind::RoomLost); }));
        EXPECT_EQ(player.Find(TLobbyEventKind::RoomLost)->Fault, c.Fault);
        EXPECT_FALSE(player.Has(TLobbyEventKind::Disconnected));
        // Signed in still: the room can be joined again.
        player.Lobby.Join(Room, c.Nick);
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
    TLobbyServer untrusted = Accounts();
    untrusted.CaFile.clear(); // the system's authorities know nothing of the test's certificate
    TLobbyServer nobody = Accounts();
    nobody.Port = TPrivateProsody::FreePort();
    TLobbyServer noWayIn = GuestsOnly();
    noWayIn.GuestDomain.clear();
    const TSilentPort silent;
    TLobbyServer mute = Accounts();
    mute.Port = silent.Port;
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
        const TLobbyEvent end = SignIn(player, c.Server);
        EXPECT_EQ(end.Kind, TLobbyEventKind::Disconnected);
        EXPECT_EQ(end.Fault, c.Fault) << end.Text;
        EXPECT_FALSE(player.Has(TLobbyEventKind::SignedIn));
    }
}

TEST_F(XmppLobby, AServerThatGoesAwayEndsTheSignedInPlayersConnection) {
    TPlayer player;
    {
        TPrivateProsody own;
        TLobbyServer server = GuestsOnly();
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
