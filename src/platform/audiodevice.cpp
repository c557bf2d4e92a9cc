// audiodevice.cpp: effects through OpenAL Soft, decoded from memory by libsndfile.
#include "platform/audiodevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>

namespace {

// libsndfile reads through these from a block of memory.
struct TMemoryFile {
    const std::uint8_t* Bytes;
    sf_count_t Size;
    sf_count_t Position;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<TMemoryFile*>(user)->Size;
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<TMemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file->Position : whence == SEEK_END ? file->Size : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > file->Size) {
        return -1;
    }
    file->Position = target;
    return target;
}

sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user) {
    auto* file = static_cast<TMemoryFile*>(user);
    sf_count_t n = std::clamp<sf_count_t>(file->Size - file->Position, 0, count);
    // An empty sound has no bytes to copy from at all.
    if (n > 0) {
        std::memcpy(buffer, file->Bytes + file->Position, static_cast<std::size_t>(n));
    }
    file->Position += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<TMemoryFile*>(user)->Position;
}

// OpenAL Soft's wave-file writer, resumed, goes on writing over its own header, and it names
// itself like any other device: chosen by ALSOFT_DRIVERS (as the recordings of the game's sound
// are made), the device never rests. A file costs no sound server anything anyway.
bool WaveWriterChosen() {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return drivers != nullptr && std::string_view(drivers).starts_with("wave");
}

// Effects are short; anything longer than ten minutes of stereo is not one of ours.
constexpr sf_count_t MaxFrames = 10 * 60 * 48000;

} // namespace

bool DecodeSound(const std::uint8_t* bytes, std::size_t size, TDecodedSound& sound) {
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    TMemoryFile file{bytes, static_cast<sf_count_t>(size), 0};
    SF_INFO info{};
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (handle == nullptr) {
        return false;
    }
    bool fits = (info.channels == 1 || info.channels == 2) && info.samplerate > 0 &&
                info.frames >= 0 && info.frames <= MaxFrames;
    if (fits) {
        sound.Channels = info.channels;
        sound.SampleRate = info.samplerate;
        sound.Samples.assign(static_cast<std::size_t>(info.frames * info.channels), 0);
        sf_count_t read = sf_readf_short(handle, sound.Samples.data(), info.frames);
        sound.Samples.resize(static_cast<std::size_t>(read * info.channels));
    }
    sf_close(handle);
    return fits;
}

struct TAudioDevice::TOpenAL {
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    std::vector<ALuint> Buffers;
    std::array<ALuint, VoiceCount> Sources{};
    std::array<bool, VoiceCount> Busy{};
    std::vector<ALuint> OwnSources;
    float MusicGain = 1.0f;
    // Null where the library cannot pause a device: it then never rests.
    LPALCDEVICEPAUSESOFT Pause = nullptr;
    LPALCDEVICERESUMESOFT Resume = nullptr;
    // Held while deciding to rest and while waking, so that a source started on another thread
    // between the look at the sources and the pause still wakes the device.
    mutable std::mutex RestLock;
    bool Resting = false;

    // Streams are numbered 1 to 12 by voice; anything else names no voice.
    bool Valid(std::uint32_t stream) const {
        return stream >= 1 && stream <= VoiceCount && Busy[stream - 1];
    }
    ALuint Source(std::uint32_t stream) const { return Sources[stream - 1]; }
};

TAudioDevice::TAudioDevice(const std::string& deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        // A device that never opened has no error state of its own; the library's is global.
        ALCenum code = alcGetError(nullptr);
        FErrorCode = code != ALC_NO_ERROR ? code : ALC_INVALID_DEVICE;
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        FErrorCode = alcGetError(device);
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return;
    }
    AL = std::make_unique<TOpenAL>();
    AL->Device = device;
    AL->Context = context;
    alGenSources(VoiceCount, AL->Sources.data());
    if (!WaveWriterChosen() && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        AL->Pause =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        AL->Resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
}

TAudioDevice::~TAudioDevice() {
    if (!AL) {
        return;
    }
    alDeleteSources(VoiceCount, AL->Sources.data());
    if (!AL->Buffers.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(AL->Buffers.size()), AL->Buffers.data());
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AL->Context);
    alcCloseDevice(AL->Device);
}

bool TAudioDevice::Opened() const {
    return AL != nullptr;
}

std::uint32_t TAudioDevice::AddSound(const TDecodedSound& sound) {
    constexpr std::size_t MaxBytes = std::numeric_limits<ALsizei>::max();
    std::size_t bytes = sound.Samples.size() * sizeof(std::int16_t);
    if (!AL || sound.Samples.empty() || bytes > MaxBytes) {
        return 0;
    }
    // The error flag is global and sticky: clear it so the check below is about this buffer.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    ALenum format = sound.Channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, sound.Samples.data(), static_cast<ALsizei>(bytes),
                 sound.SampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    AL->Buffers.push_back(buffer);
    return static_cast<std::uint32_t>(AL->Buffers.size());
}

std::uint32_t TAudioDevice::CreateStream(std::uint32_t sound) {
    if (!AL || sound == 0 || sound > AL->Buffers.size()) {
        return 0;
    }
    auto free = std::find(AL->Busy.begin(), AL->Busy.end(), false);
    if (free == AL->Busy.end()) {
        return 0;
    }
    auto voice = static_cast<std::size_t>(free - AL->Busy.begin());
    alSourcei(AL->Sources[voice], AL_BUFFER, static_cast<ALint>(AL->Buffers[sound - 1]));
    AL->Busy[voice] = true;
    return static_cast<std::uint32_t>(voice + 1);
}

void TAudioDevice::SetVolume(std::uint32_t stream, float gain) {
    if (AL && AL->Valid(stream)) {
        alSourcef(AL->Source(stream), AL_GAIN, gain);
    }
}

float TAudioDevice::Volume(std::uint32_t stream) const {
    ALfloat gain = 0.0f;
    if (AL && AL->Valid(stream)) {
        alGetSourcef(AL->Source(stream), AL_GAIN, &gain);
    }
    return gain;
}

void TAudioDevice::Play(std::uint32_t stream) {
    if (AL && AL->Valid(stream)) {
        alSourceRewind(AL->Source(stream));
        alSourcePlay(AL->Source(stream));
        Wake();
    }
}

std::int64_t TAudioDevice::Position(std::uint32_t stream) const {
    if (!AL || !AL->Valid(stream)) {
        return 0;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(AL->Source(stream), AL_SOURCE_STATE, &state);
    // A stopped source rewinds its offset to 0; the caller asks whether the sound is over.
    if (state == AL_STOPPED) {
        return Length(stream);
    }
    ALint offset = 0;
    alGetSourcei(AL->Source(stream), AL_BYTE_OFFSET, &offset);
    return offset;
}

std::int64_t TAudioDevice::Length(std::uint32_t stream) const {
    if (!AL || !AL->Valid(stream)) {
        return 0;
    }
    ALint buffer = 0;
    alGetSourcei(AL->Source(stream), AL_BUFFER, &buffer);
    ALint size = 0;
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    return size;
}

void TAudioDevice::FreeStream(std::uint32_t stream) {
    if (!AL || !AL->Valid(stream)) {
        return;
    }
    alSourceStop(AL->Source(stream));
    alSourcei(AL->Source(stream), AL_BUFFER, 0);
    AL->Busy[stream - 1] = false;
}

void TAudioDevice::AddOwnSource(std::uint32_t source) {
    if (AL) {
        std::lock_guard guard(AL->RestLock);
        AL->OwnSources.push_back(source);
        alSourcef(source, AL_GAIN, AL->MusicGain);
    }
}

void TAudioDevice::RemoveOwnSource(std::uint32_t source) {
    if (AL) {
        std::lock_guard guard(AL->RestLock);
        std::erase(AL->OwnSources, source);
    }
}

void TAudioDevice::SetMusicVolume(float gain) {
    if (!AL) {
        return;
    }
    std::lock_guard guard(AL->RestLock);
    AL->MusicGain = gain;
    for (ALuint source : AL->OwnSources) {
        alSourcef(source, AL_GAIN, gain);
    }
}

std::optional<float> TAudioDevice::MusicVolume() const {
    if (!AL) {
        return std::nullopt;
    }
    std::lock_guard guard(AL->RestLock);
    if (AL->OwnSources.empty()) {
        return std::nullopt;
    }
    ALfloat gain = 0.0f;
    alGetSourcef(AL->OwnSources.front(), AL_GAIN, &gain);
    return gain;
}

void TAudioDevice::Wake() {
    if (!AL) {
        return;
    }
    std::lock_guard guard(AL->RestLock);
    if (AL->Resting) {
        AL->Resume(AL->Device);
        AL->Resting = false;
    }
}

void TAudioDevice::RestWhenSilent() {
    if (!AL || AL->Pause == nullptr || AL->Resume == nullptr) {
        return;
    }
    std::lock_guard guard(AL->RestLock);
    if (AL->Resting) {
        return;
    }
    auto playing = [](ALuint source) {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    };
    if (std::any_of(AL->Sources.begin(), AL->Sources.end(), playing) ||
        std::any_of(AL->OwnSources.begin(), AL->OwnSources.end(), playing)) {
        return;
    }
    AL->Pause(AL->Device);
    AL->Resting = true;
}

bool TAudioDevice::Resting() const {
    if (!AL) {
        return false;
    }
    std::lock_guard guard(AL->RestLock);
    return AL->Resting;
}
