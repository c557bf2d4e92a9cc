// profilename.cpp: the characters of a player's name.
#include "profile/profilename.h"

#include "profile/profilerec.h"

#include <algorithm>

// Checks names byte by byte against fixed ASCII ranges. Codes are compared unsigned, so bytes from
// 128 up match no range, and one refused byte or a bad length refuses the whole name.
bool NameCharAccepted(unsigned char code) {
    return code == 33 || code == 37 || (code >= 39 && code <= 41) || (code >= 43 && code <= 58) ||
           (code >= 60 && code <= 63) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}

bool IsPlayerName(std::string_view name) {
    return !name.empty() && name.size() <= TProfileRec::NameCapacity &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return NameCharAccepted(static_cast<unsigned char>(c)); });
}
