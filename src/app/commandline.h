// commandline.h: the few arguments the program answers without opening a window.
#pragma once

#include <optional>
#include <ostream>
#include <span>

// Answers --help and --version on out and refuses anything else on err, returning the exit code;
// without arguments there is nothing to answer and the game starts.
std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err);
