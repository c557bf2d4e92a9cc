// effects.cpp: the battle's effects, synthesised: four shots from a light gun to a heavy one, a
// shell bursting in the ground and a shell bursting on armour.
#include "graphics/soundfiles.h"
#include "tools/forge/audio/audio_pack.h"
#include "tools/forge/audio/audio_synth.h"
#include "tools/forge/audio/audio_wave.h"
#include "tools/forge/forge.h"

#include <array>

namespace {

// Weapon 0 is a light quick gun, weapon 3 the heaviest: each step lower, longer and louder.
TSamples Shot(int weapon) {
    auto w = static_cast<float>(weapon);
    TNoise noise(0x5107u + static_cast<std::uint32_t>(weapon) * 7919u);
    TSamples out;
    AddCrack(out, noise, 0, 0.9f - 0.1f * w, 0.004f + 0.002f * w, 1800 - 250 * w);
    AddBurst(out, noise,
             {0.001f,
              1.0f,
              {0.0015f, 0.05f + 0.045f * w},
              7000 - 1400 * w,
              260 - 40 * w,
              0.035f + 0.03f * w,
              0.8f});
    AddBoom(out,
            {0, 0.95f, {0.002f, 0.06f + 0.05f * w}, 170 - 28 * w, 52 - 7 * w, 0.025f + 0.02f * w});
    if (weapon > 0) {
        AddBurst(out, noise,
                 {0.02f, 0.18f + 0.1f * w, {0.04f, 0.15f + 0.12f * w}, 600, 140, 0.3f, 0.7f});
    }
    if (weapon == 3) {
        // A second, lower thump: the recoil of the heavy barrel.
        AddBoom(out, {0.045f, 0.5f, {0.01f, 0.25f}, 70, 34, 0.1f});
    }
    Drive(out, 1.6f + 0.4f * w);
    AddRoom(out, 0.1f + 0.04f * w);
    Finish(out, 0.72f + 0.07f * w);
    return out;
}

TSamples Explosion(TNoise& noise, float size) {
    TSamples out;
    AddCrack(out, noise, 0, 0.7f, 0.005f, 1200);
    AddBoom(out, {0, 1.0f, {0.004f, 0.28f * size}, 115, 30, 0.09f * size});
    AddBurst(out, noise, {0.002f, 1.1f, {0.004f, 0.3f * size}, 4500, 220, 0.12f * size, 0.9f});
    AddBurst(out, noise, {0.05f, 0.35f, {0.08f, 0.45f * size}, 900, 120, 0.5f, 0.7f});
    return out;
}

// Earth thrown up and raining back down.
TSamples GroundImpact() {
    TNoise noise(0x6E0D);
    TSamples out = Explosion(noise, 1.0f);
    AddDebris(out, noise, 0.08f, 1.1f, 70, 0.22f);
    Drive(out, 2.2f);
    AddRoom(out, 0.2f);
    Finish(out, 0.9f);
    return out;
}

// A bigger blast with the clang of struck armour and a few late pops.
TSamples TankHit() {
    TNoise noise(0x7A4C);
    TSamples out = Explosion(noise, 1.3f);
    constexpr std::array<float, 6> modes{233, 541, 887, 1297, 1811, 2467};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        auto n = static_cast<float>(i);
        AddRing(out, {0.0f, 0.22f / (1 + 0.35f * n), modes[i], 0.45f / (1 + 0.6f * n)});
    }
    for (float when : {0.32f, 0.51f, 0.83f}) {
        AddBurst(out, noise, {when, 0.35f, {0.002f, 0.05f}, 3000, 300, 0.03f, 0.8f});
    }
    AddDebris(out, noise, 0.06f, 0.9f, 40, 0.16f);
    Drive(out, 2.5f);
    AddRoom(out, 0.22f);
    Finish(out, 0.92f);
    return out;
}

void WriteEffect(const std::string& fileName, const TSamples& samples) {
    WritePackedSound(fileName, EncodeWave(samples));
}

} // namespace

void ForgeEffects(const std::string& dir) {
    for (int weapon = 0; weapon < 4; ++weapon) {
        WriteEffect(dir + SoundFileName(LaunchSound(weapon)), Shot(weapon));
    }
    WriteEffect(dir + SoundFileName(sndGroundImpact), GroundImpact());
    WriteEffect(dir + SoundFileName(sndTankHit), TankHit());
}
