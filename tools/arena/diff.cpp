// diff.cpp: two recorded rounds played side by side until they part.
#include "tools/arena/diff.h"

#include "battle/replayround.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Doubles in their shortest form that reads back exactly, so two values that differ never print
// alike.
std::string ValueText(const TStateField& field) {
    char text[32];
    const auto end =
        field.Kind == StateReal
            ? std::to_chars(text, text + sizeof text, std::bit_cast<double>(field.Bits))
            : std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(field.Bits));
    return std::string(text, end.ptr);
}

std::string FramePrefix(std::uint32_t frame) {
    return "frame " + std::to_string(frame) + ": ";
}

// The first field that differs; both lists come from the same walk, so a list that is longer
// shows first as its count.
std::string FieldLine(std::uint32_t frame, const TBattle& a, const TBattle& b) {
    const std::vector<TStateField> left = a.StateFields();
    const std::vector<TStateField> right = b.StateFields();
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end(),
                                      [](const TStateField& x, const TStateField& y) {
                                          return x.Name == y.Name && x.Bits == y.Bits;
                                      });
    if (l == left.end() || r == right.end()) {
        return FramePrefix(frame) + "the states differ";
    }
    return FramePrefix(frame) + l->Name + " differs (A " + ValueText(*l) + ", B " + ValueText(*r) +
           ")";
}

// The first frame (from 1) whose recorded hashes differ, when both rounds carry them.
std::optional<std::uint32_t> RecordedParting(const TReplay& a, const TReplay& b) {
    const auto [l, r] =
        std::mismatch(a.Hashes.begin(), a.Hashes.end(), b.Hashes.begin(), b.Hashes.end());
    if (l == a.Hashes.end() || r == b.Hashes.end()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(l - a.Hashes.begin()) + 1;
}

// The replays agree where the records do not: one side computed the round otherwise.
std::string RecordLine(std::uint32_t frame, const TReplay& a, const TReplay& b,
                       std::uint64_t replayed) {
    const std::uint64_t ra = a.Hashes[frame - 1];
    const std::uint64_t rb = b.Hashes[frame - 1];
    const std::string whose = replayed == ra   ? "A's (B computed differently)"
                              : replayed == rb ? "B's (A computed differently)"
                                               : "neither";
    return FramePrefix(frame) + "recorded hashes differ (A " + Hex(ra) + ", B " + Hex(rb) +
           ") but both replay alike; the replay matches " + whose;
}

std::string EndLine(std::uint32_t frame, const TReplay& ended, const TReplay& other,
                    const char* endedName, const char* otherName) {
    return FramePrefix(frame) + endedName + " ends after " + std::to_string(ended.Frames) +
           " frames, " + otherName + " goes on to " + std::to_string(other.Frames);
}

} // namespace

TDiffResult DiffReplays(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
                        const TReplay& a, const TReplay& b) {
    const std::optional<std::uint32_t> recorded = RecordedParting(a, b);
    THeadlessReplay left(art, links, a);
    THeadlessReplay right(art, links, b);
    for (std::uint32_t frame = 0;; ++frame) {
        if (left.Battle().Hash() != right.Battle().Hash()) {
            return {DiffApart, FieldLine(frame, left.Battle(), right.Battle())};
        }
        if (recorded == frame) {
            return {DiffApart, RecordLine(frame, a, b, left.Battle().Hash())};
        }
        const bool leftOn = left.NextFrame();
        const bool rightOn = right.NextFrame();
        if (!leftOn && !rightOn) {
            return {DiffSame, "no difference (" + std::to_string(frame) + " frames)"};
        }
        if (!leftOn || !rightOn) {
            return {DiffApart, leftOn ? EndLine(frame + 1, b, a, "B", "A")
                                      : EndLine(frame + 1, a, b, "A", "B")};
        }
    }
}
