// midisynth.cpp: FluidSynth behind the built-in synthesizer device, with the queue that places each
// message on its own frame.
#include "platform/midisynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace {

constexpr std::array<const char*, 2> SoundFonts{"/usr/share/sounds/sf2/default-GM.sf2",
                                                "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

constexpr int DynamicSampleLoading = 1;
// Decides the sound: part of the name of every recording made with it.
constexpr int Interpolation = FLUID_INTERP_LINEAR;

// Frames of float output converted at a time.
constexpr std::int32_t MixFrames = 1024;

// The start of the control period nearest the frame: FluidSynth applies a message at the start of
// the period after it arrives, so one sent there is neither early nor late by more than half.
std::int64_t EffectFrame(std::int64_t frame) {
    constexpr std::int64_t half = TMidiSynth::ControlFrames / 2;
    return std::max<std::int64_t>(0, frame + half) / TMidiSynth::ControlFrames *
           TMidiSynth::ControlFrames;
}

std::int16_t ToSample(float value) {
    float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<std::int16_t>(std::lrint(scaled));
}

} // namespace

std::string GeneralMidiSoundFont() {
    for (const char* path : SoundFonts) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

struct TMidiSynth::TFluid {
    fluid_settings_t* Settings = nullptr;
    fluid_synth_t* Synth = nullptr;

    ~TFluid() {
        if (Synth != nullptr) {
            delete_fluid_synth(Synth);
        }
        if (Settings != nullptr) {
            delete_fluid_settings(Settings);
        }
    }
};

TMidiSynth::TMidiSynth(const std::string& soundFont)
    : Fluid(std::make_unique<TFluid>()), Mix(2 * MixFrames) {
    // A damaged soundfont is reported by Opened(), not worth lines on stderr.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    Queue.reserve(QueueCapacity);
    Fluid->Settings = new_fluid_settings();
    if (Fluid->Settings == nullptr) {
        return;
    }
    fluid_settings_setnum(Fluid->Settings, "synth.sample-rate", SampleRate);
    // The soundfont is large: only the instruments a song picks are read from it, when picked.
    fluid_settings_setint(Fluid->Settings, "synth.dynamic-sample-loading", DynamicSampleLoading);
    Fluid->Synth = new_fluid_synth(Fluid->Settings);
    if (Fluid->Synth == nullptr || soundFont.empty()) {
        return;
    }
    FOpened = fluid_synth_sfload(Fluid->Synth, soundFont.c_str(), 1) != FLUID_FAILED;
    // Linear rather than fourth-order interpolation of the samples: a fifth less rendering time
    // for the game's songs, whose renders differ by 42 to 50 dB below the music.
    fluid_synth_set_interp_method(Fluid->Synth, -1, Interpolation);
}

std::string TMidiSynth::SettingsText() {
    return "fluidsynth " + std::string(fluid_version_str()) +
           " interp=" + std::to_string(Interpolation) +
           " control=" + std::to_string(ControlFrames) + " float-to-16 rounded";
}

TMidiSynth::~TMidiSynth() = default;

void TMidiSynth::Send(const TMidiMessage& message, std::int64_t frame) {
    if (!FOpened) {
        return;
    }
    {
        std::lock_guard guard(Lock);
        if (Queue.size() - First >= QueueCapacity) {
            return;
        }
        if (Queue.size() == QueueCapacity) {
            Queue.erase(Queue.begin(), Queue.begin() + static_cast<std::ptrdiff_t>(First));
            First = 0;
        }
        // After every message of the same frame, so they keep the order they were sent in.
        auto at =
            std::upper_bound(Queue.begin() + static_cast<std::ptrdiff_t>(First), Queue.end(), frame,
                             [](std::int64_t f, const TTimed& timed) { return f < timed.Frame; });
        Queue.insert(at, {frame, message});
    }
    Queued.notify_one();
}

void TMidiSynth::DropAfter(std::int64_t frame) {
    std::lock_guard guard(Lock);
    auto from =
        std::upper_bound(Queue.begin() + static_cast<std::ptrdiff_t>(First), Queue.end(), frame,
                         [](std::int64_t f, const TTimed& timed) { return f < timed.Frame; });
    Queue.erase(from, Queue.end());
}

bool TMidiSynth::TakeDue(std::int64_t before, TTimed& due) {
    std::lock_guard guard(Lock);
    if (First == Queue.size() || EffectFrame(Queue[First].Frame) >= before) {
        return false;
    }
    due = Queue[First++];
    if (First == Queue.size()) {
        Queue.clear();
        First = 0;
    }
    return true;
}

void TMidiSynth::Render(std::int16_t* out, std::int32_t frames) {
    std::int64_t end = Frame() + frames;
    TTimed due{};
    while (TakeDue(end, due)) {
        std::int64_t position = Frame();
        auto before =
            static_cast<std::int32_t>(std::max(position, EffectFrame(due.Frame)) - position);
        RenderPart(out, before);
        out += 2 * before;
        Apply(due.Message);
    }
    RenderPart(out, static_cast<std::int32_t>(end - Frame()));
}

std::vector<std::int16_t> TMidiSynth::Render(std::int32_t frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(frames, 0)) * 2, 0);
    Render(samples.data(), std::max(frames, 0));
    return samples;
}

void TMidiSynth::RenderPart(std::int16_t* out, std::int32_t frames) {
    for (std::int32_t done = 0; done < frames;) {
        std::int32_t n = std::min(frames - done, MixFrames);
        std::int16_t* to = out + 2 * done;
        if (FOpened) {
            fluid_synth_write_float(Fluid->Synth, n, Mix.data(), 0, 2, Mix.data(), 1, 2);
            std::transform(Mix.begin(), Mix.begin() + 2 * n, to, ToSample);
        } else {
            std::fill(to, to + 2 * n, std::int16_t{0});
        }
        done += n;
    }
    std::lock_guard guard(Lock);
    Rendered += frames;
}

std::int64_t TMidiSynth::Frame() const {
    std::lock_guard guard(Lock);
    return Rendered;
}

void TMidiSynth::SkipTo(std::int64_t frame) {
    std::lock_guard guard(Lock);
    // Whole control periods, so that the synthesizer's periods stay where EffectFrame expects them.
    std::int64_t periods = (frame - Rendered + ControlFrames - 1) / ControlFrames;
    Rendered += std::max<std::int64_t>(periods, 0) * ControlFrames;
}

bool TMidiSynth::Busy() const {
    std::lock_guard guard(Lock);
    return First < Queue.size() ||
           (FOpened && fluid_synth_get_active_voice_count(Fluid->Synth) > 0);
}

bool TMidiSynth::WaitForMessages(std::stop_token stop) {
    std::unique_lock guard(Lock);
    bool woken = Queued.wait(guard, stop, [this] { return First < Queue.size() || Nudged; });
    Nudged = false;
    return woken && !stop.stop_requested();
}

void TMidiSynth::Nudge() {
    {
        std::lock_guard guard(Lock);
        Nudged = true;
    }
    Queued.notify_one();
}

void TMidiSynth::Silence() {
    std::lock_guard guard(Lock);
    Queue.clear();
    First = 0;
    if (FOpened) {
        fluid_synth_all_sounds_off(Fluid->Synth, -1);
    }
}

void TMidiSynth::Apply(const TMidiMessage& message) {
    fluid_synth_t* synth = Fluid->Synth;
    int channel = message.Status & 0x0F;
    int data1 = message.Data1;
    int data2 = message.Data2;
    switch (message.Status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, data1);
        break;
    case 0x90:
        fluid_synth_noteon(synth, channel, data1, data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
        break;
    default:
        break;
    }
}
