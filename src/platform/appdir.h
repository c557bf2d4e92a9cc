// appdir.h: the folder of the executable, with a trailing '/', base of every file path.
#pragma once

#include <string>

extern std::string AppDir;

// The executable's folder with a trailing '/'.
std::string ExecutableDir();
// "sound\x.txt" becomes AppDir + "sound/x.txt"; letter case kept.
std::string AppPath(const std::string& relative);
