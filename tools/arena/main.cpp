// main.cpp: pellmore-arena, the computer's marksmanship at every accuracy level, measured headless
// with the real battle code on random terrain; --png writes the frames of one round to look at.
#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "platform/appdir.h"
#include "platform/atomicfile.h"
#include "platform/bitmap.h"
#include "platform/switches.h"
#include "tools/arena/arena.h"
#include "tools/arena/diff.h"
#include "tools/arena/record.h"
#include "tools/pack/pngimage.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Accuracy levels count from 1 to this number: Run makes one table row for each, and Soak cycles
// through them.
constexpr std::int32_t Levels = 10;
constexpr std::int32_t FieldWidth = ReplayFormat::FieldWidth;
constexpr std::int32_t FieldHeight = ReplayFormat::FieldHeight;

// The command line after parsing. A mode is on when its own field is set: Record or Replay is
// non-empty, or Games or Rounds holds a value. With none of them set, main runs the accuracy
// table. The other fields only tune a mode, and a mode ignores the ones it does not read.
struct TOptions {
    std::uint32_t Seed = 1;
    std::int32_t Turns = 200;
    std::string PngDir;
    std::optional<std::int32_t> Weapon;
    std::optional<std::int32_t> Rounds;
    std::int32_t RssEvery = 100;
    std::optional<std::int32_t> Games;
    std::int32_t Seeds = 10;
    std::string Replay;
    std::string Record;
    std::optional<std::uint64_t> Expect;
    bool Draw = false;
    bool Hashes = false;
};

int Usage() {
    std::fprintf(
        stderr,
        "usage: pellmore-arena [--seed N] [--turns N] [--weapon W] [--png DIR]\n"
        "       pellmore-arena --rounds N [--rss-every K] [--draw 1] [--seed N] [--weapon W]\n"
        "       pellmore-arena --games N [--seeds K] [--seed N]\n"
        "       pellmore-arena --replay FILE [--expect HASH] [--hashes 1]\n"
        "       pellmore-arena --record DIR\n"
        "       pellmore-arena --diff A B\n"
        "Plays N computer turns (default 200) at each accuracy level 1 to 10 against a\n"
        "player tank that never acts, on terrain from seed N (default 1), and prints one\n"
        "row per level. The computer holds the weapon a game gives it at that level, or\n"
        "weapon W (0 to 3) throughout. --png DIR also writes every frame of the first\n"
        "round of level 1 to DIR/0001.png, DIR/0002.png, ...\n"
        "--rounds N instead plays N rounds at the levels 1 to 10 in turn and prints the\n"
        "resident memory after every K rounds (default 100); --draw 1 draws every frame.\n"
        "--games N instead plays N games in a row for each of K seeds from N (--seeds K,\n"
        "default 10), the barrel carried over from game to game as in a long session, and\n"
        "prints one row per seed; a game stops after 40 computer turns.\n"
        "--replay FILE plays a recorded round headless and prints its outcome and the hash\n"
        "of the battle's end; with --expect HASH it exits with 1 when the hash differs;\n"
        "--hashes 1 first prints the battle's hash after every frame, one per line.\n"
        "--record DIR records the golden rounds into DIR, with their outcomes in\n"
        "DIR/outcomes.txt.\n"
        "--diff A B plays two replay files side by side and prints the first frame where\n"
        "they differ and the first field that differs there (exit 1), or \"no difference\"\n"
        "(exit 0); bad files or arguments exit with 2.\n");
    // main returns this as the exit status, the same 2 that --diff gives for bad arguments.
    return 2;
}

// The whole text must be one number in T's range. from_chars skips no spaces and takes no plus
// sign, "12x" fails because ptr stops at the x, and a minus fails for an unsigned T. Empty or
// overflowing text comes back as an error, so it also yields nothing.
template <class T> std::optional<T> Number(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Reads up to 64 bits of hexadecimal without a prefix: "0x1f" is refused, since parsing stops at
// the x. The 16 digits that --hashes prints can be read back here.
std::optional<std::uint64_t> Hex(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value, 16);
    if (text.empty() || error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Takes the arguments as name and value pairs. A known name whose value fails its test falls
// through to the last else, just like an unknown name, so one bad pair rejects the whole line. No
// arguments at all give the defaults, and a name given twice keeps its last value.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args) {
    TOptions options;
    // The bound keeps args[i + 1] inside the list, so a name without a value at the end is never
    // looked at here; the odd count is caught after the loop.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& value = args[i + 1];
        if (args[i] == "--seed" && Number<std::uint32_t>(value)) {
            options.Seed = *Number<std::uint32_t>(value);
        } else if (args[i] == "--turns" && Number<std::int32_t>(value).value_or(0) > 0) {
            // In the test above, value_or(0) lets one comparison refuse both text that is no
            // number and a count below 1.
            options.Turns = *Number<std::int32_t>(value);
        } else if (args[i] == "--weapon" && Number<std::int32_t>(value).value_or(-1) >= 0 &&
                   *Number<std::int32_t>(value) <= 3) {
            // Weapon 0 is valid, so the test above uses -1 to stand for text that did not parse.
            options.Weapon = *Number<std::int32_t>(value);
        } else if (args[i] == "--rounds" && Number<std::int32_t>(value).value_or(0) > 0) {
            options.Rounds = *Number<std::int32_t>(value);
        } else if (args[i] == "--games" && Number<std::int32_t>(value).value_or(0) > 0) {
            options.Games = *Number<std::int32_t>(value);
        } else if (args[i] == "--seeds" && Number<std::int32_t>(value).value_or(0) > 0) {
            options.Seeds = *Number<std::int32_t>(value);
        } else if (args[i] == "--replay" && !value.empty()) {
            options.Replay = value;
        } else if (args[i] == "--record" && !value.empty()) {
            options.Record = value;
        } else if (args[i] == "--expect" && Hex(value)) {
            options.Expect = Hex(value);
        } else if (args[i] == "--rss-every" && Number<std::int32_t>(value).value_or(0) > 0) {
            options.RssEvery = *Number<std::int32_t>(value);
        } else if (args[i] == "--hashes" && (value == "0" || value == "1")) {
            options.Hashes = value == "1";
        } else if (args[i] == "--draw" && (value == "0" || value == "1")) {
            options.Draw = value == "1";
        } else if (args[i] == "--png" && !value.empty()) {
            options.PngDir = value;
        } else {
            return std::nullopt;
        }
    }
    // A lone "--seed" never enters the loop and would otherwise pass as a run with defaults.
    if (args.size() % 2 != 0) {
        return std::nullopt;
    }
    return options;
}

// The fonts the battle's text is drawn with, from fonts.txt, so that the frames show it.
struct TFonts {
    TGSystemFont System;
    TGLineFont Line;
    TGLineFont Line2;

    // LoadGameFonts also fills a pack list and a logo. Neither is needed here, so both are dropped
    // on return. Each mode sets AppDir before it asks AppPath for a file.
    void Load() {
        TPackListTBT pack;
        TBT logo;
        LoadGameFonts(pack, AppPath(FontsFile), System, Line, Line2, logo);
    }
    // Handed to the battle for as long as the fonts live.
    void Lend(TBattleLinks& links) const {
        // These are addresses of this object's members, so it must neither move nor be destroyed
        // while a battle uses the links. Callers declare it ahead of the battle, which makes it
        // the later of the two to be destroyed.
        links.SystemFont = &System;
        links.LineFont = &Line;
        links.LineFont2 = &Line2;
    }
};

// Plays one round at level 1 on a battle of its own and saves every picture the arena hands to
// OnFrame. The round stops after options.Turns turns at the latest, and Run's table is played
// separately afterwards.
void WriteFrames(const std::shared_ptr<const TBattleArt>& art, const TOptions& options) {
    std::filesystem::create_directories(options.PngDir);
    TFonts fonts;
    fonts.Load();
    TSwitches switches;
    TBattleLinks links;
    fonts.Lend(links);
    links.Switches = &switches;
    TBattle battle(art, links, FieldWidth, FieldHeight);
    TArena arena(battle, options.Seed);
    arena.Weapon = options.Weapon;
    std::int32_t count = 0;
    arena.OnFrame = [&](const TBT& frame) {
        // Even the largest 32-bit count fits: ten digits, ".png" and the terminating zero take 15
        // bytes.
        char name[16];
        // The count goes up before it is printed, so the first file is 0001.png. Four digits are a
        // minimum width: frame 10000 becomes 10000.png, which sorts by name ahead of 1001.png.
        std::snprintf(name, sizeof name, "%04d.png", ++count);
        const std::string path = (std::filesystem::path(options.PngDir) / name).string();
        // The screen ignores the fourth byte, which the battle's drawing leaves mostly at 0.
        TBT opaque = frame;
        for (std::uint32_t& pixel : opaque.Pixels) {
            // Sets only the top byte and keeps the colour bits: 0x00123456 becomes 0xFF123456. It
            // works on a copy because the frame arrives as const.
            pixel |= 0xFF000000u;
        }
        if (!TBTToImage(opaque).save(QString::fromStdString(path), "PNG")) {
            throw std::runtime_error("cannot write " + path);
        }
    };
    // PlayRound needs somewhere to add its figures; they are not reported.
    TArenaLevel sums;
    arena.PlayRound(1, options.Turns, sums);
    // Goes to stderr, so that stdout carries only the table.
    std::fprintf(stderr, "%d frames written to %s\n", count, options.PngDir.c_str());
}

// The process's resident memory in kilobytes, from the kernel's page counts.
long ResidentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The first two numbers in statm are the total and the resident size in pages; the first
        // is read only to get to the second. If the file cannot be opened or parsed, the result is
        // 0.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    // The page size is turned into kilobytes first: with 4096-byte pages, 1000 pages give 1000 * 4
    // = 4000.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A long run of whole rounds, for a leak to show as a rising column. --draw draws every frame too,
// at many times the cost.
int Soak(const TOptions& options) {
    AppDir = ExecutableDir();
    TFonts fonts;
    TSwitches switches;
    TBattleLinks links;
    // Without --draw the links keep their defaults and no frame callback is set.
    if (options.Draw) {
        fonts.Load();
        fonts.Lend(links);
        links.Switches = &switches;
    }
    TBattle battle(LoadBattleArt(AppPath(ResourceFile)), links, FieldWidth, FieldHeight);
    TArena arena(battle, options.Seed);
    arena.Weapon = options.Weapon;
    if (options.Draw) {
        // The callback only has to be present for the frames to be drawn; the pictures themselves
        // are thrown away.
        arena.OnFrame = [](const TBT&) {};
    }
    // Round 0 is the baseline, taken once the art and battle are loaded but before anything is
    // played.
    std::printf("round rss_kb\n%5d %ld\n", 0, ResidentKilobytes());
    for (std::int32_t round = 1; round <= *options.Rounds; ++round) {
        TArenaLevel sums;
        // Rounds 1 to 10 play levels 1 to 10 and round 11 starts again at level 1. The turn limit
        // is the largest possible, so that rounds are played whole.
        arena.PlayRound((round - 1) % Levels + 1, std::numeric_limits<std::int32_t>::max(), sums);
        // ParseOptions lets only positive intervals through, so this never divides by zero. With
        // 250 rounds and an interval of 100, rows appear for rounds 0, 100 and 200.
        if (round % options.RssEvery == 0) {
            std::printf("%5d %ld\n", round, ResidentKilobytes());
            // Output sent to a file or pipe is buffered, so without this the rows of a long run
            // would show up late, or be lost if it is killed.
            std::fflush(stdout);
        }
    }
    return 0;
}

// Games in a row as a player who never fires would meet them: each a first round at accuracy 1,
// the computer's barrel where the game before left it.
int Session(const TOptions& options) {
    constexpr std::int32_t TurnLimit = 40;
    AppDir = ExecutableDir();
    std::vector<TArenaSession> rows;
    const std::shared_ptr<const TBattleArt> art = LoadBattleArt(AppPath(ResourceFile));
    for (std::int32_t k = 0; k < options.Seeds; ++k) {
        TArenaSession row;
        // Seed 5 with three seeds plays 5, 6 and 7. The sum is unsigned, so it wraps past the top
        // instead of overflowing.
        row.Seed = options.Seed + static_cast<std::uint32_t>(k);
        // The battle and arena are made anew for each seed but kept through its games: rows do not
        // affect one another, while the barrel carries over within a row.
        TBattle battle(art, {}, FieldWidth, FieldHeight);
        TArena arena(battle, row.Seed);
        for (std::int32_t game = 1; game <= *options.Games; ++game) {
            // PlayGame adds to the running sums, so a game counts as fired only if Shots has grown
            // past this value.
            const std::int32_t shots = row.Sums.Shots;
            arena.PlayGame(TurnLimit, row.Sums);
            const bool fired = row.Sums.Shots > shots;
            row.Silent += fired ? 0 : 1;
            // Keeps the number, from 1, of the latest game with a shot. If only games 1 and 3 of 5
            // had one, the row ends with LastGameShot 3 and Silent 3.
            row.LastGameShot = fired ? game : row.LastGameShot;
            ++row.Games;
        }
        rows.push_back(row);
    }
    std::printf("%d games in a row per seed\n%s", *options.Games, FormatSessionTable(rows).c_str());
    return 0;
}

// The golden rounds, each written, read back and played again for its outcome.
int Record(const TOptions& options) {
    AppDir = ExecutableDir();
    TFonts fonts;
    // The golden rounds include clicks on the weapon panel, so they are recorded with the same
    // fonts that Replay loads.
    fonts.Load();
    TBattleLinks links;
    fonts.Lend(links);
    const std::shared_ptr<const TBattleArt> art = LoadBattleArt(AppPath(ResourceFile));
    TBattle battle(art, links, FieldWidth, FieldHeight);
    std::filesystem::create_directories(options.Record);
    std::string outcomes;
    for (const TGoldenRound& round : RecordGoldenRounds(battle)) {
        const std::string path =
            (std::filesystem::path(options.Record) / (round.Name + ".pmr")).string();
        const std::vector<std::uint8_t> bytes = EncodeReplay(round.Replay);
        if (!WriteFileAtomically(path, bytes)) {
            throw std::runtime_error("cannot write " + path);
        }
        TReplay replay;
        std::string error;
        // The outcome comes from the file as read back, not from the round in memory, so it also
        // covers encoding and loading.
        if (!LoadReplay(path, replay, error)) {
            throw std::runtime_error(error);
        }
        const std::string line = round.Name + " " + FormatOutcome(PlayReplay(art, links, replay));
        std::printf("%s (%zu bytes)\n", line.c_str(), bytes.size());
        outcomes += line + "\n";
    }
    // The list is written once, after every round has been played back. An exception before this
    // point leaves an earlier outcomes.txt as it was, though some of the replay files may already
    // be new.
    const std::string list = (std::filesystem::path(options.Record) / "outcomes.txt").string();
    if (!WriteFileAtomically(list, std::span(reinterpret_cast<const std::uint8_t*>(outcomes.data()),
                                             outcomes.size()))) {
        throw std::runtime_error("cannot write " + list);
    }
    return 0;
}

// Fonts as the game has them: the weapon panel's place, and so what a click hits, follows them.
int Replay(const TOptions& options) {
    AppDir = ExecutableDir();
    TFonts fonts;
    fonts.Load();
    TReplay replay;
    std::string error;
    if (!LoadReplay(options.Replay, replay, error)) {
        std::fprintf(stderr, "pellmore-arena: %s\n", error.c_str());
        return 1;
    }
    TBattleLinks links;
    fonts.Lend(links);
    std::uint32_t frame = 0;
    const auto printHash = [&frame](const TBattle& battle) {
        // Numbering starts at 1, the first frame after the start, as in the frame numbers of
        // --diff, where 0 is the start itself.
        std::printf("%u %016" PRIx64 "\n", ++frame, battle.Hash());
    };
    const TReplayOutcome outcome =
        PlayReplay(LoadBattleArt(AppPath(ResourceFile)), links, replay,
                   options.Hashes ? printHash : std::function<void(const TBattle&)>{});
    // Printed ahead of the checks, so a run that fails still shows what it reached.
    std::printf("%s\n", FormatOutcome(outcome).c_str());
    // Checked before the hash and even without --expect: if another side opened, the recorded
    // input belongs to a different round.
    if (!outcome.OpeningMatches) {
        std::fprintf(stderr, "pellmore-arena: the replay went its own way: another side opened\n");
        return 1;
    }
    if (options.Expect && *options.Expect != outcome.Hash) {
        std::fprintf(stderr,
                     "pellmore-arena: hash %016" PRIx64 " differs from the expected %016" PRIx64
                     "\n",
                     outcome.Hash, *options.Expect);
        return 1;
    }
    return 0;
}

// Fonts as for --replay; a file that cannot be read is an error of the arguments.
int Diff(const std::string& first, const std::string& second) {
    AppDir = ExecutableDir();
    TReplay a;
    TReplay b;
    std::string error;
    // The second file is loaded only if the first one was, so error holds the message of the file
    // that failed. Both are read before the fonts and art.
    if (!LoadReplay(first, a, error) || !LoadReplay(second, b, error)) {
        std::fprintf(stderr, "pellmore-arena: %s\n", error.c_str());
        return 2;
    }
    TFonts fonts;
    fonts.Load();
    TBattleLinks links;
    fonts.Lend(links);
    const TDiffResult diff = DiffReplays(LoadBattleArt(AppPath(ResourceFile)), links, a, b);
    std::printf("%s\n", diff.Line.c_str());
    // The enum's values serve as the exit status, 0 for the same and 1 for apart, so they must not
    // be renumbered.
    return static_cast<int>(diff.Verdict);
}

// Every level replays the same terrains: the landscape's own re-seeding follows the replay seed.
int Run(const TOptions& options) {
    AppDir = ExecutableDir();
    const std::shared_ptr<const TBattleArt> art = LoadBattleArt(AppPath(ResourceFile));
    // The frames come from a separate battle, so asking for them leaves the battle behind the
    // table untouched.
    if (!options.PngDir.empty()) {
        WriteFrames(art, options);
    }
    TBattle battle(art, {}, FieldWidth, FieldHeight);
    std::vector<TArenaLevel> rows;
    for (std::int32_t level = 1; level <= Levels; ++level) {
        // A new arena with the same seed for each level puts all levels on equal terms; only the
        // battle object is shared.
        TArena arena(battle, options.Seed);
        arena.Weapon = options.Weapon;
        rows.push_back(arena.PlayLevel(level, options.Turns));
    }
    std::printf("seed %u, %d computer turns per level\n%s", options.Seed, options.Turns,
                FormatTable(rows).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Handled ahead of ParseOptions, which knows only name and value pairs, while this takes two
    // values. It must be the first argument; anywhere else it leads to the usage text.
    if (!args.empty() && args[0] == "--diff") {
        if (args.size() != 3) {
            std::fprintf(stderr, "pellmore-arena: --diff takes two replay files\n");
            return 2;
        }
        // Has its own handler because 1 already means that the rounds differ; failures here must
        // exit with 2.
        try {
            return Diff(args[1], args[2]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "pellmore-arena: %s\n", error.what());
            return 2;
        }
    }
    const std::optional<TOptions> options = ParseOptions(args);
    if (!options) {
        return Usage();
    }
    try {
        // The order of these tests decides when several modes are given: record, replay, games,
        // rounds, then the table. With both --games and --rounds, only the games are played.
        if (!options->Record.empty()) {
            return Record(*options);
        }
        if (!options->Replay.empty()) {
            return Replay(*options);
        }
        if (options->Games) {
            return Session(*options);
        }
        return options->Rounds ? Soak(*options) : Run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pellmore-arena: %s\n", error.what());
        return 1;
    }
}
