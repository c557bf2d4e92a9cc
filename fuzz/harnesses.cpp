// harnesses.cpp: the table of fuzzing entry points and the scratch folder of the file readers.
#include "fuzz/harnesses.h"

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

// Pairs each harness name with its entry point, so that a caller can walk the table or look an
// entry up by name. The entries that read files share one folder, made on the first FuzzScratchDir
// call, and rewrite their inputs in it through WriteFuzzFile.
constexpr std::array Harnesses{
    TFuzzHarness{"image", FuzzImage},       TFuzzHarness{"pack", FuzzPack},
    TFuzzHarness{"unpack", FuzzUnpack},     TFuzzHarness{"profile", FuzzProfile},
    TFuzzHarness{"profiles", FuzzProfiles}, TFuzzHarness{"cfg", FuzzCfg},
    TFuzzHarness{"smf", FuzzSmf},           TFuzzHarness{"effect", FuzzEffect},
    TFuzzHarness{"replay", FuzzReplay},     TFuzzHarness{"net", FuzzNet},
    TFuzzHarness{"lobby", FuzzLobby},       TFuzzHarness{"ice", FuzzIce},
};

class TScratchDir {
public:
    TScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellmore-fuzz-XXXXXX");
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string and
        // afterwards holds the real folder name.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder from " + pattern);
        }
        Dir = pattern + "/";
    }
    ~TScratchDir() {
        // With an error code remove_all reports failure without throwing, which would end the
        // process from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    // A copy would remove the folder while the other object still names it.
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    std::string Dir;
};

} // namespace

std::span<const TFuzzHarness> FuzzHarnesses() {
    return Harnesses;
}

const std::string& FuzzScratchDir() {
    static const TScratchDir scratch;
    return scratch.Dir;
}

void WriteFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}
