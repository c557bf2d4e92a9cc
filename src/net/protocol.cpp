// protocol.cpp: the binary form of the match messages. Little-endian; a code byte names the kind,
// and every field is checked against its bounds as it is read, so a hostile peer costs nothing.
#include "net/protocol.h"

#include "platform/bytestream.h"
#include "profile/profilerec.h"

#include <algorithm>
#include <type_traits>

namespace {

using TWriter = TByteWriter;

// Adds checked text to the byte reader. The Read functions below rely on Short staying set once a
// read has run past the end, so several fields can be read in a row and tested once.
class TReader : public TByteReader {
public:
    using TByteReader::TByteReader;

    // A length byte and that many characters, each of them printable.
    bool Text(std::string& text, std::size_t maxLength) {
        const std::size_t length = U8();
        // An empty text is refused along with one that is too long or cut off: a length of 5 with
        // 3 bytes left fails here, before Take is asked for bytes that are not there.
        if (Short || length == 0 || length > maxLength || length > Left()) {
            return false;
        }
        const std::span<const std::uint8_t> chars = Take(length);
        // Bytes from 128 up pass; only codes below 32 and 127 are refused.
        if (std::any_of(chars.begin(), chars.end(),
                        [](std::uint8_t c) { return c < 32 || c == 127; })) {
            return false;
        }
        text.assign(chars.begin(), chars.end());
        return true;
    }
};

// The result is false every time, so a reader can set its error and give up in one return
// statement.
bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Each Write must put out its fields in the order and widths the matching Read takes them.
// Protocol stays first here, because Read has to recognise another version before it reads the
// rest.
void Write(TWriter& w, const THello& m) {
    w.U16(m.Protocol);
    w.ShortText(m.GameVersion, ReplayFormat::MaxGameVersion);
    w.U16(m.ReplayFormat);
    w.ShortText(m.Name, TProfileRec::NameCapacity);
    w.U64(m.Fingerprint);
    w.U8(static_cast<std::uint8_t>(m.Purpose));
    w.U64(m.Token);
}

void Write(TWriter& w, const TRefuse& m) {
    w.U8(static_cast<std::uint8_t>(m.Reason));
}

void Write(TWriter& w, const TRoundStartMessage& m) {
    w.U32(m.Round);
    // The replay goes without a length of its own: Read hands all the remaining bytes to
    // DecodeReplay, so no field can follow it in this message.
    const std::vector<std::uint8_t> replay = EncodeReplay(m.Start);
    w.Append(replay);
}

// Only a click carries coordinates, so an event takes one byte or five. Two events, one of them a
// click, come to 1 + 1 + 5 = 7 bytes with the count.
void WriteEvents(TWriter& w, const TFrameEvents& events) {
    w.U8(events.Count);
    for (const TReplayEvent& event : events.View()) {
        w.U8(event.Action);
        if (event.Action == raClick) {
            w.I16(event.X);
            w.I16(event.Y);
        }
    }
}

void Write(TWriter& w, const TInput& m) {
    w.U32(m.Round);
    w.U32(m.Frame);
    WriteEvents(w, m.Events);
}

void Write(TWriter& w, const THashMessage& m) {
    w.U32(m.Round);
    w.U32(m.Frame);
    w.U64(m.Hash);
}

void Write(TWriter& w, const TBye& m) {
    w.U8(static_cast<std::uint8_t>(m.Reason));
}

void Write(TWriter&, const TAlive&) {}

void Write(TWriter& w, const TMatchSoFar& m) {
    w.U32(m.Round);
    w.U32(m.Frames);
    w.U8(m.Score.Left);
    w.U8(m.Score.Right);
    w.ShortText(m.LeftName, TProfileRec::NameCapacity);
    w.ShortText(m.RightName, TProfileRec::NameCapacity);
}

void Write(TWriter& w, const TPlayedFrame& m) {
    w.U32(m.Round);
    w.U32(m.Frame);
    WriteEvents(w, m.Events);
    w.U64(m.Hash);
}

bool Read(TReader& r, THello& m, std::string& error) {
    m.Protocol = r.U16();
    if (r.Short) {
        return Fail(error, "damaged hello: no protocol version");
    }
    // The layout from here on belongs to this version alone, so another version's fields are
    // skipped. Rest uses them up; otherwise DecodeMessage would find bytes left over and fail, and
    // the session could not answer with a refusal.
    if (m.Protocol != NetProtocol::Version) {
        r.Rest();
        return true;
    }
    if (!r.Text(m.GameVersion, ReplayFormat::MaxGameVersion)) {
        return Fail(error, "damaged hello: bad game version");
    }
    m.ReplayFormat = r.U16();
    if (!r.Text(m.Name, TProfileRec::NameCapacity)) {
        return Fail(error, "damaged hello: bad player name");
    }
    m.Fingerprint = r.U64();
    const std::uint8_t purpose = r.U8();
    if (purpose > static_cast<std::uint8_t>(TGreetPurpose::Watch)) {
        return Fail(error, "damaged hello: unknown purpose");
    }
    m.Purpose = static_cast<TGreetPurpose>(purpose);
    m.Token = r.U64();
    return !r.Short || Fail(error, "damaged hello: it breaks off");
}

bool Read(TReader& r, TRefuse& m, std::string& error) {
    const std::uint8_t reason = r.U8();
    if (r.Short || reason < static_cast<std::uint8_t>(TRefuseReason::VersionDiffers) ||
        reason > LastRefuseReason) {
        return Fail(error, "damaged refusal: unknown reason");
    }
    m.Reason = static_cast<TRefuseReason>(reason);
    return true;
}

bool Read(TReader& r, TRoundStartMessage& m, std::string& error) {
    m.Round = r.U32();
    if (r.Short || m.Round == 0) {
        return Fail(error, "damaged round start: bad round");
    }
    std::string why;
    if (!DecodeReplay(r.Rest(), m.Start, why)) {
        return Fail(error, "damaged round start: " + why);
    }
    // A round start carries only the opening; frames travel as TInput or TPlayedFrame messages.
    if (m.Start.Frames != 0 || !m.Start.Events.empty()) {
        return Fail(error, "damaged round start: it holds frames");
    }
    return true;
}

bool ReadEvents(TReader& r, TFrameEvents& events, std::string& error) {
    const std::uint8_t count = r.U8();
    // The limit of 16 is also the size of TFrameEvents::Items, and ReadKind has just built the
    // message with Count 0, so the Add below has room for each event and its result is not
    // checked.
    if (r.Short || count > NetProtocol::MaxEventsPerFrame) {
        return Fail(error, "damaged input: too many events");
    }
    for (std::uint8_t i = 0; i < count; ++i) {
        TReplayEvent event;
        const std::uint8_t action = r.U8();
        if (r.Short || action < raLeft || action > raClick) {
            return Fail(error, "damaged input: unknown action");
        }
        event.Action = static_cast<TReplayAction>(action);
        if (event.Action == raClick) {
            // The coordinates were written as signed 16 bits: -1 arrives as 65535, and the cast
            // turns it back into -1.
            event.X = static_cast<std::int16_t>(r.U16());
            event.Y = static_cast<std::int16_t>(r.U16());
        }
        events.Add(event);
    }
    // Catches a last click whose coordinates were cut off; an earlier break already shows at the
    // next action.
    return !r.Short || Fail(error, "damaged input: it breaks off");
}

bool Read(TReader& r, TInput& m, std::string& error) {
    m.Round = r.U32();
    m.Frame = r.U32();
    if (r.Short || m.Round == 0) {
        return Fail(error, "damaged input: bad round");
    }
    return ReadEvents(r, m.Events, error);
}

bool Read(TReader& r, THashMessage& m, std::string& error) {
    m.Round = r.U32();
    m.Frame = r.U32();
    m.Hash = r.U64();
    if (r.Short || m.Round == 0) {
        return Fail(error, "damaged hash: bad round or short");
    }
    return true;
}

bool Read(TReader& r, TBye& m, std::string& error) {
    const std::uint8_t reason = r.U8();
    // Codes 1 to 13 pass. None is refused, so a side that ends without a fault has to name another
    // reason, and 14 to 16 are refused as reasons that stay on their own end.
    if (r.Short || reason == 0 || reason > LastNetFault) {
        return Fail(error, "damaged farewell: unknown reason");
    }
    m.Reason = static_cast<TNetFault>(reason);
    return true;
}

bool Read(TReader&, TAlive&, std::string&) {
    return true;
}

bool Read(TReader& r, TMatchSoFar& m, std::string& error) {
    m.Round = r.U32();
    m.Frames = r.U32();
    m.Score.Left = r.U8();
    m.Score.Right = r.U8();
    // The session adds Frames to the number of early messages it allows, so this bound of 129600
    // caps that allowance too.
    if (r.Short || m.Round == 0 || m.Frames > NetProtocol::MaxRoundFrames) {
        return Fail(error, "damaged match so far: bad round or frames");
    }
    if (!r.Text(m.LeftName, TProfileRec::NameCapacity) ||
        !r.Text(m.RightName, TProfileRec::NameCapacity)) {
        return Fail(error, "damaged match so far: bad player name");
    }
    return true;
}

bool Read(TReader& r, TPlayedFrame& m, std::string& error) {
    m.Round = r.U32();
    m.Frame = r.U32();
    if (r.Short || m.Round == 0) {
        return Fail(error, "damaged frame: bad round");
    }
    if (!ReadEvents(r, m.Events, error)) {
        return false;
    }
    m.Hash = r.U64();
    return !r.Short || Fail(error, "damaged frame: it breaks off");
}

// The kind of the given code, read into message; a code past the last kind is refused.
template <std::size_t Index = 0>
bool ReadKind(std::size_t code, TReader& r, TMessage& message, std::string& error) {
    // Reached when no kind matched, as with code 0 or 10; it also ends the template's recursion.
    if constexpr (Index == std::variant_size_v<TMessage>) {
        return Fail(error, "unknown message kind " + std::to_string(code));
    } else {
        if (code != Index + 1) {
            return ReadKind<Index + 1>(code, r, message, error);
        }
        // A fresh message with default fields is built first, so nothing of an earlier one
        // survives, and message is already overwritten if Read then fails. Code 3 gets here with
        // Index 2, a TRoundStartMessage.
        return Read(r, message.emplace<Index>(), error);
    }
}

} // namespace

// A seventeenth event is turned away and those already held stay as they are.
bool TFrameEvents::Add(const TReplayEvent& event) {
    if (Count == Items.size()) {
        return false;
    }
    Items[Count++] = event;
    return true;
}

std::vector<std::uint8_t> EncodeMessage(const TMessage& message) {
    TWriter w;
    // The code is the place in TMessage plus one, from THello at 1 to TPlayedFrame at 9, so
    // reordering the variant changes the wire form.
    w.U8(static_cast<std::uint8_t>(message.index() + 1));
    std::visit([&](const auto& m) { Write(w, m); }, message);
    // Bytes is a member, which a plain return would copy.
    return std::move(w.Bytes);
}

bool DecodeMessage(std::span<const std::uint8_t> bytes, TMessage& message, std::string& error) {
    if (bytes.size() > NetProtocol::MaxMessage) {
        return Fail(error, "message longer than any this game sends");
    }
    TReader r(bytes);
    const std::uint8_t code = r.U8();
    if (r.Short) {
        return Fail(error, "empty message");
    }
    if (!ReadKind(code, r, message, error)) {
        return false;
    }
    // A message must use up its bytes exactly. One byte too many fails it, though message has been
    // filled by then.
    return r.Left() == 0 || Fail(error, "bytes after the message");
}

// Adds no frames or events, since the reader of a round start refuses a replay that holds either.
TReplay ZeroFrameReplay(const TRoundStart& start, const std::string& gameVersion) {
    TReplay replay;
    replay.GameVersion = gameVersion;
    replay.Start = start;
    // The one input slot, before a first frame that never came.
    replay.Runs.push_back(TReplayRun{1, 0, 0});
    return replay;
}
