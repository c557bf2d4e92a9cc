// lobby_test.cpp: two games meet in the lobby of a private Prosody: they see each other, chat,
// one hosts and the other joins; a rowdy occupant's flood costs bounded memory; a server that
// goes away is reported.
#include "net/lobby.h"
#include "tests/net/pump.h"
#include "tests/support/prosody.h"
#include "tests/support/tempfolder.h"
#include "tests/support/turnserver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Room = std::string("lobby@") + TPrivateProsody::Rooms;

// The match's link on this machine alone.
TIceSettings LoopbackIce() {
    TIceSettings ice;
    ice.Upnp = false;
    ice.LocalAddress = "127.0.0.1";
    return ice;
}

// Both ends of an arranged match see their link connect, and a message crosses it; path, when
// given, says how the joiner's went.
bool LinkWorks(TMessageLink& joiner, TMessageLink& host, std::string* path = nullptr) {
    bool joinerUp = false;
    bool hostUp = false;
    std::vector<std::uint8_t> heard;
    const std::vector<std::uint8_t> hello{1, 2, 3};
    return ::PumpUntil([&] {
        for (const TNetEvent& event : joiner.Poll()) {
            if (event.Kind == TNetEventKind::Connected) {
                joinerUp = true;
                joiner.Send(hello);
                if (path != nullptr) {
                    *path = event.Text;
                }
            }
        }
        for (TNetEvent& event : host.Poll()) {
            hostUp = hostUp || event.Kind == TNetEventKind::Connected;
            if (event.Kind == TNetEventKind::Message) {
                heard = event.Bytes;
            }
        }
        return joinerUp && hostUp && heard == hello;
    });
}

// One game's lobby and the matches it arranged.
struct TGameSide {
    // Each side keeps its account in a file of its own: one account in two games is one player.
    TGameSide(const TLobbyServer& server, const TTempFolder& folder, const std::string& nick,
              const std::string& file = "", const std::string& version = "1.0.0",
              const TIceSettings& ice = LoopbackIce())
        : Lobby({server, Room, nick, folder.File((file.empty() ? nick : file) + ".txt"), version, 7,
                 ice},
                1) {
        MakeGuiApplicationIfMissing();
    }

    TLobby Lobby;
    std::vector<TLobbyMatch> Matches;
    std::uint32_t Now = 0;

    void Poll() {
        if (std::optional<TLobbyMatch> match = Lobby.Poll(Now)) {
            Matches.push_back(std::move(*match));
        }
    }
    bool Sees(const std::string& nick) const { return Lobby.Players().contains(nick); }
    const TGameAnnouncement* GameOf(const std::string& nick) const {
        const auto at = Lobby.Players().find(nick);
        return at == Lobby.Players().end() || !at->second.Game ? nullptr : &*at->second.Game;
    }
};

bool PumpUntil(std::vector<TGameSide*> sides, const std::function<bool()>& done) {
    return ::PumpUntil([&] {
        for (TGameSide* side : sides) {
            side->Poll();
        }
        return done();
    });
}

bool InRoom(TGameSide& side) {
    return PumpUntil({&side},
                     [&] {
                         return side.Lobby.State() == TLobbyState::InRoom ||
                                side.Lobby.State() == TLobbyState::Off;
                     }) &&
           side.Lobby.State() == TLobbyState::InRoom;
}

class Lobby : public testing::Test {
protected:
    static void SetUpTestSuite() { Server = std::make_unique<TPrivateProsody>(); }
    static void TearDownTestSuite() { Server.reset(); }

    static TLobbyServer Accounts() {
        return {"127.0.0.1", Server->Port(), TPrivateProsody::Domain, "", Server->CaFile()};
    }

    TTempFolder Folder;
    static inline std::unique_ptr<TPrivateProsody> Server;
};

} // namespace

TEST_F(Lobby, TwoGamesMeetChatAndArrangeAMatch) {
    ASSERT_NE(Server->Port(), 0);
    TGameSide ann(Accounts(), Folder, "Ann");
    TGameSide bob(Accounts(), Folder, "Bob");
    ann.Lobby.SignIn();
    ASSERT_TRUE(InRoom(ann)) << static_cast<int>(ann.Lobby.Problem());
    bob.Lobby.SignIn();
    ASSERT_TRUE(InRoom(bob));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.Sees("Bob") && bob.Sees("Ann"); }));
    EXPECT_TRUE(ann.Sees("Ann"));

    // The account is kept for the next visit, for the player's eyes only.
    const auto perms = std::filesystem::status(Folder.File("Ann.txt")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Windows-1251 in the game, UTF-8 on the wire, the same bytes back.
    const std::string hello = "hello \xEF\xF0\xE8\xE2\xE5\xF2";
    ann.Lobby.Say(hello);
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return !bob.Lobby.Chat().empty(); }));
    EXPECT_EQ(bob.Lobby.Chat().back().Nick, "Ann");
    EXPECT_EQ(bob.Lobby.Chat().back().Text, hello);

    bob.Lobby.Host();
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.GameOf("Bob") != nullptr; }));
    EXPECT_EQ(ann.GameOf("Bob")->State, TGameState::Open);
    EXPECT_EQ(ann.GameOf("Bob")->GameVersion, "1.0.0");

    // A game of another version is refused, and the game stays open.
    TGameSide cid(Accounts(), Folder, "Cid", "", "2.0.0");
    cid.Lobby.SignIn();
    ASSERT_TRUE(InRoom(cid));
    ASSERT_TRUE(PumpUntil({&bob, &cid}, [&] { return cid.GameOf("Bob") != nullptr; }));
    cid.Lobby.Join("Bob");
    ASSERT_TRUE(PumpUntil({&bob, &cid}, [&] { return cid.Lobby.State() == TLobbyState::InRoom; }));
    EXPECT_EQ(cid.Lobby.Problem(), TLobbyProblem::JoinRefused);
    EXPECT_TRUE(cid.Matches.empty() && bob.Matches.empty());
    cid.Lobby.SignOut();

    ann.Lobby.Join("Bob");
    EXPECT_EQ(ann.Lobby.State(), TLobbyState::Asking);
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return !ann.Matches.empty() && !bob.Matches.empty() && ann.GameOf("Bob") &&
               ann.GameOf("Bob")->State == TGameState::Full;
    }));
    EXPECT_FALSE(ann.Matches[0].Host);
    EXPECT_EQ(ann.Matches[0].Opponent, "Bob");
    EXPECT_TRUE(bob.Matches[0].Host);
    EXPECT_EQ(bob.Matches[0].Opponent, "Ann");
    // The ICE offers went through the lobby: the link finds its path by itself.
    EXPECT_TRUE(LinkWorks(*ann.Matches[0].Link, *bob.Matches[0].Link));

    // While the match runs, one more player may watch it; nobody may join it.
    bob.Lobby.SetGameState(TGameState::Running);
    TGameSide dot(Accounts(), Folder, "Dot");
    dot.Lobby.SignIn();
    ASSERT_TRUE(InRoom(dot));
    ASSERT_TRUE(PumpUntil({&bob, &dot}, [&] {
        return dot.GameOf("Bob") && dot.GameOf("Bob")->State == TGameState::Running;
    }));
    dot.Lobby.Join("Bob");
    EXPECT_EQ(dot.Lobby.Problem(), TLobbyProblem::NoSuchGame);
    dot.Lobby.Watch("Bob");
    ASSERT_TRUE(
        PumpUntil({&bob, &dot}, [&] { return !dot.Matches.empty() && bob.Matches.size() == 2; }));
    EXPECT_TRUE(dot.Matches[0].Watch);
    EXPECT_TRUE(bob.Matches[1].Host);
    EXPECT_TRUE(LinkWorks(*dot.Matches[0].Link, *bob.Matches[1].Link));

    // The game over, the announcement goes.
    bob.Lobby.Withdraw();
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.GameOf("Bob") == nullptr; }));

    // The next visit signs in with the kept account: nothing new is registered and kept.
    const std::string kept = Folder.ReadText("Ann.txt");
    ann.Lobby.SignOut();
    ann.Lobby.SignIn();
    ASSERT_TRUE(InRoom(ann));
    EXPECT_EQ(Folder.ReadText("Ann.txt"), kept);
}

TEST_F(Lobby, ATakenNameIsNumbered) {
    TGameSide first(Accounts(), Folder, "Twin");
    TGameSide second(Accounts(), Folder, "Twin", "other");
    first.Lobby.SignIn();
    ASSERT_TRUE(InRoom(first));
    second.Lobby.SignIn();
    ASSERT_TRUE(InRoom(second));
    EXPECT_EQ(first.Lobby.Nick(), "Twin");
    EXPECT_EQ(second.Lobby.Nick(), "Twin2");
}

// A raw client floods the room with what no game sends, announces a game it never answers for and
// forges another's; the lobby keeps bounded lists, counts what it ignored and gives up asking.
TEST_F(Lobby, AFloodIsBoundedAndASilentHostTimesOut) {
    TGameSide ann(Accounts(), Folder, "Ann");
    ann.Lobby.SignIn();
    ASSERT_TRUE(InRoom(ann));
    TXmppLobby rowdy;
    rowdy.SignIn(Accounts(), {});
    bool joined = false;
    ASSERT_TRUE(PumpUntil({&ann}, [&] {
        for (const TLobbyEvent& event : rowdy.Poll()) {
            if (event.Kind == TLobbyEventKind::SignedIn) {
                rowdy.Join(Room, "Rowdy");
            }
            joined = joined || event.Kind == TLobbyEventKind::Joined;
        }
        return joined && ann.Sees("Rowdy");
    }));

    const std::size_t lines = LobbyBounds::MaxChatLines * 2;
    for (std::size_t i = 0; i < lines; ++i) {
        // DEL and CSI (U+009B) pass XML, not the game's cleaning.
        rowdy.Say(std::to_string(i) + "\x7f\xc2\x9b[31m" + std::string(1000, 'x'));
        rowdy.Whisper("Ann", "pellmore-lobby 1 accept\nmatch " + std::to_string(i));
    }
    rowdy.SetStatus(
        "pellmore-lobby 1 game\nhost Ann\nversion 1.0.0\nprotocol 7\nstate open\nmatch a");
    rowdy.SetStatus("pellmore-lobby 1 game\nhost Rowdy\nversion 1.0.0\nprotocol 7\nstate open");
    rowdy.SetStatus(
        "pellmore-lobby 1 game\nhost Rowdy\nversion 1.0.0\nprotocol 7\nstate open\nmatch m1");
    ASSERT_TRUE(PumpUntil({&ann},
                          [&] {
                              rowdy.Poll();
                              return !ann.Lobby.Chat().empty() &&
                                     ann.Lobby.Chat().back().Text.starts_with(
                                         std::to_string(lines - 1) + "[") &&
                                     ann.GameOf("Rowdy") && ann.GameOf("Rowdy")->MatchId == "m1";
                          }))
        << ann.Lobby.Chat().size() << " lines, " << ann.Lobby.Ignored() << " ignored";
    EXPECT_EQ(ann.Lobby.Chat().size(), LobbyBounds::MaxChatLines);
    for (const TLobbyLine& line : ann.Lobby.Chat()) {
        EXPECT_LE(line.Text.size(), LobbyPayload::MaxChatLine);
        EXPECT_EQ(line.Text.find('\x7f'), std::string::npos);
        EXPECT_EQ(line.Text.find("\x9b"), std::string::npos);
    }
    // Every stray accept, and the forged announcement (another's name) with the status before.
    EXPECT_GE(ann.Lobby.Ignored(), lines + 1);
    EXPECT_EQ(ann.GameOf("Ann"), nullptr);

    ann.Lobby.Join("Rowdy");
    ann.Poll();
    ann.Now = LobbyBounds::AnswerMilliseconds - 1;
    ann.Poll();
    EXPECT_EQ(ann.Lobby.State(), TLobbyState::Asking);
    ann.Now = LobbyBounds::AnswerMilliseconds;
    ann.Poll();
    EXPECT_EQ(ann.Lobby.State(), TLobbyState::InRoom);
    EXPECT_EQ(ann.Lobby.Problem(), TLobbyProblem::NoAnswer);
    EXPECT_TRUE(ann.Matches.empty());
}

TEST(LobbyServer, NoServerAtTheAddressIsReported) {
    TTempFolder folder;
    TGameSide ann({"127.0.0.1", TPrivateProsody::FreePort(), TPrivateProsody::Domain, "", ""},
                  folder, "Ann");
    ann.Lobby.SignIn();
    EXPECT_FALSE(InRoom(ann));
    EXPECT_EQ(ann.Lobby.Problem(), TLobbyProblem::Unreachable);
}

TEST(LobbyServer, AServerThatStopsIsReported) {
    auto own = std::make_unique<TPrivateProsody>();
    ASSERT_NE(own->Port(), 0);
    TTempFolder folder;
    TGameSide ann({"127.0.0.1", own->Port(), TPrivateProsody::Domain, "", own->CaFile()}, folder,
                  "Ann");
    ann.Lobby.SignIn();
    ASSERT_TRUE(InRoom(ann));
    own.reset();
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Lobby.State() == TLobbyState::Off; }));
    EXPECT_EQ(ann.Lobby.Problem(), TLobbyProblem::ConnectionLost);
    EXPECT_TRUE(ann.Lobby.Players().empty());
}

// A joiner that is accepted and then never offers its link, or never reaches the game, must not
// keep the game full for good.
TEST_F(Lobby, AnAcceptedJoinerThatNeverComesLeavesTheGameOpenAgain) {
    TGameSide bob(Accounts(), Folder, "Bob");
    bob.Lobby.SignIn();
    ASSERT_TRUE(InRoom(bob));
    bob.Lobby.Host();
    // A bare client sees Bob's game as everyone does, asks for it and then says nothing.
    TXmppLobby ghost;
    ghost.SignIn(Accounts(), {});
    std::optional<TGameAnnouncement> seen;
    bool asked = false;
    const auto watch = [&] {
        bob.Poll();
        for (const TLobbyEvent& event : ghost.Poll()) {
            if (event.Kind == TLobbyEventKind::SignedIn) {
                ghost.Join(Room, "Ghost");
            }
            TLobbyPayload payload;
            std::string error;
            if (event.Kind == TLobbyEventKind::Occupant && event.Nick == "Bob" &&
                DecodeLobbyPayload(event.Text, payload, error)) {
                seen = std::get<TGameAnnouncement>(payload);
            }
        }
        if (seen && !asked) {
            ghost.Whisper("Bob", EncodeLobbyPayload(TJoinRequest{seen->MatchId, "1.0.0", 7}));
            asked = true;
        }
    };
    ASSERT_TRUE(::PumpUntil([&] {
        watch();
        return seen && seen->State == TGameState::Full;
    }));
    bob.Now += LobbyBounds::AnswerMilliseconds;
    ASSERT_TRUE(::PumpUntil([&] {
        watch();
        return seen->State == TGameState::Open;
    }));
    EXPECT_TRUE(bob.Matches.empty());
}

// The lobby's server publishes its TURN relay: a player whose link may use nothing else gets the
// relay and its credentials from the lobby, and the match's link goes through it.
TEST(LobbyRelay, ThePublishedRelayCarriesTheLinkOfAnEndThatMayUseNothingElse) {
    const std::string secret = "shared-by-lobby-and-relay";
    TTurnServer turn(secret);
    ASSERT_TRUE(turn.Started());
    TPrivateProsody server(TPublishedTurn{"127.0.0.1", turn.ListeningPort(), secret});
    TTempFolder folder;
    const TLobbyServer at{"127.0.0.1", server.Port(), TPrivateProsody::Domain, "", server.CaFile()};
    TIceSettings relayOnly = LoopbackIce();
    relayOnly.RelayOnly = true;
    TGameSide ann(at, folder, "Ann", "", "1.0.0", relayOnly);
    TGameSide bob(at, folder, "Bob");
    ann.Lobby.SignIn();
    bob.Lobby.SignIn();
    ASSERT_TRUE(InRoom(ann) && InRoom(bob));
    bob.Lobby.Host();
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.GameOf("Bob") != nullptr; }));
    ann.Lobby.Join("Bob");
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] {
        return !ann.Matches.empty() && !bob.Matches.empty();
    })) << static_cast<int>(ann.Lobby.Problem());
    std::string path;
    ASSERT_TRUE(LinkWorks(*ann.Matches[0].Link, *bob.Matches[0].Link, &path));
    EXPECT_EQ(path.rfind("through the TURN relay", 0), 0U) << path;
}
