// songrecording.cpp: rendering a song's two passes, the recording's file format (our header, then
// FLAC through libsndfile) and its looping decoder.
#include "platform/songrecording.h"

#include "platform/midisynth.h"

#include <sndfile.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Turns a parsed song into two passes of stereo PCM, packs them as FLAC behind a checksummed
// header, and turns such bytes back into a looping stream. On the way out, RenderSongPasses feeds
// EncodeRecording, with PassFrames giving the cut between intro and loop. On the way in,
// ReadRecording loads the file and ParseRecording checks it, ending with a trial opening by
// TLoopDecoder. Both directions give libsndfile the same in-memory callbacks, whose shared state
// is a TMemory that must outlive the open handle.
constexpr std::array<char, 8> Magic{'P', 'E', 'L', 'L', 'S', 'O', 'N', 'G'};
constexpr std::uint32_t Version = 1;
// Offsets: magic 0, version 8, header size 12, key 16, intro frames 24, loop frames 32, payload
// size 40, payload CRC 48, header CRC 52. EncodeRecording writes them in this order and
// ParseRecording reads them by these numbers, so the two must change together.
constexpr std::size_t HeaderSize = 56;
constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t ControlChange = 0xB0;
constexpr std::uint8_t AllSoundOff = 120;
// In frames. Stop requests are looked at once per block, so this also bounds how much is rendered
// after one.
constexpr std::int32_t RenderBlock = 4096;
// Events go to the synthesizer this far ahead of the frame rendered, well inside its queue.
constexpr std::int64_t SendAhead = TMidiSynth::SampleRate / 4;
// Ten minutes of song is far beyond the game's; a header claiming more is not ours.
constexpr std::int64_t MaxFrames = std::int64_t{20} * 60 * TMidiSynth::SampleRate;

// Least significant byte first whatever the machine's byte order: 0x1234 in 4 bytes becomes 34 12
// 00 00. Bits above the given byte count are dropped.
void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLittle(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | in[i];
    }
    return value;
}

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    constexpr std::size_t Chunk = 1u << 30;
    // Each round continues from the previous CRC, so the result equals that of a single call over
    // all the bytes; an empty buffer keeps the initial value.
    for (std::size_t done = 0; done < size; done += Chunk) {
        crc = crc32(crc, bytes + done, static_cast<uInt>(std::min(Chunk, size - done)));
    }
    return static_cast<std::uint32_t>(crc);
}

// libsndfile reads and writes through these on a vector in memory.
struct TMemory {
    // Set for encoding only; when it is null the bytes come from Read and MemoryWrite refuses by
    // returning 0.
    std::vector<std::uint8_t>* Write = nullptr;
    const std::uint8_t* Read = nullptr;
    sf_count_t Size = 0;
    sf_count_t Position = 0;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<TMemory*>(user)->Size;
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* memory = static_cast<TMemory*>(user);
    sf_count_t base = whence == SEEK_CUR ? memory->Position : whence == SEEK_END ? memory->Size : 0;
    // A position before the start is refused and leaves the old one in place; one past the end is
    // accepted, where a read gives 0 bytes and a write first grows the vector.
    if (base + offset < 0) {
        return -1;
    }
    memory->Position = base + offset;
    return memory->Position;
}

sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user) {
    auto* memory = static_cast<TMemory*>(user);
    const std::uint8_t* from = memory->Write != nullptr ? memory->Write->data() : memory->Read;
    // The lower bound of 0 covers a position past the end, where the difference is negative.
    sf_count_t n = std::clamp<sf_count_t>(memory->Size - memory->Position, 0, count);
    if (n > 0) {
        std::memcpy(buffer, from + memory->Position, static_cast<std::size_t>(n));
    }
    memory->Position += n;
    return n;
}

sf_count_t MemoryWrite(const void* buffer, sf_count_t count, void* user) {
    auto* memory = static_cast<TMemory*>(user);
    if (memory->Write == nullptr) {
        return 0;
    }
    auto end = static_cast<std::size_t>(memory->Position + count);
    // Grows only when the write passes the end: after a seek back, the bytes are overwritten in
    // place and the tail stays.
    if (memory->Write->size() < end) {
        memory->Write->resize(end);
    }
    std::memcpy(memory->Write->data() + memory->Position, buffer, static_cast<std::size_t>(count));
    memory->Position += count;
    memory->Size = std::max(memory->Size, memory->Position);
    return count;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<TMemory*>(user)->Position;
}

SF_VIRTUAL_IO MemoryIo() {
    return {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
}

} // namespace

std::int64_t PassFrames(const TSmfSong& song) {
    return TMidiSynth::FrameAt(song.Length);
}

std::vector<std::int16_t> RenderSongPasses(const TSmfSong& song, const std::string& soundFont,
                                           std::stop_token stop) {
    std::int64_t pass = PassFrames(song);
    // The upper limit is the one ParseRecording applies, so nothing is rendered that would be
    // refused when read back.
    if (pass <= 0 || pass > MaxFrames) {
        return {};
    }
    TMidiSynth synth(soundFont);
    if (!synth.Opened()) {
        return {};
    }
    // The player's order: the sound off where a pass starts, then the pass's events, each at the
    // frame of its time counted from the song's first start.
    struct TSend {
        std::int64_t Frame;
        TMidiMessage Message;
    };
    // The third pass too: its start takes effect in the control period nearest it, which may
    // begin before the second pass ends.
    std::vector<TSend> sends;
    for (std::int64_t p = 0; p < 3; ++p) {
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            sends.push_back({TMidiSynth::FrameAt(p * song.Length),
                             {static_cast<std::uint8_t>(ControlChange + channel), AllSoundOff, 0}});
        }
        for (const TSmfEvent& event : song.Events) {
            if (event.Status != MetaStatus) {
                sends.push_back({TMidiSynth::FrameAt(p * song.Length + event.Time),
                                 {event.Status, event.Data1, event.Data2}});
            }
        }
    }
    // Two passes of two channels: 4 samples for each frame of a pass.
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(4 * pass));
    std::size_t next = 0;
    // The last block is shorter: with a pass of 5000 frames the blocks are 4096, 4096 and 1808.
    for (std::int64_t done = 0; done < 2 * pass; done += RenderBlock) {
        if (stop.stop_requested()) {
            return {};
        }
        // Stops at the first message beyond the horizon and resumes there next block, so sends
        // must be in frame order. Of the third pass, only messages less than SendAhead past the
        // last block's start are sent.
        for (; next < sends.size() && sends[next].Frame < done + SendAhead; ++next) {
            synth.Send(sends[next].Message, sends[next].Frame);
        }
        auto frames =
            static_cast<std::int32_t>(std::min<std::int64_t>(RenderBlock, 2 * pass - done));
        synth.Render(pcm.data() + 2 * done, frames);
    }
    return pcm;
}

std::vector<std::uint8_t> EncodeRecording(std::uint64_t key, const std::vector<std::int16_t>& pcm,
                                          std::int64_t introFrames) {
    std::vector<std::uint8_t> encoded;
    TMemory memory{&encoded, nullptr, 0, 0};
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    info.samplerate = TMidiSynth::SampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (file == nullptr) {
        return {};
    }
    auto frames = static_cast<sf_count_t>(pcm.size() / 2);
    bool written = sf_writef_short(file, pcm.data(), frames) == frames;
    // The close comes first in the condition so that it runs even after a short write; it also
    // finishes the stream, so encoded is complete only from here on.
    written = sf_close(file) == 0 && written;
    if (!written) {
        return {};
    }
    std::vector<std::uint8_t> out;
    out.reserve(HeaderSize + encoded.size());
    out.insert(out.end(), Magic.begin(), Magic.end());
    PutLittle(out, Version, 4);
    PutLittle(out, HeaderSize, 4);
    PutLittle(out, key, 8);
    PutLittle(out, static_cast<std::uint64_t>(introFrames), 8);
    // Expects introFrames between 0 and frames, less than frames for a loop to exist; a negative
    // difference would wrap to a huge number, which ParseRecording refuses.
    PutLittle(out, static_cast<std::uint64_t>(frames - introFrames), 8);
    PutLittle(out, encoded.size(), 8);
    PutLittle(out, Crc(encoded.data(), encoded.size()), 4);
    // Covers the 52 bytes put so far, payload CRC included, so it has to be the last field.
    PutLittle(out, Crc(out.data(), out.size()), 4);
    out.insert(out.end(), encoded.begin(), encoded.end());
    return out;
}

std::optional<TSongRecording> ParseRecording(std::uint64_t key, std::vector<std::uint8_t> bytes) {
    // The size test stands first because the reads after it index into the header.
    if (bytes.size() < HeaderSize || !std::equal(Magic.begin(), Magic.end(), bytes.begin()) ||
        GetLittle(&bytes[8], 4) != Version || GetLittle(&bytes[12], 4) != HeaderSize ||
        GetLittle(&bytes[52], 4) != Crc(bytes.data(), 52) || GetLittle(&bytes[16], 8) != key) {
        return std::nullopt;
    }
    TSongRecording recording;
    recording.Key = key;
    std::uint64_t intro = GetLittle(&bytes[24], 8);
    std::uint64_t loop = GetLittle(&bytes[32], 8);
    std::uint64_t size = GetLittle(&bytes[40], 8);
    // A loop of 0 frames would leave the decoder nothing to read after its first pass. The two
    // limits also keep the sum of intro and loop far from overflow.
    if (intro > MaxFrames || loop == 0 || loop > MaxFrames || size != bytes.size() - HeaderSize ||
        GetLittle(&bytes[48], 4) != Crc(bytes.data() + HeaderSize, bytes.size() - HeaderSize)) {
        return std::nullopt;
    }
    recording.IntroFrames = static_cast<std::int64_t>(intro);
    recording.LoopFrames = static_cast<std::int64_t>(loop);
    // Encoded must begin with the FLAC stream itself, since the decoder's callbacks count
    // positions from its first byte.
    bytes.erase(bytes.begin(), bytes.begin() + HeaderSize);
    recording.Encoded = std::move(bytes);
    // The samples themselves must agree with the header, or the loop would end early.
    TLoopDecoder decoder(std::make_shared<const TSongRecording>(recording));
    if (!decoder.Opened()) {
        return std::nullopt;
    }
    return recording;
}

std::optional<TSongRecording> ReadRecording(std::uint64_t key, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // A read that breaks off early just gives fewer bytes, which the size checks in ParseRecording
    // turn down.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return ParseRecording(key, std::move(bytes));
}

// Holds everything the open handle points to. It lives on the heap, so the addresses of Io and
// Memory given to libsndfile stay put, and the shared Recording keeps the encoded bytes alive. The
// destructor's body closes the handle before these members go.
struct TLoopDecoder::TFile {
    std::shared_ptr<const TSongRecording> Recording;
    TMemory Memory;
    SF_VIRTUAL_IO Io = MemoryIo();
    SNDFILE* Handle = nullptr;

    ~TFile() {
        if (Handle != nullptr) {
            sf_close(Handle);
        }
    }
};

TLoopDecoder::TLoopDecoder(std::shared_ptr<const TSongRecording> recording)
    : File(std::make_unique<TFile>()) {
    File->Recording = std::move(recording);
    const std::vector<std::uint8_t>& bytes = File->Recording->Encoded;
    File->Memory = {nullptr, bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
    SF_INFO info{};
    File->Handle = sf_open_virtual(&File->Io, SFM_READ, &info, &File->Memory);
    const TSongRecording& r = *File->Recording;
    // A stream that opens but disagrees with the header in channels, rate or length is closed
    // again, so Opened is false for it too.
    if (File->Handle != nullptr &&
        (info.channels != 2 || info.samplerate != TMidiSynth::SampleRate ||
         info.frames != r.IntroFrames + r.LoopFrames)) {
        sf_close(File->Handle);
        File->Handle = nullptr;
    }
}

// Defined here, where TFile is complete, as unique_ptr needs to delete it.
TLoopDecoder::~TLoopDecoder() = default;

bool TLoopDecoder::Opened() const {
    return File->Handle != nullptr;
}

void TLoopDecoder::Read(std::int16_t* out, std::int32_t frames) {
    const TSongRecording& r = *File->Recording;
    std::int64_t end = r.IntroFrames + r.LoopFrames;
    // One call may cross the seam, even several times. With an intro of 100, a loop of 50,
    // Position 140 and 30 frames wanted, it reads 10, seeks to 100 and reads 20, ending at 120.
    for (std::int32_t done = 0; done < frames;) {
        if (Position == end) {
            sf_seek(File->Handle, r.IntroFrames, SEEK_SET);
            Position = r.IntroFrames;
        }
        auto want = static_cast<sf_count_t>(std::min<std::int64_t>(frames - done, end - Position));
        sf_count_t got = Opened() ? sf_readf_short(File->Handle, out + 2 * done, want) : 0;
        // On failure the rest of the buffer becomes silence and Position stays, so the next call
        // tries again from the same place.
        if (got <= 0) {
            std::fill(out + 2 * done, out + 2 * frames, std::int16_t{0});
            break;
        }
        done += static_cast<std::int32_t>(got);
        Position += got;
    }
    // Counts the whole request, silence included, and does not go back at the seam as Position
    // does.
    Handed += frames;
}
