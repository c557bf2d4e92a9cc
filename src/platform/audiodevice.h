// audiodevice.h: the audio output for effects: decoded sounds held by the device, played on up to
// 12 voices at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// An encoded sound file decoded to 16-bit samples, interleaved when stereo.
struct TDecodedSound {
    std::vector<std::int16_t> Samples;
    std::int32_t Channels = 0;
    std::int32_t SampleRate = 0;
};

// Decodes any sound file format libsndfile reads, from memory. Mono and stereo only; false when
// the bytes are not such a sound.
bool DecodeSound(const std::uint8_t* bytes, std::size_t size, TDecodedSound& sound);

// When the device cannot be opened the object still works: it keeps no sounds, every stream
// creation gives 0 and nothing is heard. While nothing is heard the device rests: it is paused, so
// neither the library's mixer nor the sound server wakes for silence; it resumes before anything
// plays.
class TAudioDevice {
public:
    static constexpr std::int32_t VoiceCount = 12;

    // An empty name opens the system's default output.
    explicit TAudioDevice(const std::string& deviceName = "");
    ~TAudioDevice();
    TAudioDevice(const TAudioDevice&) = delete;
    TAudioDevice& operator=(const TAudioDevice&) = delete;

    bool Opened() const;
    // The device's code of the failure that kept it closed; 0 when it opened.
    std::int32_t ErrorCode() const { return FErrorCode; }

    // Hands the samples to the device once; the id names them from then on. 0 when closed.
    std::uint32_t AddSound(const TDecodedSound& sound);
    // A stream of sound on a free voice, stopped; 0 when the sound is 0 or no voice is free.
    std::uint32_t CreateStream(std::uint32_t sound);
    // gain 1 is the sound's own loudness.
    void SetVolume(std::uint32_t stream, float gain);
    // The stream's gain as OpenAL holds it; 0 for a stream that is not there.
    float Volume(std::uint32_t stream) const;
    // From the beginning.
    void Play(std::uint32_t stream);
    // In bytes of the decoded samples; a stream that has played to its end reports its length.
    std::int64_t Position(std::uint32_t stream) const;
    std::int64_t Length(std::uint32_t stream) const;
    // Stops the stream and frees its voice; 0 is harmless.
    void FreeStream(std::uint32_t stream);

    // A source of the device's context that another part plays (the music's stream): the device
    // rests only while it is stopped too.
    void AddOwnSource(std::uint32_t source);
    void RemoveOwnSource(std::uint32_t source);
    // The gain of the added sources (the music), now and for those added later; 1 at first.
    void SetMusicVolume(float gain);
    // The gain of the first added source as OpenAL holds it; none while no source is added.
    std::optional<float> MusicVolume() const;
    // Resumes a resting device; called right after a source of AddOwnSource starts to play. Any
    // thread.
    void Wake();
    // Pauses the device when every voice and every added source has stopped. Once a frame, on the
    // window thread.
    void RestWhenSilent();
    bool Resting() const;

private:
    struct TOpenAL;
    std::unique_ptr<TOpenAL> AL;
    std::int32_t FErrorCode = 0;
};
