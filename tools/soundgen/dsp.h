#pragma once
// The few signal blocks the synthesised sounds are made of: filters for shaping noise,
// envelopes, peak normalisation.
#include <algorithm>
#include <cmath>
#include <vector>

namespace sortie::soundgen {

inline constexpr int kSampleRate = 44100;  // samples per second
inline constexpr float kPi = 3.14159265358979f;

// A two-pole resonant band-pass (state-variable filter), enough for shaping noise.
struct BandPass {
    float low = 0, band = 0, f = 0, q = 0;
    BandPass(float hz, float damping) : q(damping) { Tune(hz); }
    // Moves the centre frequency, keeping the filter's state (for sweeps).
    void Tune(float hz) { f = 2.0f * std::sin(kPi * hz / kSampleRate); }
    float operator()(float in) {
        low += f * band;
        float high = in - low - q * band;
        band += f * high;
        return band;
    }
};

struct OnePoleLowPass {
    float y = 0, a = 0;
    explicit OnePoleLowPass(float hz) : a(1.0f - std::exp(-2.0f * kPi * hz / kSampleRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Linear rise over `attack` seconds, then exponential decay with time constant `decay`.
inline float Envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Scales the samples so that the loudest is `peak` (0..1).
inline void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// Ends a one-shot without a click (a linear fade over its last `fadeSeconds`) and brings it
// to `peak`.
inline std::vector<float> FinishOneShot(std::vector<float> s, float peak, float fadeSeconds = 0.01f) {
    const size_t fade = std::min(s.size(), static_cast<size_t>(std::lround(fadeSeconds * kSampleRate)));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
    Normalise(s, peak);
    return s;
}

}  // namespace sortie::soundgen
