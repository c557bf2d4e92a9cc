// main.cpp: pellmore-pack, the command line for people who change the art: list a pack, extract
// its pictures to PNG files, or build a pack from a folder of them.
#include "tools/pack/packfolder.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Returns 2, so a script can tell a wrong command line from a command that failed, for which main
// returns 1.
int Usage() {
    std::fprintf(stderr, "usage: pellmore-pack list PACK\n"
                         "       pellmore-pack extract PACK DIR\n"
                         "       pellmore-pack build DIR PACK [--fonts]\n"
                         "build checks each DIR/NNN.png against its role in resource.txt, or in\n"
                         "fonts.txt with --fonts, and replaces PACK only when all of them fit.\n");
    return 2;
}

// The number at the start of each row is the entry's index, the same one ExtractPack puts into the
// picture's file name. An entry whose record header could not be read shows as 0 x 0.
void PrintList(const std::string& packFile) {
    std::vector<TPackEntryInfo> entries = ListPack(packFile);
    std::printf("%s: %zu images\n", packFile.c_str(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TPackEntryInfo& e = entries[i];
        std::printf("%3zu  %4d x %-4d  %8d bytes  entry %s, pixels %s\n", i, e.Width, e.Height,
                    e.StoredBytes, e.EntryPacked ? "packed" : "raw",
                    e.PixelsPacked ? "packed" : "raw");
    }
}

// Each branch tests the number of arguments before it looks at them, so no index runs past the end
// of args. A known command with a wrong number of arguments ends in the usage text.
int Run(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "list") {
        PrintList(args[1]);
    } else if (args.size() == 3 && args[0] == "extract") {
        ExtractPack(args[1], args[2]);
    } else if ((args.size() == 3 || (args.size() == 4 && args[3] == "--fonts")) &&
               args[0] == "build") {
        // With four arguments the condition above has already made sure that the last is --fonts,
        // so the count alone decides.
        BuildPack(args[1], args[2], args.size() == 4);
    } else {
        return Usage();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pellmore-pack: %s\n", error.what());
        return 1;
    }
}
