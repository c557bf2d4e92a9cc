// audio_synth.h: the building blocks of the synthesised effects: noise, a sweepable filter,
// booms, bursts, metal rings, debris, drive, a small room and the final level.
#pragma once

#include <cstdint>
#include <vector>

constexpr int EffectRate = 44100;

using TSamples = std::vector<float>;

// xorshift32: the forge's own generator, so an effect is the same on every build and never
// touches the game's Random.
class TNoise {
public:
    explicit TNoise(std::uint32_t seed) : State(seed != 0 ? seed : 1) {}
    // White noise in [-1, 1).
    float Next();
    // Uniform in [0, 1).
    float Uniform();

private:
    std::uint32_t State;
};

// Trapezoidal state-variable filter: stays stable while its cutoff moves every sample, which the
// booms and blasts need.
class TFilter {
public:
    void Set(float cutoff, float resonance);
    void Run(float input);
    float Low = 0;
    float Band = 0;
    float High = 0;

private:
    float A1 = 0, A2 = 0, A3 = 0, K = 1;
    float Ic1 = 0, Ic2 = 0;
};

// Attack in seconds (linear), then an exponential decay with time constant Decay.
struct TEnvelope {
    float Attack;
    float Decay;
    float At(float t) const;
};

// A sine whose pitch falls from From to To with time constant Sweep: the chest of a blast.
struct TBoom {
    float Start, Level;
    TEnvelope Shape;
    float From, To, Sweep;
};

// Noise through a low-pass whose cutoff falls from From to To: the body and roar of a blast.
struct TBurst {
    float Start, Level;
    TEnvelope Shape;
    float From, To, Sweep, Resonance;
};

// A decaying sine partial: one mode of struck armour.
struct TRing {
    float Start, Level, Frequency, Decay;
};

void AddBoom(TSamples& out, const TBoom& boom);
void AddBurst(TSamples& out, TNoise& noise, const TBurst& burst);
// Noise through a high-pass: the sharp crack at the very front of a shot.
void AddCrack(TSamples& out, TNoise& noise, float start, float level, float decay, float cutoff);
void AddRing(TSamples& out, const TRing& ring);
// count short band-passed grains scattered over span seconds from start, thinning out: dirt and
// splinters falling back.
void AddDebris(TSamples& out, TNoise& noise, float start, float span, int count, float level);

// Soft saturation: louder body without hard clipping.
void Drive(TSamples& samples, float amount);
// A few metres of room behind the sound, mixed in at wet.
void AddRoom(TSamples& samples, float wet);
// Scales to the given peak, trims the silent tail and fades the last milliseconds.
void Finish(TSamples& samples, float peak);
