// replay.cpp: the binary form of a replay. Little-endian throughout: a fixed header (magic, format
// version, game version, body length, CRC-32 of the body), then the body: the round's start, how
// it ended, the frame count, from format 2 the two names and the hash of every frame, and the
// input as runs of frames with the same events.
#include "battle/replay.h"

#include "battle/startfields.h"
#include "platform/bytestream.h"
#include "profile/profile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

static_assert(ReplayFormat::MaxName == TPlayerProf::MaxNameLength,
              "a replay holds every name a profile holds");
static_assert(ReplayFormat::MaxName <= 0xFF, "a name's length takes one byte");

// The start's fields, each written and read in the width of its type.
class TWriter : public TByteWriter {
public:
    // A length byte, then the text cut to what the byte can count.
    void Name(const std::string& text) { ShortText(text, ReplayFormat::MaxName); }
    void Put(std::uint8_t v) { U8(v); }
    void Put(std::uint32_t v) { U32(v); }
    void Put(std::int32_t v) { I32(v); }
    void Put(double v) { F64(v); }
};

class TReader : public TByteReader {
public:
    using TByteReader::TByteReader;

    std::string Name() {
        const std::span<const std::uint8_t> text = Take(U8());
        return {text.begin(), text.end()};
    }
    void Get(std::uint8_t& v) { v = U8(); }
    void Get(std::uint32_t& v) { v = U32(); }
    void Get(std::int32_t& v) { v = I32(); }
    void Get(double& v) { v = F64(); }
};

// CRC-32 as zip and PNG have it (reflected, polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

std::uint32_t Checksum(std::span<const std::uint8_t> body) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : body) {
        c = CrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void WriteStart(TWriter& w, const TRoundStart& start) {
    EachStartField([&](TStartBounds, auto inStart, auto) { w.Put(inStart(start)); });
}

// A field that a later format added keeps its default.
void ReadStart(TReader& r, TRoundStart& start, std::uint16_t format) {
    EachStartField([&](TStartBounds bounds, auto inStart, auto) {
        if (bounds.Since <= format) {
            r.Get(inStart(start));
        }
    });
}

// The start values a game can reach; anything else could index past a table or never end.
bool StartIsPlausible(const TRoundStart& start) {
    bool ok = true;
    EachStartField([&](TStartBounds bounds, auto inStart, auto) {
        const auto value = static_cast<double>(inStart(start));
        ok = ok && value >= bounds.Low && value <= bounds.High;
    });
    return ok;
}

bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// The count is the frames' or none; each hash takes eight bytes, so the rest of the body bounds
// the list before anything is reserved.
bool ReadHashes(TReader& r, TReplay& replay, std::string& error) {
    const std::uint32_t count = r.U32();
    if (r.Short) {
        return Fail(error, "truncated replay: the hashes break off");
    }
    if (count != 0 && count != replay.Frames) {
        return Fail(error, "damaged replay: its hashes do not match its frames");
    }
    if (count > r.Left() / 8) {
        return Fail(error, "truncated replay: the hashes break off");
    }
    replay.Hashes.resize(count);
    for (std::uint64_t& hash : replay.Hashes) {
        hash = r.U64();
    }
    return true;
}

bool ReadMatch(TReader& r, TReplay& replay, std::string& error) {
    replay.LeftName = r.Name();
    replay.RightName = r.Name();
    if (r.Short) {
        return Fail(error, "truncated replay: the names break off");
    }
    return ReadHashes(r, replay, error);
}

bool ReadRuns(TReader& r, TReplay& replay, std::string& error) {
    const std::uint32_t runs = r.U32();
    // A run takes at least two bytes, an event one: the rest of the body bounds both lists.
    if (r.Short || runs > r.Left() / 2) {
        return Fail(error, "damaged replay: more runs than the file can hold");
    }
    replay.Runs.reserve(runs);
    replay.Events.reserve(std::min<std::size_t>(r.Left(), 4 * std::size_t{runs} + 64));
    std::uint64_t frames = 0;
    for (std::uint32_t i = 0; i < runs && !r.Short; ++i) {
        TReplayRun run;
        run.Frames = r.Varint();
        run.Count = r.U8();
        run.First = static_cast<std::uint32_t>(replay.Events.size());
        frames += run.Frames;
        if (run.Frames == 0 || frames > std::uint64_t{replay.Frames} + 1) {
            return Fail(error, "damaged replay: its runs do not add up to its frames");
        }
        for (std::uint8_t e = 0; e < run.Count && !r.Short; ++e) {
            TReplayEvent event;
            const std::uint8_t action = r.U8();
            if (action < raLeft || action > raClick) {
                return Fail(error, "damaged replay: unknown input " + std::to_string(action));
            }
            event.Action = static_cast<TReplayAction>(action);
            if (event.Action == raClick) {
                event.X = r.I16();
                event.Y = r.I16();
            }
            replay.Events.push_back(event);
        }
        replay.Runs.push_back(run);
    }
    if (r.Short) {
        return Fail(error, "truncated replay: the input breaks off");
    }
    if (frames != std::uint64_t{replay.Frames} + 1) {
        return Fail(error, "damaged replay: its runs do not add up to its frames");
    }
    if (r.Left() != 0) {
        return Fail(error, "damaged replay: bytes after the input");
    }
    return true;
}

} // namespace

// The hashes go in only whole, and only while the body stays within what a reader takes: the
// input alone plays the round again.
std::vector<std::uint8_t> EncodeReplay(const TReplay& replay) {
    TWriter input;
    input.U32(static_cast<std::uint32_t>(replay.Runs.size()));
    for (const TReplayRun& run : replay.Runs) {
        input.Varint(run.Frames);
        input.U8(run.Count);
        for (std::uint32_t i = run.First; i < run.First + run.Count; ++i) {
            const TReplayEvent& event = replay.Events[i];
            input.U8(event.Action);
            if (event.Action == raClick) {
                input.I16(event.X);
                input.I16(event.Y);
            }
        }
    }
    TWriter body;
    WriteStart(body, replay.Start);
    body.U8(replay.End);
    body.U32(replay.Frames);
    body.Name(replay.LeftName);
    body.Name(replay.RightName);
    const std::size_t hashBytes = 8 * replay.Hashes.size();
    const bool hashes =
        replay.Hashes.size() == replay.Frames &&
        body.Bytes.size() + 4 + hashBytes + input.Bytes.size() <= ReplayFormat::MaxBody;
    body.U32(hashes ? static_cast<std::uint32_t>(replay.Hashes.size()) : 0);
    for (std::size_t i = 0; hashes && i < replay.Hashes.size(); ++i) {
        body.U64(replay.Hashes[i]);
    }
    body.Bytes.insert(body.Bytes.end(), input.Bytes.begin(), input.Bytes.end());
    TWriter file;
    file.Bytes.assign(ReplayFormat::Magic.begin(), ReplayFormat::Magic.end());
    file.U16(ReplayFormat::Version);
    const std::string version = replay.GameVersion.substr(0, ReplayFormat::MaxGameVersion);
    file.U8(static_cast<std::uint8_t>(version.size()));
    file.Bytes.insert(file.Bytes.end(), version.begin(), version.end());
    file.U32(static_cast<std::uint32_t>(body.Bytes.size()));
    file.U32(Checksum(body.Bytes));
    file.Bytes.insert(file.Bytes.end(), body.Bytes.begin(), body.Bytes.end());
    return file.Bytes;
}

bool DecodeReplay(std::span<const std::uint8_t> bytes, TReplay& replay, std::string& error) {
    replay = TReplay{};
    TReader r(bytes);
    const std::span<const std::uint8_t> magic = r.Take(ReplayFormat::Magic.size());
    if (r.Short || !std::equal(magic.begin(), magic.end(), ReplayFormat::Magic.begin())) {
        return Fail(error, "not a Pellmore replay");
    }
    const std::uint16_t format = r.U16();
    if (!r.Short && (format < ReplayFormat::OldestVersion || format > ReplayFormat::Version)) {
        return Fail(error, "replay format " + std::to_string(format) + " is not a format from " +
                               std::to_string(ReplayFormat::OldestVersion) + " to " +
                               std::to_string(ReplayFormat::Version) + " this game reads");
    }
    const std::uint8_t versionLength = r.U8();
    if (versionLength > ReplayFormat::MaxGameVersion) {
        return Fail(error, "damaged replay: game version too long");
    }
    const std::span<const std::uint8_t> version = r.Take(versionLength);
    const std::uint32_t length = r.U32();
    const std::uint32_t checksum = r.U32();
    if (r.Short) {
        return Fail(error, "truncated replay: the header breaks off");
    }
    if (length > ReplayFormat::MaxBody) {
        return Fail(error, "damaged replay: body longer than any round");
    }
    if (r.Left() != length) {
        return Fail(error, r.Left() < length ? "truncated replay: the body breaks off"
                                             : "damaged replay: bytes after the body");
    }
    const std::span<const std::uint8_t> body = r.Take(length);
    if (Checksum(body) != checksum) {
        return Fail(error, "damaged replay: checksum mismatch");
    }
    replay.GameVersion.assign(version.begin(), version.end());
    TReader b(body);
    ReadStart(b, replay.Start, format);
    replay.End = b.U8();
    replay.Frames = b.U32();
    if (b.Short) {
        return Fail(error, "truncated replay: the round's start breaks off");
    }
    if (!StartIsPlausible(replay.Start) || replay.End > reClosed) {
        return Fail(error, "damaged replay: the round's start is out of range");
    }
    if (replay.Frames > ReplayFormat::MaxFrames) {
        return Fail(error, "damaged replay: more frames than any round");
    }
    if (format >= 2 && !ReadMatch(b, replay, error)) {
        return false;
    }
    return ReadRuns(b, replay, error);
}
