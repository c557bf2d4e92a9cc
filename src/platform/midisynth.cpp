// midisynth.cpp: FluidSynth behind the built-in synthesizer device.
#include "platform/midisynth.h"

#include <fluidsynth.h>

#include <array>
#include <filesystem>

namespace {

constexpr std::array<const char*, 2> SoundFonts{"/usr/share/sounds/sf2/default-GM.sf2",
                                                "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

// Desktop sound servers first; JACK is left out, since trying it can start a JACK server.
constexpr std::array<const char*, 3> AudioDrivers{"pipewire", "pulseaudio", "alsa"};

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
    fluid_audio_driver_t* Driver = nullptr;

    ~TFluid() {
        if (Driver != nullptr) {
            delete_fluid_audio_driver(Driver);
        }
        if (Synth != nullptr) {
            delete_fluid_synth(Synth);
        }
        if (Settings != nullptr) {
            delete_fluid_settings(Settings);
        }
    }

    bool StartDriver() {
        for (const char* driver : AudioDrivers) {
            if (fluid_settings_setstr(Settings, "audio.driver", driver) == FLUID_OK) {
                Driver = new_fluid_audio_driver(Settings, Synth);
                if (Driver != nullptr) {
                    return true;
                }
            }
        }
        return false;
    }
};

TMidiSynth::TMidiSynth(const std::string& soundFont, bool live)
    : Fluid(std::make_unique<TFluid>()) {
    // A missing sound server is an ordinary case here, not worth a line on stderr each time.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    Fluid->Settings = new_fluid_settings();
    if (Fluid->Settings == nullptr) {
        return;
    }
    fluid_settings_setnum(Fluid->Settings, "synth.sample-rate", SampleRate);
    // The soundfont is large: only the instruments a song picks are read from it, when picked.
    fluid_settings_setint(Fluid->Settings, "synth.dynamic-sample-loading", 1);
    Fluid->Synth = new_fluid_synth(Fluid->Settings);
    // Without a way to be heard there is no point in reading the soundfont.
    if (Fluid->Synth == nullptr || soundFont.empty() || (live && !Fluid->StartDriver())) {
        return;
    }
    FOpened = fluid_synth_sfload(Fluid->Synth, soundFont.c_str(), 1) != FLUID_FAILED;
}

TMidiSynth::~TMidiSynth() = default;

void TMidiSynth::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (!FOpened) {
        return;
    }
    fluid_synth_t* synth = Fluid->Synth;
    int channel = status & 0x0F;
    switch (status & 0xF0) {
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

std::vector<std::int16_t> TMidiSynth::Render(std::int32_t frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2, 0);
    if (FOpened && Fluid->Driver == nullptr && frames > 0) {
        fluid_synth_write_s16(Fluid->Synth, frames, samples.data(), 0, 2, samples.data(), 1, 2);
    }
    return samples;
}
