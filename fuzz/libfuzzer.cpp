// libfuzzer.cpp: the libFuzzer program of one harness, named by PELLMORE_FUZZ_ENTRY at build time.
#include "fuzz/harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PELLMORE_FUZZ_ENTRY(data, size);
    return 0;
}
