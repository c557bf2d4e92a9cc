// commandline.h: the few arguments the program answers without opening a window.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

// Answers --help and --version on out and refuses anything else on err, returning the exit code;
// without arguments, or with --replay FILE or --play FILE, there is nothing to answer and the game
// starts.
std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err);
// What the game does with a recorded round named on its command line: shows it (--replay), or plays
// it as the player with the recorded input standing in for the keys and the mouse (--play).
enum class TReplayUse { Watch, Play };

struct TReplayArgument {
    std::string File;
    TReplayUse Use = TReplayUse::Watch;

    bool operator==(const TReplayArgument&) const = default;
};

// The round the game shows or plays instead of starting on its settings panel.
std::optional<TReplayArgument> ReplayArgument(std::span<const char* const> arguments);
