// seeds.cpp: pellmore-fuzzseeds, which writes the small seed corpus of every harness with the
// game's own writers, so that the fuzzers start from files the game would read.
#include "battle/replay.h"
#include "graphics/packstream.h"
#include "graphics/packwriter.h"
#include "graphics/tbt.h"
#include "net/lobbypayload.h"
#include "net/protocol.h"
#include "platform/framing.h"
#include "platform/icecandidate.h"
#include "platform/memstream.h"
#include "profile/profilerec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Makes the missing parent folders first, since opening a stream creates none. A seed of the same
// name is replaced, so a second run gives the same files; other files in the folder stay.
void Write(const std::filesystem::path& dir, const std::string& name, const TBytes& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// PackStream works on the stream in place, so the bytes are copied in and the caller's stay as
// they were.
TBytes Packed(const TBytes& bytes) {
    TMemoryStream stream;
    stream.Bytes = bytes;
    PackStream(stream);
    return stream.Bytes;
}

// The diagonal gets 0x000000FF, the value the image harnesses hand to DrawRectKeyed, so the seeds
// hold pixels that match it. Elsewhere the top byte is FF and the low part varies with the
// position: at x 2, y 1 it is 2 * 40 + 1 = 81, giving 0xFF000051.
TBT Picture(std::int32_t width, std::int32_t height) {
    TBT image;
    image.SetSize(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            image.PutPixel(
                x, y, x == y ? 0x000000FFu : 0xFF000000u | static_cast<std::uint32_t>(x * 40 + y));
        }
    }
    return image;
}

// Most significant byte first, the order of MIDI files: 96 in two bytes is 00 60. Bits above count
// bytes are dropped.
void AppendBig(TBytes& out, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Least significant byte first, the order of RIFF files: 22050 is 0x5622, so four bytes give 22 56
// 00 00.
void AppendLittle(TBytes& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

TBytes Smf(int format, const std::vector<TBytes>& tracks) {
    // The header length of 6 covers the three two-byte fields appended next: format, track count
    // and the 96 ticks of a quarter note.
    TBytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    AppendBig(out, static_cast<std::uint32_t>(format), 2);
    AppendBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
    AppendBig(out, 96, 2);
    for (const TBytes& body : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The length is taken from the body, so a track can change without any count to keep in
        // step.
        AppendBig(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// 16-bit PCM, a few samples of a falling edge.
TBytes Wave(std::uint16_t channels) {
    const std::uint32_t sampleCount = 16;
    // Two bytes a sample for each channel: 32 bytes for mono, 64 for stereo.
    const std::uint32_t dataBytes = sampleCount * 2 * channels;
    TBytes out{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, so mono gives 36 + 32 = 68.
    AppendLittle(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLittle(out, 16, 4);
    AppendLittle(out, 1, 2);
    AppendLittle(out, channels, 2);
    AppendLittle(out, 22050, 4);
    AppendLittle(out, 22050u * 2 * channels, 4);
    AppendLittle(out, 2u * channels, 2);
    AppendLittle(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLittle(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < sampleCount * channels; ++i) {
        // The unsigned subtraction wraps past i = 16, and its low 16 bits are then the negative
        // sample: i = 17 gives -1000, stored as 18 FC. Stereo ends at -15000, still within 16
        // bits.
        AppendLittle(out, 16000 - i * 1000, 2);
    }
    return out;
}

TBytes ProfileFile(const char* name, std::int32_t points) {
    TProfileRec rec;
    rec.Name = name;
    rec.Hash = "0123456789abcdef0123456789abcdef";
    rec.Stats.TotalPoints = points;
    rec.Stats.TotalWins = 3;
    // The record is encoded first and packed as a whole afterwards; the copy turns the encoder's
    // own type into TBytes.
    const TProfileBytes bytes = EncodeProfileRec(rec);
    return Packed(TBytes(bytes.begin(), bytes.end()));
}

// A folder entry as the listing harness reads it: kind, two-byte length, content.
void AppendEntry(TBytes& out, std::uint8_t kind, const TBytes& content) {
    out.push_back(kind);
    // The length has only two bytes, low byte first as AddEntry reads it, so content must stay
    // below 65536 bytes or the entries after it would be read from the wrong place.
    AppendLittle(out, static_cast<std::uint32_t>(content.size()), 2);
    out.insert(out.end(), content.begin(), content.end());
}

// The unpacking harness's first byte is its limit.
TBytes Prefixed(std::uint8_t first, const TBytes& rest) {
    TBytes out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

TBytes Text(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

// A short round: a few frames of arrows, a weapon click and a shot, then Esc.
TBytes ShortReplay() {
    TReplay replay;
    replay.GameVersion = "1.0.0";
    replay.Start.Seed = 12345;
    replay.Start.Ammo = {99, 8, 0, 0};
    replay.Start.Available = {1, 1, 0, 0};
    replay.End = reLeft;
    replay.Frames = 99;
    replay.Events = {{raRight}, {raUp}, {raClick, 34, 240}, {raFire}, {raEscape}};
    // The second number of each run is the sum of the third numbers before it (0, 0, 2, 3, 4), so
    // the runs step through the five events in order. A change to the events needs the runs
    // changed with it.
    replay.Runs = {{60, 0, 0}, {20, 0, 2}, {1, 2, 1}, {18, 3, 1}, {1, 4, 1}};
    return EncodeReplay(replay);
}

// What a peer sends in a match, framed as on the wire, behind the size of the pieces it arrives
// in.
TBytes NetStream(std::uint8_t piece, const std::vector<TMessage>& messages) {
    // FuzzNet takes this byte off before it reads any frame: 0 feeds the stream at once, while 2
    // feeds two bytes at a time, so that a message arrives over several calls.
    TBytes out{piece};
    for (const TMessage& message : messages) {
        const TBytes framed = FrameMessage(EncodeMessage(message));
        out.insert(out.end(), framed.begin(), framed.end());
    }
    return out;
}

void WriteNetSeeds(const std::filesystem::path& dir) {
    TRoundStart start;
    start.Seed = 12345;
    start.Ammo = {99, 8, 0, 0};
    start.Available = {1, 1, 0, 0};
    TInput input{1, 0, {}};
    input.Events.Add({raUp});
    input.Events.Add({raClick, 34, 240});
    Write(dir, "greeting",
          NetStream(0, {THello{NetProtocol::Version, "1.0.0", 1, "Player", 99}, TAlive{}}));
    Write(dir, "rejoin",
          NetStream(0, {THello{NetProtocol::Version, "1.0.0", 1, "Player", 99,
                               TGreetPurpose::Rejoin, 0x0123456789abcdef}}));
    Write(
        dir, "watch",
        NetStream(2, {THello{NetProtocol::Version, "1.0.0", 1, "Vera", 99, TGreetPurpose::Watch, 0},
                      TRefuse{TRefuseReason::WatchersFull}}));
    // Reuses the two events put into input above, so the same events are seeded in both an input
    // and a played frame.
    TPlayedFrame played{1, 0, input.Events, 0x1122334455667788};
    Write(dir, "so-far",
          NetStream(5, {TMatchSoFar{1, 1, {2, 1}, "Anna", "Boris"},
                        TRoundStartMessage{1, ZeroFrameReplay(start, "1.0.0")}, played,
                        TPlayedFrame{1, 1, {}, 9}}));
    Write(dir, "round",
          NetStream(3, {TRoundStartMessage{1, ZeroFrameReplay(start, "1.0.0")}, input,
                        THashMessage{1, 35, 7}}));
    Write(dir, "farewell",
          NetStream(1, {TRefuse{TRefuseReason::MatchRunning}, TBye{TNetFault::OutOfStep}}));
}

// One payload of each kind, as the lobby's messages and statuses carry them, and a chat line.
void WriteLobbySeeds(const std::filesystem::path& dir) {
    const TIceDescription ice{
        "a+/B",
        "0123456789abcdefghij+/",
        {{"1", 1, "udp", 2130706431, "192.168.1.20", 50000, TIceCandidateType::Host},
         {"2", 1, "udp", 16777215, "2001:db8::7", 3478, TIceCandidateType::Relayed}}};
    const std::vector<std::pair<std::string, TLobbyPayload>> payloads{
        {"game", TGameAnnouncement{"Zed-9", "1.0.0", 1, TGameState::Open, "m42"}},
        {"ice", TIceOffer{"m42", ice}},
        {"join", TJoinRequest{"m42", "1.0.0", 1, TJoinPurpose::Play}},
        {"watch", TJoinRequest{"m42", "1.0.0", 1, TJoinPurpose::Watch}},
        {"accept", TJoinAccept{"m42"}},
        {"refuse", TJoinRefuse{"m42", TJoinRefusal::Full}},
    };
    for (const auto& [name, payload] : payloads) {
        // Written without any prefix, because FuzzLobby decodes its whole input as the payload and
        // demands that encoding it again gives the very same text.
        Write(dir, name, Text(EncodeLobbyPayload(payload)));
    }
    // Plain text rather than a payload: FuzzLobby passes its input to CleanChatLine whether or not
    // it decodes. The line mixes ASCII with multi-byte UTF-8 and a control byte.
    Write(dir, "chat", Text("gg \xD0\x9F\xD1\x80\xD0\xB8 \xE2\x80\xAEwp\x07"));
}

// The same input as a match round: the right tank's table, two names and a hash per frame.
TBytes MatchReplay(TBytes shortReplay) {
    TReplay replay;
    std::string error;
    // Decoding the short replay keeps its events and runs, so only what a match adds is set below.
    DecodeReplay(shortReplay, replay, error);
    replay.Start.Opponent = static_cast<std::uint8_t>(OpponentPlayer);
    replay.Start.RightAmmo = {99, 8, 0, 0};
    replay.Start.RightAvailable = {1, 1, 0, 0};
    replay.LeftName = "left";
    replay.RightName = "right";
    // One hash for each of the replay's frames, 99 here. Multiplying by the frame number, counted
    // from 1, makes them all different and none zero.
    for (std::uint32_t frame = 1; frame <= replay.Frames; ++frame) {
        replay.Hashes.push_back(0x100000001B3ull * frame);
    }
    return EncodeReplay(replay);
}

// A host's description and a relayed one with an IPv6 host candidate, with Windows line ends.
void WriteIceSeeds(const std::filesystem::path& dir) {
    const TIceCandidate host{
        "1", 1, "udp", 2015363327, "192.0.2.7", 50123, TIceCandidateType::Host};
    // Both further candidates start as copies of host, so what is not set here, such as the port
    // and the transport, stays the same; v6 also keeps the priority and the host type.
    TIceCandidate relay = host;
    relay.Foundation = "2";
    relay.Priority = 16777215;
    relay.Address = "203.0.113.9";
    relay.Type = TIceCandidateType::Relayed;
    TIceCandidate v6 = host;
    v6.Foundation = "3";
    v6.Address = "2001:db8::7";
    Write(dir, "host", Text(FormatIceDescription({"aB3+", "0123456789abcdefABCDEF", {host}})));
    std::string relayed;
    for (char c : FormatIceDescription({"Zz9/", "abcdefghijklmnopqrstuv", {relay, v6}})) {
        // Each line feed becomes a carriage return and a line feed; other characters pass
        // unchanged.
        relayed += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    Write(dir, "relayed", Text(relayed));
}

// The folder names must match the names in the harness table, since the corpus folders go by them.
// A new harness needs its seeds added here.
void WriteSeeds(const std::filesystem::path& root) {
    const TBytes plain = ImageRecord(Picture(3, 2), false);
    const TBytes packed = ImageRecord(Picture(4, 4), true);
    Write(root / "image", "plain", plain);
    Write(root / "image", "packed", packed);
    Write(root / "pack", "plain", PackFile({plain, packed}, false));
    Write(root / "pack", "packed", PackFile({packed, plain}, true));

    // Prefix 0 sends the data through UnpackStream with its 16 MiB bound; prefix 5 below takes the
    // UnpackStreamAtMost path with a limit of five bytes.
    Write(root / "unpack", "whole", Prefixed(0, Packed(Text("pellmore pellmore pellmore"))));
    Write(root / "unpack", "limited", Prefixed(5, Packed(plain)));

    Write(root / "profile", "record", ProfileFile("player", 120));
    TBytes folder;
    // The kind bytes follow AddEntry: 0 writes p0.txt, 1 writes p1.TXT, 8 makes p2.txt a link and
    // 4 makes p3.txt a folder. Order matters, as the index in each name is the entry's place.
    AppendEntry(folder, 0, ProfileFile("alice", 50));
    AppendEntry(folder, 1, ProfileFile("bob", 70));
    AppendEntry(folder, 8, {});
    AppendEntry(folder, 4, {});
    Write(root / "profiles", "folder", folder);

    Write(root / "cfg", "cfg",
          Text("[default]\r\nname=Player\r\nuse_music=1\r\nuse_sound=0\r\ndebug=1\r\n"));
    // Varies what the first file keeps uniform: bare line feeds, a comment, a second section,
    // capitals in names, blanks around a value and a negative number.
    Write(root / "cfg", "other",
          Text("; kept\n[other]\nx=1\n[DEFAULT]\nName = Ivan \nuse_music=-1\n"));

    const TBytes notes{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    const TBytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x30, 0xC0, 0x05,
                       0x30, 0xF0, 0x02, 0x01, 0xF7, 0x00, 0xFF, 0x2F, 0x00};
    Write(root / "smf", "format0", Smf(0, {notes}));
    // Format 1 tracks play together with the tempo map in the first, so tempo comes before notes;
    // format 0 holds a single track.
    Write(root / "smf", "format1", Smf(1, {tempo, notes}));

    Write(root / "effect", "mono", Wave(1));
    Write(root / "effect", "stereo", Wave(2));
    Write(root / "effect", "packed", Packed(Wave(1)));

    Write(root / "replay", "short", ShortReplay());
    WriteNetSeeds(root / "net");
    WriteLobbySeeds(root / "lobby");
    WriteIceSeeds(root / "ice");
    Write(root / "replay", "match", MatchReplay(ShortReplay()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(
            stderr,
            "usage: pellmore-fuzzseeds DIR\nWrites DIR/NAME/... for every fuzzing harness.\n");
        return 2;
    }
    WriteSeeds(argv[1]);
    return 0;
}
