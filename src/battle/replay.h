// replay.h: a recorded round: what it started from and the player's input on every frame, with
// the versioned binary form it is stored in.
#pragma once

#include "graphics/framesize.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The player's actions on the battle screen, in the order they reached the battle.
enum TReplayAction : std::uint8_t {
    raLeft = 1,
    raRight = 2,
    raUp = 3,
    raDown = 4,
    raFire = 5,
    raEscape = 6,
    raClick = 7, // with the click's position on the surface
};

struct TReplayEvent {
    TReplayAction Action = raLeft;
    std::int16_t X = 0;
    std::int16_t Y = 0;

    bool operator==(const TReplayEvent&) const = default;
};

// How the recording stopped.
enum TReplayEnd : std::uint8_t { reRoundOver = 0, reLeft = 1, reClosed = 2 };

// Side opening the round once its intro is over; unknown when it was left during the intro. In a
// match round roPlayer is the left tank and roComputer the right one.
enum TReplayOpening : std::uint8_t { roPlayer = 0, roComputer = 1, roUnknown = 2 };

// Who drives the right tank: the computer, or a second person (a match round).
enum class TOpponent : std::uint8_t { OpponentComputer = 0, OpponentPlayer = 1 };
using enum TOpponent;

// Everything a round starts from besides its terrain, which the seed makes again.
struct TRoundStart {
    std::uint32_t Seed = 0;
    std::int32_t GameRound = 0;
    std::uint8_t Opening = roUnknown;
    std::array<std::int32_t, 4> Ammo{};
    std::array<std::uint8_t, 4> Available{};
    std::uint8_t PlayerWeapon = 0;
    double PlayerBarrel = 0.0;
    std::uint8_t PlayerOnGround = 0;
    std::uint8_t ComputerWeapon = 0;
    double ComputerBarrel = 0.0;
    std::uint8_t ComputerOnGround = 0;
    std::int32_t AiAccuracy = 1;
    std::uint8_t AiNeedsPlan = 1;
    std::uint8_t AiHasSolution = 0;
    double AiTargetAngle = 0.0;
    std::int32_t AiStage = 0;
    std::int32_t AiDriveDir = 0;
    std::int32_t AiDriveSteps = 0;
    std::int32_t AiRetry = 0;
    double Wind = 0.0;
    std::int32_t WindTimer = 0;
    // Since format 2; a round of format 1 was always played against the computer.
    std::uint8_t Opponent = 0; // a TOpponent
    // The right tank's own weapon table in a match round; GameRound is then the match's round.
    std::array<std::int32_t, 4> RightAmmo{};
    std::array<std::uint8_t, 4> RightAvailable{};
};

// Frames in a row with the same input; its events are Events[First .. First + Count).
struct TReplayRun {
    std::uint32_t Frames = 0;
    std::uint32_t First = 0;
    std::uint8_t Count = 0;
};

// The input comes in Frames + 1 slots: slot i reached the battle before frame i was played, the
// last one after the last frame (the Esc that left the round, and what came just before it).
// Encoding always writes the newest format and cuts the names to MaxName.
struct TReplay {
    std::string GameVersion;
    TRoundStart Start;
    std::uint8_t End = reRoundOver;
    std::uint32_t Frames = 0;
    std::vector<TReplayRun> Runs;
    std::vector<TReplayEvent> Events;
    // A match round's two names as shown (Windows-1251), empty in a round against the computer.
    std::string LeftName;
    std::string RightName;
    // The battle's state hash after each frame, Frames of them, or none; kept for match rounds.
    std::vector<std::uint64_t> Hashes;
};

namespace ReplayFormat {
inline constexpr std::array<std::uint8_t, 8> Magic{'P', 'E', 'L', 'L', 'R', 'E', 'P', 'L'};
inline constexpr std::uint16_t Version = 2;
// The oldest format this game still reads; what it lacks takes its default.
inline constexpr std::uint16_t OldestVersion = 1;
// Bounds that make any file cheap to refuse: a game version string, the body, and the frames of
// a round (eight hours) and the events of one frame.
inline constexpr std::size_t MaxGameVersion = 32;
inline constexpr std::size_t MaxBody = 4 * 1024 * 1024;
inline constexpr std::uint32_t MaxFrames = 8 * 3600 * 36;
inline constexpr std::size_t MaxEventsPerFrame = 255;
// A name is cut to what a player profile holds; its length takes one byte.
inline constexpr std::size_t MaxName = 255;
// Magic, format version, game version length, body length, checksum.
inline constexpr std::size_t FixedHeader = 8 + 2 + 1 + 4 + 4;
inline constexpr std::size_t MaxFile = FixedHeader + MaxGameVersion + MaxBody;
// Every recorded round was played on the game's field of this size.
inline constexpr std::int32_t FieldWidth = GameFrameWidth;
inline constexpr std::int32_t FieldHeight = GameFrameHeight;
} // namespace ReplayFormat

std::vector<std::uint8_t> EncodeReplay(const TReplay& replay);
// Fills replay from bytes; false with one line in error when they are not a whole, undamaged
// replay of a format this game reads. Never allocates more than the bytes can hold.
bool DecodeReplay(std::span<const std::uint8_t> bytes, TReplay& replay, std::string& error);
