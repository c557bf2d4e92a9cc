// songrecording.h: a song as the built-in synthesizer plays it, rendered once and kept as a
// compressed file with a header of our own; read back, checked, and decoded as an endless loop.
#pragma once

#include "platform/smf.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A recording is the song's first pass followed by its second: the second pass begins with the
// tail (reverb) of the first one's end, exactly as every later pass does when the synthesizer
// plays the song looping, so looping the second pass alone joins as the live song joins.
struct TSongRecording {
    // The file's name: the digest of everything that decides the sound.
    std::uint64_t Key = 0;
    // Frames of the first pass; the loop runs from here to the end.
    std::int64_t IntroFrames = 0;
    std::int64_t LoopFrames = 0;
    // FLAC, 16-bit stereo at the synthesizer's rate.
    std::vector<std::uint8_t> Encoded;
};

// The song rendered as the game's player hands it to the synthesizer: two passes, All Sound Off on
// every channel where each pass starts; interleaved stereo. Empty when the soundfont does not load
// or stop was requested before the end. Every call gives the same samples.
std::vector<std::int16_t> RenderSongPasses(const TSmfSong& song, const std::string& soundFont,
                                           std::stop_token stop = {});
// The song's length in frames, as the recording's passes are cut.
std::int64_t PassFrames(const TSmfSong& song);

// The recording's file: header, then the compressed samples. Empty when encoding fails.
std::vector<std::uint8_t> EncodeRecording(std::uint64_t key, const std::vector<std::int16_t>& pcm,
                                          std::int64_t introFrames);
// None for anything but an intact file of ours made for that key: wrong magic, version or key, a
// header or payload that fails its check, a length that disagrees with the file's size.
std::optional<TSongRecording> ParseRecording(std::uint64_t key, std::vector<std::uint8_t> bytes);
std::optional<TSongRecording> ReadRecording(std::uint64_t key, const std::string& path);

// Decodes a recording from memory: the first pass once, then the loop over and over, without a
// frame missing or repeated at the seam. Any thread, one at a time.
class TLoopDecoder {
public:
    explicit TLoopDecoder(std::shared_ptr<const TSongRecording> recording);
    ~TLoopDecoder();
    TLoopDecoder(const TLoopDecoder&) = delete;
    TLoopDecoder& operator=(const TLoopDecoder&) = delete;

    bool Opened() const;
    // Fills 2 * frames samples; silence past what cannot be decoded.
    void Read(std::int16_t* out, std::int32_t frames);
    // Frames handed out so far.
    std::int64_t Frame() const { return Handed; }

private:
    struct TFile;
    std::unique_ptr<TFile> File;
    std::int64_t Handed = 0;
    std::int64_t Position = 0;
};
