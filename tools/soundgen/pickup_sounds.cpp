#include "tools/soundgen/pickup_sounds.h"

#include <algorithm>
#include <random>
#include <utility>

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
    return FinishOneShot(std::move(s), kWeaponPeak, 0.02f);
}

// A soft tone with harmonic overtones (a mellow reed, unlike the coin's metal) swelling in
// over `attack` seconds and dying away with time constant `decay`.
void AddTone(std::vector<float>& s, float at, float hz, float gain, float attack, float decay) {
    const size_t start = static_cast<size_t>(at * kSampleRate);
    for (size_t i = start; i < s.size(); ++i) {
        const float t = float(i - start) / kSampleRate;
        const float phase = 2 * kPi * hz * t;
        const float tone = std::sin(phase) + 0.35f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase);
        s[i] += gain * tone * Envelope(t, attack, decay);
    }
}

// A short burst of band-passed noise: a latch, a lid, a round knocking on another.
void AddKnock(std::vector<float>& s, float at, float hz, float gain, float decay, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    BandPass band(hz, 0.5f);
    const size_t start = static_cast<size_t>(at * kSampleRate);
    const size_t end = std::min(s.size(), start + static_cast<size_t>(8 * decay * kSampleRate));
    for (size_t i = start; i < end; ++i)
        s[i] += gain * band(noise(rng)) * Envelope(float(i - start) / kSampleRate, 0.0005f, decay);
}

// The case's latch snaps open, then a warm rising fifth: health restored.
std::vector<float> HealthKitSound() {
    std::vector<float> s(static_cast<size_t>(0.7f * kSampleRate));
    AddKnock(s, 0.0f, 2400, 0.5f, 0.006f, 311);
    AddTone(s, 0.03f, 659.3f, 0.6f, 0.015f, 0.12f);  // E5
    AddTone(s, 0.13f, 987.8f, 0.8f, 0.015f, 0.18f);  // B5
    return FinishOneShot(std::move(s), kWeaponPeak, 0.02f);
}

// A box of rounds lifted: a low thud of the box and a rattle of small metal knocks.
std::vector<float> AmmoKitSound() {
    std::vector<float> s(static_cast<size_t>(0.45f * kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kSampleRate;
        s[i] += 0.9f * std::sin(2 * kPi * 140 * t) * Envelope(t, 0.002f, 0.035f);
    }
    AddKnock(s, 0.0f, 600, 0.8f, 0.02f, 321);
    static constexpr float kRattle[][2] = {{0.05f, 0.7f}, {0.085f, 0.5f}, {0.11f, 0.6f}, {0.15f, 0.35f},
                                           {0.19f, 0.25f}};
    uint32_t seed = 322;
    for (const auto& [at, gain] : kRattle) AddKnock(s, at, 3200, gain, 0.008f, seed++);
    return FinishOneShot(std::move(s), kWeaponPeak, 0.02f);
}

}  // namespace

std::vector<PickUpSound> PickUpSounds() {
    return {{"coin", CoinChime()}, {"health_kit", HealthKitSound()}, {"ammo_kit", AmmoKitSound()}};
}

}  // namespace sortie::soundgen
