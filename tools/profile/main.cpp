// main.cpp: pellmore-profile, the command line for looking into the players' profile files:
// list a folder of them, show one whole, or check that every one can be read.
#include "tools/profile/profilecheck.h"

#include "platform/appdir.h"
#include "platform/cp1251.h"
#include "profile/profile.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Status 2 is kept for a wrong command line; 1 means a problem in a profile or an error.
int Usage() {
    std::fprintf(stderr,
                 "usage: pellmore-profile list [FOLDER]\n"
                 "       pellmore-profile show FILE...\n"
                 "       pellmore-profile check [FOLDER]\n"
                 "FOLDER is where the game keeps its profiles unless given: beside it, or in the\n"
                 "user's data folder when the game's folder cannot be written. check prints\n"
                 "every file the game would skip or misread and fails when there is one.\n");
    return 2;
}

// The slash is added because List and Check join the folder and a file name directly: saves
// becomes saves/. The callers have made sure there are at most two arguments.
std::string FolderOf(const std::vector<std::string>& args) {
    return args.size() > 1 ? args[1] + "/" : TPlayerProf::ProfilesDir();
}

void PrintProblems(const TProfileReport& report) {
    for (const std::string& problem : ProfileProblems(report)) {
        std::printf("%s: %s\n", report.FileName.c_str(), problem.c_str());
    }
}

// Returns 0 even when some files are damaged, as it only informs; Show and Check are the commands
// whose status tells about problems.
int List(const std::string& folder) {
    const std::vector<std::string> files = TPlayerProf::ProfileFileNames(folder);
    std::printf("%s: %zu profile files, in the order the game reads them\n", folder.c_str(),
                files.size());
    for (const std::string& fileName : files) {
        const TProfileReport r = CheckProfileFile(folder + fileName);
        // This covers a file that could not be read, one that did not unpack and one too short for
        // a record. In all three Rec was not filled, so its counters must not be printed.
        if (!r.HasRecord) {
            std::printf("%-36s  damaged\n", fileName.c_str());
            continue;
        }
        const TProfileStats& s = r.Rec.Stats;
        // The stored name is in code page 1251 and is converted for the terminal. The two numbers
        // around the slash are rounds won and lost.
        std::printf("%-36s  %8d points  %5d/%-5d  %s%s\n", fileName.c_str(), s.TotalPoints,
                    s.TotalWins, s.TotalLosses, Cp1251ToUtf8(r.Rec.Name).c_str(),
                    r.Healthy() ? "" : "  (see check)");
    }
    return 0;
}

// Paths are used as given, without the profile folder in front. One bad file does not stop the
// rest from being shown.
int Show(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        const TProfileReport r = CheckProfileFile(path);
        std::printf("%s\n", path.c_str());
        if (r.HasRecord) {
            const TProfileStats& s = r.Rec.Stats;
            std::printf("  name         %s\n  digest       %s\n", Cp1251ToUtf8(r.Rec.Name).c_str(),
                        r.Rec.Hash.c_str());
            std::printf("  all games    %d points, %d rounds won (second count %d), %d lost\n",
                        s.TotalPoints, s.TotalWins, s.TotalWins2, s.TotalLosses);
            std::printf("  this game    %d rounds passed, %d points, %d rounds won\n", s.GameRound,
                        s.GamePoints, s.GameWins);
            std::printf("  reserved     %d %d\n", s.Reserved1, s.Reserved2);
        }
        // Outside the test above, so that a file without a record still gets its reason printed.
        PrintProblems(r);
        // Once 1, the status stays 1: good, bad and good files give 0, 1 and 1.
        status = r.Healthy() ? status : 1;
    }
    return status;
}

// Prints only problems, so a folder of healthy profiles, or one where no profile files are found,
// gives no output and status 0.
int Check(const std::string& folder) {
    int status = 0;
    for (const std::string& fileName : TPlayerProf::ProfileFileNames(folder)) {
        const TProfileReport r = CheckProfileFile(folder + fileName);
        PrintProblems(r);
        status = r.Healthy() ? status : 1;
    }
    return status;
}

// list and check take at most one folder, while show needs at least one file. Anything else,
// including no arguments at all, falls through to the usage text.
int Run(const std::vector<std::string>& args) {
    if (!args.empty() && args.size() <= 2 && args[0] == "list") {
        return List(FolderOf(args));
    }
    if (args.size() >= 2 && args[0] == "show") {
        // Leaves out the command word, so Show gets nothing but paths.
        return Show(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    if (!args.empty() && args.size() <= 2 && args[0] == "check") {
        return Check(FolderOf(args));
    }
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    // The tool lies beside the game, so it finds the profiles where the game keeps them.
    AppDir = ExecutableDir();
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        // An error that ends the command gives 1, the same status as an unhealthy profile; the
        // message on stderr tells them apart, since problems go to stdout.
        std::fprintf(stderr, "pellmore-profile: %s\n", error.what());
        return 1;
    }
}
