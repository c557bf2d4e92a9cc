// commandline_test.cpp: pellmore --help and --version answer without a window and exit 0, other
// arguments are refused with exit code 2, and no argument at all lets the game start.
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs argument lists through AnswerCommandLine with string streams as its two outputs, and checks
// the exit code together with the printed text. An empty code means that the game goes on to
// start, while 0 and 2 end the program with an answer or a refusal. Lists that start the game are
// then given to ReplayArgument or NetArgument as well, so the tests also show that what was let
// through is read as the right action.
struct TAnswer {
    std::optional<int> Code;
    std::string Out;
    std::string Err;
};

// The list begins with the first real argument, without the program's name. Both streams are new
// for each call, so no text carries over from one case to the next.
TAnswer Answer(std::vector<const char*> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    TAnswer answer;
    answer.Code = AnswerCommandLine(arguments, out, err);
    answer.Out = out.str();
    answer.Err = err.str();
    return answer;
}

} // namespace

TEST(CommandLine, NoArgumentsStartTheGame) {
    TAnswer answer = Answer({});
    // Empty is not the same as 0 here: 0 would mean that the command line was answered and the
    // program is done.
    EXPECT_FALSE(answer.Code);
    EXPECT_TRUE(answer.Out.empty() && answer.Err.empty());
}

TEST(CommandLine, HelpAndVersionPrintAndSucceed) {
    TAnswer help = Answer({"--help"});
    EXPECT_EQ(help.Code, 0);
    // A search with rfind from position 0 can match only at the very start, so this is a prefix
    // test. The rest of the help text may change without breaking it.
    EXPECT_EQ(
        help.Out.rfind(
            "Usage: pellmore [--help | --version | --replay FILE | --play FILE | --host [PORT] |\n",
            0),
        0u)
        << help.Out;
    EXPECT_TRUE(help.Err.empty());
    // A new player finds how to play before the window opens.
    for (const char* key :
         {"Left, Right", "Space, keypad 0", "1, 2, 3, 4", "P, Pause", "F1", "Esc", "Ctrl+Plus"}) {
        // The newline and two spaces tie each key to the start of its own help line; a mention in
        // the middle of a sentence would not count.
        EXPECT_NE(help.Out.find(std::string("\n  ") + key), std::string::npos) << key;
    }

    TAnswer version = Answer({"--version"});
    EXPECT_EQ(version.Code, 0);
    // The whole output is compared, so nothing may be printed besides the name, the version and
    // one newline.
    EXPECT_EQ(version.Out, std::string("pellmore ") + PELLMORE_VERSION + "\n");
}

TEST(CommandLine, EveryOtherArgumentIsRefusedOnOneLine) {
    // Among these are a missing value, one argument too many, a wrong letter case and an option in
    // second place. Ports fail when they are 0, above 65535 as 70000 is, empty after the colon, or
    // not all digits as in 8x. Every list needs at least one element, since the messages below
    // call front().
    const std::vector<std::vector<const char*>> cases = {{"--play"},
                                                         {"-h"},
                                                         {"--HELP"},
                                                         {"save.txt"},
                                                         {""},
                                                         {"--help", "--version"},
                                                         {"--version", "x"},
                                                         {"-platform", "offscreen"},
                                                         {"--replay"},
                                                         {"--replay", "a.pmr", "b.pmr"},
                                                         {"a.pmr", "--replay"},
                                                         {"--play", "a.pmr", "--replay"},
                                                         {"--host", "0"},
                                                         {"--host", "70000"},
                                                         {"--host", "8x"},
                                                         {"--host", "1", "2"},
                                                         {"--join"},
                                                         {"--join", ":47600"},
                                                         {"--join", "example.org:"},
                                                         {"--join", "example.org:0"},
                                                         {"--join", "a", "b"},
                                                         {"--watch"},
                                                         {"--watch", "example.org:x"},
                                                         {"--lobby"},
                                                         {"--lobby", "lobby.example.org:0"},
                                                         {"--lobby", "a", "b"}};
    for (const auto& arguments : cases) {
        TAnswer answer = Answer(arguments);
        EXPECT_EQ(answer.Code, 2) << arguments.front();
        EXPECT_TRUE(answer.Out.empty()) << arguments.front();
        // This must stop the test. For an empty text size() - 1 wraps round to npos, which is also
        // what find returns, so the line check below would pass with nothing printed.
        ASSERT_FALSE(answer.Err.empty()) << arguments.front();
        // The first newline is also the last character: exactly one line, and it is ended.
        EXPECT_EQ(answer.Err.find('\n'), answer.Err.size() - 1) << answer.Err;
    }
    // The message names the argument that is too many, not the valid option before it.
    EXPECT_EQ(Answer({"--version", "x"}).Err,
              "pellmore: unknown argument 'x'; try 'pellmore --help'\n");
}

TEST(CommandLine, ReplayAndPlayNameTheRoundAndStartTheGame) {
    // No round.pmr is created here: the arguments are accepted by their form, before the file
    // matters.
    const std::vector<const char*> watch = {"--replay", "round.pmr"};
    EXPECT_FALSE(Answer(watch).Code);
    EXPECT_EQ(ReplayArgument(watch), (TReplayArgument{"round.pmr", TReplayUse::Watch}));
    const std::vector<const char*> play = {"--play", "round.pmr"};
    EXPECT_FALSE(Answer(play).Code);
    EXPECT_EQ(ReplayArgument(play), (TReplayArgument{"round.pmr", TReplayUse::Play}));
    EXPECT_FALSE(ReplayArgument(std::vector<const char*>{"--help"}));
    EXPECT_FALSE(ReplayArgument(std::vector<const char*>{}));
}

TEST(CommandLine, HostJoinWatchAndLobbyStartTheGameWithTheirPort) {
    // Without a port, hosting, joining and watching take DefaultMatchPort and the lobby takes
    // 5222. 65535 is the highest port there is and must still be accepted. Hosting has no address,
    // so its host stays empty.
    const struct {
        std::vector<const char*> Arguments;
        TNetArgument Expected;
    } cases[] = {
        {{"--host"}, {TNetAction::Host, "", DefaultMatchPort}},
        {{"--host", "5000"}, {TNetAction::Host, "", 5000}},
        {{"--join", "192.168.1.20"}, {TNetAction::Join, "192.168.1.20", DefaultMatchPort}},
        {{"--join", "example.org:65535"}, {TNetAction::Join, "example.org", 65535}},
        {{"--watch", "10.0.0.7:47611"}, {TNetAction::Watch, "10.0.0.7", 47611}},
        {{"--lobby", "lobby.example.org"}, {TNetAction::Lobby, "lobby.example.org", 5222}},
        {{"--lobby", "127.0.0.1:5223"}, {TNetAction::Lobby, "127.0.0.1", 5223}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Answer(c.Arguments).Code) << c.Arguments.back();
        // New for each case, so that an error left by one cannot fail the next.
        std::string error;
        EXPECT_EQ(NetArgument(c.Arguments, error), c.Expected) << c.Arguments.back();
        EXPECT_TRUE(error.empty());
    }
}
