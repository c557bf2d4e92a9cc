// profilename.h: which characters a player's name is made of, wherever a name is typed or read.
#pragma once

#include <string_view>

// The ASCII letters and digits and a few signs: never a blank, a control character or a Cyrillic
// letter, so a name is the same bytes in every code page and safe in a file name or an address.
bool NameCharAccepted(unsigned char code);
// 1 to TProfileRec::NameCapacity characters, each of them accepted.
bool IsPlayerName(std::string_view name);
