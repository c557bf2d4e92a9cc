// gamefiles.h: the names of the files the game reads beside it and writes in its writable folder,
// relative to those folders; the game, the forge, the pack and profile tools, the tests and the
// benchmarks all take them from here.
#pragma once

// Packs, sounds and profiles alike end so.
constexpr const char* GameFileExtension = ".txt";
// Every picture of the battle.
constexpr const char* ResourceFile = "resource.txt";
// The system font, the two line fonts and the logo.
constexpr const char* FontsFile = "fonts.txt";
// One file per player, in the writable folder.
constexpr const char* ProfilesFolder = "profiles/";
// The last rounds played, in the writable folder.
constexpr const char* ReplaysFolder = "replays/";
