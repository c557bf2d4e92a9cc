// main.cpp: forge's command line: "forge --out DIR" makes every asset into DIR;
// "forge --out DIR --sheet FILE.png" also writes the contact sheet of the packs in DIR;
// "--icons ICONDIR" also writes the desktop icon as a hicolor theme under ICONDIR.
#include "tools/forge/forge.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: forge --out DIR [--sheet FILE.png] [--icons ICONDIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir;
    std::string sheet;
    std::string icons;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--out") {
            dir = argv[i + 1];
        } else if (option == "--sheet") {
            sheet = argv[i + 1];
        } else if (option == "--icons") {
            icons = argv[i + 1];
        } else {
            return Usage();
        }
    }
    if (dir.empty() || argc % 2 == 0) {
        return Usage();
    }
    if (dir.back() != '/') {
        dir += '/';
    }
    try {
        auto start = std::chrono::steady_clock::now();
        std::filesystem::create_directories(dir + "sound");
        ForgeFonts(dir);
        ForgeResources(dir);
        ForgeEffects(dir);
        ForgeSongs(dir);
        if (!sheet.empty()) {
            ForgeSheet(dir, sheet);
        }
        if (!icons.empty()) {
            ForgeIcons(icons, "pellmore");
        }
        auto elapsed = std::chrono::steady_clock::now() - start;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        std::printf("forge: assets written to %s in %lld ms\n", dir.c_str(),
                    static_cast<long long>(ms));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "forge: %s\n", error.what());
        return 1;
    }
    return 0;
}
