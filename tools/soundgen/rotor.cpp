#include "tools/soundgen/rotor.h"

#include <cmath>
#include <random>

#include "tools/soundgen/synth.h"

namespace sortie::soundgen {

std::vector<float> RotorLoop() {
    const int n = static_cast<int>(kRotorLoopSeconds * kSampleRate);
    // Every frequency is a whole number of cycles per loop, so the loop is seamless.
    constexpr float kBladeBeat = 14;   // blade passes per second at pitch 1
    constexpr float kWhine = 1650;     // turbine tone
    constexpr float kRumble = 55;      // drive train
    std::mt19937 rng(20261225);
    std::normal_distribution<float> noise(0, 1);
    // Band-limited noise for the blade slap, filtered by two one-pole stages.
    std::vector<float> slap(n);
    float lp1 = 0, lp2 = 0;
    for (int pass = 0; pass < 2; ++pass)  // run twice so the filter state wraps seamlessly
        for (int i = 0; i < n; ++i) {
            lp1 += 0.08f * (noise(rng) - lp1);
            lp2 += 0.08f * (lp1 - lp2);
            if (pass == 1) slap[i] = lp1 - lp2;
        }
    std::vector<float> out(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float phase = std::fmod(t * kBladeBeat, 1.0f);
        const float beat = std::exp(-phase * 9.0f);  // a thump at each blade pass
        out[i] = 1.6f * beat * slap[i] + 0.35f * beat * std::sin(2 * kPi * kRumble * 2 * t) +
                 0.25f * std::sin(2 * kPi * kRumble * t) +
                 0.05f * std::sin(2 * kPi * kWhine * t) * (0.8f + 0.2f * std::sin(2 * kPi * t));
    }
    Normalise(out, 0.7f);
    return out;
}

}  // namespace sortie::soundgen
