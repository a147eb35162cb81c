#include "tools/soundgen/voice_phrases.h"

#include <cmath>

#include "tools/soundgen/dsp.h"

namespace sortie::soundgen {

namespace {

// Formant frequencies (Hz) of a few vowels of an adult male voice.
struct Vowel {
    float f1, f2, f3;
};
constexpr Vowel kA{730, 1090, 2440};   // "ah"
constexpr Vowel kE{530, 1840, 2480};   // "eh"
constexpr Vowel kU{300, 870, 2240};    // "oo"
constexpr Vowel kUh{640, 1190, 2390};  // "uh"
constexpr Vowel kI{390, 1990, 2550};   // "ih"

// One syllable: a vowel held for `seconds`, its pitch gliding from `pitchFrom` to `pitchTo`
// (Hz), at `loudness` (0..1), with a short breathy consonant onset of `onset` seconds.
struct Syllable {
    Vowel vowel;
    float seconds, pitchFrom, pitchTo, loudness, onset;
};

// A fixed noise source (a linear congruential generator), so the build is deterministic.
struct Noise {
    unsigned state = 12345;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }
};

std::vector<float> Speak(const std::vector<Syllable>& syllables, float gap) {
    std::vector<float> out;
    Noise noise;
    float phase = 0;
    BandPass f1(500, 0.12f), f2(1500, 0.1f), f3(2500, 0.08f);
    OnePoleLowPass smooth(3500);
    for (const Syllable& s : syllables) {
        const int n = int(s.seconds * kSampleRate);
        for (int i = 0; i < n; ++i) {
            const float t = float(i) / float(n);
            const float pitch = s.pitchFrom + (s.pitchTo - s.pitchFrom) * t;
            phase += pitch / kSampleRate;
            phase -= std::floor(phase);
            // A glottal pulse: a sawtooth softened by the low-pass, plus a little breath.
            const float voiced = (1.0f - 2.0f * phase);
            const float time = float(i) / kSampleRate;
            const float breath = noise() * (time < s.onset ? 0.9f : 0.08f);
            const float source = voiced * (time < s.onset ? 0.2f : 1.0f) + breath;
            f1.Tune(s.vowel.f1);
            f2.Tune(s.vowel.f2);
            f3.Tune(s.vowel.f3);
            const float v = f1(source) + 0.6f * f2(source) + 0.3f * f3(source);
            // Each syllable rises quickly and falls away at its end.
            const float env = std::min(1.0f, time / 0.025f) * std::min(1.0f, (1.0f - t) / 0.25f);
            out.push_back(smooth(v) * env * s.loudness);
        }
        out.insert(out.end(), size_t(gap * kSampleRate), 0.0f);
    }
    Normalise(out, kVoicePeak);
    return out;
}

}  // namespace

std::vector<VoicePhrase> VoicePhrases() {
    return {
        {"enemy_phrase1", Speak({{kUh, 0.32f, 105, 150, 1.0f, 0.06f}}, 0.05f)},
        {"enemy_phrase2", Speak({{kE, 0.16f, 140, 135, 0.9f, 0.04f},
                                 {kA, 0.2f, 135, 120, 1.0f, 0.03f},
                                 {kU, 0.3f, 120, 90, 0.8f, 0.05f}},
                                0.04f)},
        {"enemy_phrase3", Speak({{kE, 0.14f, 170, 180, 1.0f, 0.03f}, {kA, 0.34f, 185, 140, 1.0f, 0.02f}}, 0.03f)},
        {"enemy_phrase4", Speak({{kI, 0.15f, 130, 135, 0.9f, 0.05f}, {kI, 0.22f, 125, 110, 0.8f, 0.04f}}, 0.05f)},
        {"enemy_phrase5", Speak({{kA, 0.28f, 110, 95, 0.8f, 0.08f}, {kI, 0.3f, 95, 80, 0.6f, 0.05f}}, 0.06f)},
    };
}

}  // namespace sortie::soundgen
