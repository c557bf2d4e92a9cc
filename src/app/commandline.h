// commandline.h: the few arguments the program answers without opening a window.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

// Answers --help and --version on out and refuses anything else on err, returning the exit code;
// without arguments, or with --replay FILE, there is nothing to answer and the game starts.
std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err);
// FILE of --replay FILE, the round the game shows instead of starting on its settings panel.
std::optional<std::string> ReplayArgument(std::span<const char* const> arguments);
