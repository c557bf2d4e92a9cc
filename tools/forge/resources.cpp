// resources.cpp: placeholder until the forge of this asset kind lands.
#include "tools/forge/forge.h"

void ForgeResources(const std::string&) {}
