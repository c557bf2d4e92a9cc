// messagebox.h: the one modal error box the program shows.
#pragma once

#include <string>

// Caption and text are UTF-8.
void ShowErrorBox(const std::string& caption, const std::string& text);
