// replays.cpp: fuzzing the replay reader: whatever it accepts it must write back to a replay that
// reads the same.
#include "battle/replay.h"
#include "fuzz/harnesses.h"

#include <cstdlib>
#include <string>

void FuzzReplay(const std::uint8_t* data, std::size_t size) {
    TReplay replay;
    std::string error;
    if (!DecodeReplay({data, size}, replay, error)) {
        return;
    }
    TReplay again;
    if (!DecodeReplay(EncodeReplay(replay), again, error) || again.Frames != replay.Frames ||
        again.Runs.size() != replay.Runs.size() || again.Events != replay.Events ||
        again.LeftName != replay.LeftName || again.RightName != replay.RightName ||
        again.Hashes != replay.Hashes) {
        std::abort();
    }
}
