// appdir.h: the folder of the executable, with a trailing '/', base of every file path, and the
// folder of the files the game writes.
#pragma once

#include <string>

extern std::string AppDir;

// The executable's folder with a trailing '/'.
std::string ExecutableDir();
// "sound\x.txt" becomes AppDir + "sound/x.txt"; letter case kept.
std::string AppPath(const std::string& relative);

// The folder of the files the game writes (cfg.txt, profiles/), with a trailing '/': AppDir while
// it may be written, as in the build folder; when it may not (a system-wide install), the user's
// data folder, $XDG_DATA_HOME/pellmore/ (~/.local/share/pellmore/), made when missing. Asked at
// each use, so a test that moves AppDir moves this folder with it.
std::string WritableDir();
// "profiles\" becomes WritableDir() + "profiles/"; letter case kept.
std::string WritablePath(const std::string& relative);
