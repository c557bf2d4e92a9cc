// replay_test.cpp: every seed and every past finding of every fuzzing harness, fed once more to the
// same entry point, so that a fixed finding stays fixed.
#include "fuzz/harnesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs stored input files through the harness entry points as ordinary tests. The suite is
// instantiated once per element of FuzzHarnesses(), and the harness's Name picks the two folders
// that are read and labels the test. Each file is loaded whole and handed to Entry as pointer and
// size. Nothing is compared afterwards, so an input fails by crashing, throwing or tripping a
// sanitizer.
std::vector<fs::path> InputsOf(const std::string& name) {
    std::vector<fs::path> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(PELLMORE_SOURCE_DIR) / "fuzz" / kind / name;
        if (fs::is_directory(dir)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
                inputs.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no specified order; sorting keeps runs comparable.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<TFuzzHarness> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadSafely) {
    const std::vector<fs::path> inputs = InputsOf(GetParam().Name);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << GetParam().Name;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<std::uint8_t> bytes = ReadAll(input);
        GetParam().Entry(bytes.data(), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, testing::ValuesIn(FuzzHarnesses()),
                         [](const testing::TestParamInfo<TFuzzHarness>& info) {
                             // GoogleTest accepts only unique names of letters, digits and
                             // underscores here.
                             return std::string(info.param.Name);
                         });

} // namespace
