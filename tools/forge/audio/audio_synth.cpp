// audio_synth.cpp: the building blocks of the synthesised effects.
#include "tools/forge/audio/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Builds sound effects by mixing layers into one growing mono buffer of floats. Each Add function
// for a layer works out how long its envelope lasts, enlarges the buffer to fit and adds its
// samples to what is there, so layers may overlap freely. Noise layers draw from the caller's
// generator, so changing their order or length changes every later noise layer. Drive, AddRoom and
// Finish rework the whole buffer and belong after the layers, with Finish last because it trims
// the tail and sets the level.
constexpr float Pi = std::numbers::pi_v<float>;

// Truncates to a whole sample, so 0.5 s gives 22050. Seconds must not be negative, as the result
// is unsigned.
std::size_t Index(float seconds) {
    return static_cast<std::size_t>(seconds * EffectRate);
}

// The layer is cut where its envelope has fallen below -80 dB.
float Span(const TEnvelope& shape) {
    // exp(-9.2) is about 0.0001, which is -80 dB. An attack of 0.004 and a decay of 0.28 give
    // 0.004 + 2.576 = 2.58 s.
    return shape.Attack + shape.Decay * 9.2f;
}

// Only ever grows the buffer, so a short layer cannot cut off a longer one. The extra sample
// leaves room for float rounding when start and span are converted separately by the callers.
void Reserve(TSamples& out, float start, float span) {
    out.resize(std::max(out.size(), Index(start + span) + 1), 0.0f);
}

// Feedback comb with a damped loop, the core of the room.
class TComb {
public:
    explicit TComb(std::size_t length) : Line(length, 0.0f) {}
    // The oldest sample is read before its slot is overwritten, which makes the delay exactly the
    // line's length. Feedback has to stay below 1 or the loop would never die away; damp moves the
    // loop's low-pass, so higher tones fade sooner.
    float Run(float input, float feedback, float damp) {
        float output = Line[Pos];
        Store = output * (1 - damp) + Store * damp;
        Line[Pos] = input + Store * feedback;
        Pos = (Pos + 1) % Line.size();
        return output;
    }

private:
    std::vector<float> Line;
    std::size_t Pos = 0;
    float Store = 0;
};

// Smears an echo into several: an input of 1 gives -1 at once, 1 after one trip through the line,
// then 0.5, 0.25 and so on. The length must not be zero, because the position wraps by modulo.
class TAllPass {
public:
    explicit TAllPass(std::size_t length) : Line(length, 0.0f) {}
    float Run(float input) {
        float delayed = Line[Pos];
        Line[Pos] = input + delayed * 0.5f;
        Pos = (Pos + 1) % Line.size();
        return delayed - input;
    }

private:
    std::vector<float> Line;
    std::size_t Pos = 0;
};

} // namespace

float TNoise::Next() {
    return Uniform() * 2.0f - 1.0f;
}

float TNoise::Uniform() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215/16777216,
    // so rounding can never produce 1.
    return static_cast<float>(State >> 8) / 16777216.0f;
}

void TFilter::Set(float cutoff, float resonance) {
    // The tangent shoots up near half the sample rate, so the cutoff is held between 10 Hz and
    // 19845 Hz. Resonance is a divisor below and must not be zero.
    float g = std::tan(Pi * std::clamp(cutoff, 10.0f, EffectRate * 0.45f) / EffectRate);
    K = 1.0f / resonance;
    A1 = 1.0f / (1.0f + g * (g + K));
    A2 = g * A1;
    A3 = g * A2;
}

// Set changes only the coefficients and leaves Ic1 and Ic2 alone, so a sweep carries on smoothly
// from sample to sample. The three outputs hold until the next call.
void TFilter::Run(float input) {
    float v3 = input - Ic2;
    float v1 = A1 * Ic1 + A2 * v3;
    float v2 = Ic2 + A2 * Ic1 + A3 * v3;
    // The states move on only now, since v1 and v2 both need the old values.
    Ic1 = 2 * v1 - Ic1;
    Ic2 = 2 * v2 - Ic2;
    Low = v2;
    Band = v1;
    High = input - K * v1 - v2;
}

// Both branches meet at 1 when t reaches Attack. A zero Attack skips the division, but Decay must
// be above zero.
float TEnvelope::At(float t) const {
    if (t < 0) {
        return 0;
    }
    if (t < Attack) {
        return t / Attack;
    }
    return std::exp(-(t - Attack) / Decay);
}

void AddBoom(TSamples& out, const TBoom& boom) {
    float span = Span(boom.Shape);
    Reserve(out, boom.Start, span);
    float phase = 0;
    std::size_t first = Index(boom.Start);
    for (std::size_t i = 0; i < Index(span); ++i) {
        float t = static_cast<float>(i) / EffectRate;
        float frequency = boom.To + (boom.From - boom.To) * std::exp(-t / boom.Sweep);
        // The phase is summed step by step because the pitch moves; sin(2 * Pi * frequency * t)
        // would bend the pitch wrongly. Falling from 115 to 30 with Sweep 0.09, the pitch is about
        // 61 Hz after 0.09 s.
        phase += 2 * Pi * frequency / EffectRate;
        // A touch of second harmonic keeps the boom audible on small speakers.
        float wave = std::sin(phase) + 0.25f * std::sin(2 * phase);
        out[first + i] += boom.Level * boom.Shape.At(t) * wave;
    }
}

void AddBurst(TSamples& out, TNoise& noise, const TBurst& burst) {
    float span = Span(burst.Shape);
    Reserve(out, burst.Start, span);
    TFilter filter;
    std::size_t first = Index(burst.Start);
    for (std::size_t i = 0; i < Index(span); ++i) {
        float t = static_cast<float>(i) / EffectRate;
        filter.Set(burst.To + (burst.From - burst.To) * std::exp(-t / burst.Sweep),
                   burst.Resonance);
        filter.Run(noise.Next());
        out[first + i] += burst.Level * burst.Shape.At(t) * filter.Low;
    }
}

void AddCrack(TSamples& out, TNoise& noise, float start, float level, float decay, float cutoff) {
    TEnvelope shape{0.0005f, decay};
    float span = Span(shape);
    Reserve(out, start, span);
    TFilter filter;
    filter.Set(cutoff, 0.7f);
    std::size_t first = Index(start);
    for (std::size_t i = 0; i < Index(span); ++i) {
        filter.Run(noise.Next());
        out[first + i] += level * shape.At(static_cast<float>(i) / EffectRate) * filter.High;
    }
}

void AddRing(TSamples& out, const TRing& ring) {
    TEnvelope shape{0.001f, ring.Decay};
    float span = Span(shape);
    Reserve(out, ring.Start, span);
    std::size_t first = Index(ring.Start);
    for (std::size_t i = 0; i < Index(span); ++i) {
        float t = static_cast<float>(i) / EffectRate;
        out[first + i] += ring.Level * shape.At(t) * std::sin(2 * Pi * ring.Frequency * t);
    }
}

void AddDebris(TSamples& out, TNoise& noise, float start, float span, int count, float level) {
    for (int i = 0; i < count; ++i) {
        // Squaring the spread crowds the grains towards the start, as the heavy pieces land first.
        float when = start + span * noise.Uniform() * noise.Uniform();
        float fade = 1.0f - (when - start) / span;
        // A braced list is evaluated from left to right, so the four draws are taken in a fixed
        // order. Reordering them would change the sound for the same seed.
        TBurst grain{when,
                     level * fade * (0.3f + 0.7f * noise.Uniform()),
                     {0.0005f, 0.002f + 0.006f * noise.Uniform()},
                     1500 + 4000 * noise.Uniform(),
                     900 + 1500 * noise.Uniform(),
                     0.01f,
                     2.5f};
        AddBurst(out, noise, grain);
    }
}

// Dividing by the peak first makes amount alone decide the saturation, however loud the layers add
// up. The loudest sample ends at tanh(amount), about 0.92 for 1.6. Silence returns early to avoid
// dividing by zero.
void Drive(TSamples& samples, float amount) {
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    if (peak <= 0) {
        return;
    }
    for (float& sample : samples) {
        sample = std::tanh(amount * sample / peak);
    }
}

void AddRoom(TSamples& samples, float wet) {
    std::array<TComb, 4> combs{TComb(1116), TComb(1188), TComb(1277), TComb(1356)};
    std::array<TAllPass, 2> passes{TAllPass(556), TAllPass(441)};
    // The extra 0.6 s of silence gives the echoes somewhere to ring out after the dry sound ends.
    samples.resize(samples.size() + Index(0.6f), 0.0f);
    for (float& sample : samples) {
        float room = 0;
        for (TComb& comb : combs) {
            // A quarter of the input goes to each of the four combs, so their sum stays near the
            // level of one. Their unequal lengths keep the echoes from landing together.
            room += comb.Run(sample * 0.25f, 0.72f, 0.35f);
        }
        for (TAllPass& pass : passes) {
            room = pass.Run(room);
        }
        sample += wet * room;
    }
}

void Finish(TSamples& samples, float peak) {
    float top = 0;
    for (float sample : samples) {
        top = std::max(top, std::abs(sample));
    }
    if (top <= 0) {
        return;
    }
    std::size_t end = samples.size();
    // Trims whatever lies below a thousandth of the peak, -60 dB. The loudest sample itself stops
    // the loop, so something always remains.
    while (end > 0 && std::abs(samples[end - 1]) < top * 0.001f) {
        --end;
    }
    samples.resize(end);
    std::size_t fade = std::min(samples.size(), Index(0.02f));
    for (std::size_t i = 0; i < fade; ++i) {
        // Counts back from the end, so the very last sample becomes 0 and the sound stops without
        // a click.
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    for (float& sample : samples) {
        sample *= peak / top;
    }
}
