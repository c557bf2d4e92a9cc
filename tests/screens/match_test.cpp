// match_test.cpp: two players on one keyboard: the second name asked from the title, each tank
// driven by the same keys on its own turns, the match's page between rounds and the profile never
// touched; and the score of a match, first to three.
#include "screens/match.h"
#include "screens/matchpage.h"
#include "screens/rounds.h"
#include "tests/support/endround.h"
#include "tests/support/gamescreens.h"

#include "platform/keys.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {

// Fixture for two-player matches that stands in for the title's three prompts. A click on a title
// button runs one of the lambdas, which counts the call and, for the second player, hands back
// SecondName at once, so a test steers the title by setting that field before it clicks.
class TwoPlayers : public TGameScreensTest {
protected:
    static constexpr int TwoPlayersX = 206, NetworkX = 478, GameRowY = 120, OnlineY = 160;

    void SetUp() override {
        // The base SetUp makes Game, so it has to run before the askers are set; a later NewGame
        // would replace that object and the askers with it.
        TGameScreensTest::SetUp();
        Game->SetAskers({[this](std::function<void(std::string)> answer) {
                             ++Asked;
                             // SecondName is read at click time. When it is empty the answer is
                             // never called, which plays a prompt closed without a name.
                             if (!SecondName.empty()) {
                                 answer(SecondName);
                             }
                         },
                         [this] { ++NetworkAsked; }, [this] { ++OnlineAsked; }});
    }

    // Every file of the players' profiles, by name, byte for byte.
    std::map<std::string, std::string> Profiles() const {
        // Directory order is unspecified; the map sorts by name, so two snapshots compare equal
        // whenever names and bytes do.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Temp.Dir / "profiles")) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return files;
    }

    void FramesUntil(const std::function<bool()>& done, int most = 2000) {
        // The condition is tested before each frame, so one that already holds draws nothing.
        for (int frame = 0; frame < most && !done(); ++frame) {
            Compose();
        }
        // A failure here ends only this helper; the calling test runs on to its own checks.
        ASSERT_TRUE(done());
    }

    std::string SecondName = "Bob";
    int Asked = 0;
    int NetworkAsked = 0;
    int OnlineAsked = 0;
};

} // namespace

TEST_F(TwoPlayers, TheSecondNameStartsAMatchAndEachTankAnswersTheKeysOnItsTurn) {
    SecondName.clear();
    Game->Click(TwoPlayersX, GameRowY);
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu) << "no name, no match";
    Game->Click(NetworkX, GameRowY);
    EXPECT_EQ(NetworkAsked, 1);
    Game->Click(NetworkX, OnlineY);
    EXPECT_EQ(OnlineAsked, 1);

    SecondName = "Bob";
    Game->Click(TwoPlayersX, GameRowY);
    ASSERT_EQ(Game->CurrentScreen(), gsBattle);
    ASSERT_NE(Game->Match(), nullptr);
    EXPECT_EQ(Game->Match()->LeftName(), "Tester");
    EXPECT_EQ(Game->Match()->RightName(), "Bob");
    EXPECT_EQ(Game->Battle().View().Opponent, OpponentPlayer);

    // The left tank opens the first round.
    FramesUntil([&] { return Game->Battle().View().Playing(SideLeft); });
    // A copy, not a reference, so it keeps the values from before the key press.
    const TTankView left = Game->Battle().View().Left;
    Game->KeyDown(vkUp);
    // Y grows downwards, so a raised barrel has a smaller muzzle Y.
    EXPECT_LT(Game->Battle().View().Left.Muzzle.Y, left.Muzzle.Y);
    Game->KeyDown(vkSpace);
    FramesUntil([&] { return Game->Battle().View().Playing(SideRight); });
    const TTankView right = Game->Battle().View().Right;
    // Taken afresh because the left barrel was raised since the first snapshot.
    const TTankView leftWaiting = Game->Battle().View().Left;
    for (int press = 0; press < 5; ++press) {
        Game->KeyDown(vkUp);
    }
    const TTankView raised = Game->Battle().View().Right;
    // Measured from the tank's own Y, so a change in its height does not pass for a raised barrel.
    EXPECT_LT(raised.Muzzle.Y - raised.Y, right.Muzzle.Y - right.Y)
        << "Up raises the right tank's barrel too";
    for (int press = 0; press < 5; ++press) {
        Game->KeyDown(vkLeft);
    }
    const TTankView moved = Game->Battle().View().Right;
    ASSERT_TRUE(right.OnGround) << "a tank in the air cannot drive";
    EXPECT_LT(moved.X, right.X) << "Left drives towards the left edge";
    EXPECT_EQ(Game->Battle().View().Left.BarrelAngle, leftWaiting.BarrelAngle)
        << "the keys move only the tank on turn";
    EXPECT_EQ(Game->Battle().View().Left.X, leftWaiting.X);

    Game->KeyDown(vkEscape);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
    EXPECT_EQ(Game->Match(), nullptr);
}

TEST_F(TwoPlayers, ARoundEndsOnTheMatchPageAndTheNextStartsByItselfWithoutTouchingAProfile) {
    // Puts a saved win on disk first: two empty snapshots would also compare equal and prove
    // nothing.
    PlayerProf->RoundWon(25);
    PlayerProf->Save();
    const std::map<std::string, std::string> before = Profiles();
    ASSERT_FALSE(before.empty());

    // The golden match round: the right tank wins it.
    const TReplay round = GoldenRound("match-round");
    // With false the game carries on after the round instead of asking to quit.
    Game->PlayRecorded(round, false);
    FramesUntil([&] { return Game->CurrentScreen() != gsBattle; }, 2000);
    ASSERT_EQ(Game->CurrentScreen(), gsMatch);
    ASSERT_NE(Game->Match(), nullptr);
    EXPECT_EQ(Game->Match()->Wins(WinnerRight), 1);
    EXPECT_EQ(Game->Match()->Wins(WinnerLeft), 0);

    // FramesUntil already drew the frame that brought the page up; these come on top of it.
    for (int frame = 0; frame < TMatchPageScreen::PageFrames; ++frame) {
        Compose();
    }
    EXPECT_EQ(Game->CurrentScreen(), gsBattle) << "the next round comes by itself";
    EXPECT_EQ(Game->Battle().View().Round, round.Start.GameRound + 1);
    EXPECT_EQ(Game->Battle().View().Opponent, OpponentPlayer);
    EXPECT_EQ(Profiles(), before);
}

TEST(MatchScore, FirstToThreeTakesTheMatch) {
    TMatch match("Ann", "Bob");
    // The score runs 1:0, 1:1, 1:2, 2:2, so nobody has three wins inside the loop and the fifth
    // round settles it at 2:3.
    const TWinner rounds[] = {WinnerLeft, WinnerRight, WinnerRight, WinnerLeft};
    for (TWinner winner : rounds) {
        match.RoundEnded(winner);
        EXPECT_FALSE(match.Over());
    }
    EXPECT_EQ(match.Page().Above.at(1), "Ann  2 : 2  Bob");
    match.RoundEnded(WinnerRight);
    EXPECT_TRUE(match.Over());
    EXPECT_EQ(match.Rounds(), 5);
    EXPECT_EQ(match.Page().Above.front(), "Bob wins the match!");
}

TEST_F(TwoPlayers, AMatchRoundWatchedFromTheCommandLineEndsOnItsPageAndThenTheProgram) {
    const TReplay round = GoldenRound("match-round");
    Game->Watch(round, true);
    FramesUntil([&] { return Game->CurrentScreen() != gsBattle; }, 2000);
    EXPECT_EQ(Game->CurrentScreen(), gsMatch);
    EXPECT_EQ(Game->Match(), nullptr) << "watching starts no match";
    // SetUp cleared QuitRequested, so it can only come from this run; the tight bound fails a page
    // that is held too long.
    FramesUntil([&] { return QuitRequested; }, ResultHoldFrames + 1);
    // Unlike in a played match, no next round follows: the page is still up when the program is
    // asked to quit.
    EXPECT_EQ(Game->CurrentScreen(), gsMatch);
}
