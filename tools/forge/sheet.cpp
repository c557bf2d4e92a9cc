// sheet.cpp: placeholder.
#include "tools/forge/forge.h"

// Writes nothing: both arguments are ignored and the call just returns.
void ForgeSheet(const std::string&, const std::string&) {}
