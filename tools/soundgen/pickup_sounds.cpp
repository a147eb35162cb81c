#include "tools/soundgen/pickup_sounds.h"

#include <random>

#include "tools/soundgen/dsp.h"
#include "tools/soundgen/weapon_sounds.h"

namespace sortie::soundgen {
namespace {

// A small struck metal disc: a bright tick of noise and a few inharmonic partials (the
// ratios of a thin plate) ringing down, higher ones faster.
void AddStrike(std::vector<float>& s, float at, float hz, float gain, uint32_t seed) {
    static constexpr float kPartials[] = {1.0f, 2.32f, 4.25f, 6.63f};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    BandPass tick(hz * 3, 0.6f);
    const size_t start = static_cast<size_t>(at * kSampleRate);
    for (size_t i = start; i < s.size(); ++i) {
        const float t = float(i - start) / kSampleRate;
        float ring = 0;
        for (size_t p = 0; p < std::size(kPartials); ++p)
            ring += std::sin(2 * kPi * hz * kPartials[p] * t) * Envelope(t, 0.001f, 0.16f / float(p + 1)) /
                    float(p + 1);
        s[i] += gain * (ring + tick(noise(rng)) * 0.6f * Envelope(t, 0.0003f, 0.004f));
    }
}

// Two quick strikes rising a fourth: the coin is taken.
std::vector<float> CoinChime() {
    std::vector<float> s(static_cast<size_t>(0.55f * kSampleRate));
    AddStrike(s, 0.0f, 1975.5f, 0.7f, 301);   // B6
    AddStrike(s, 0.075f, 2637.0f, 1.0f, 302);  // E7
    const size_t fade = kSampleRate / 50;
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / fade;
    Normalise(s, kWeaponPeak);
    return s;
}

}  // namespace

std::vector<PickUpSound> PickUpSounds() {
    return {{"coin", CoinChime()}};
}

}  // namespace sortie::soundgen
