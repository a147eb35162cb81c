/*
 * Turns a surface and a take number into the samples of one footstep. Footstep derives a seed from
 * the two and hands the generator to Synthesise, where one recipe per surface fills the buffer and
 * a shared ending fades and normalises it. One generator feeds both the take's variation and the
 * noise, so the order of draws is part of the result: an extra draw changes all samples after it.
 * No state survives between calls, so the same arguments give the same step again.
 */
#include "tools/soundgen/synth.h"

#include "tools/soundgen/dsp.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace sortie::soundgen {
namespace {

std::vector<float> Synthesise(Surface surface, std::mt19937& rng) {
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::uniform_real_distribution<float> vary(0.85f, 1.15f);
    // Drawn once, before the noise, and used as a common factor so that a take shifts as a whole.
    // For concrete, the grit's centre lies between 1530 and 2070 Hz and the toe lands between
    // about 0.06 and 0.08 s.
    const float v = vary(rng);
    float seconds = 0.35f;
    if (surface == Surface::Metal || surface == Surface::Water) seconds = 0.5f;
    std::vector<float> out(static_cast<size_t>(seconds * kSampleRate));

    switch (surface) {
        case Surface::Concrete: {
            // Heel then toe: two short gritty bursts over a dull thump.
            BandPass grit(1800 * v, 0.9f);
            OnePoleLowPass body(300);
            for (size_t i = 0; i < out.size(); ++i) {
                float t = float(i) / kSampleRate;
                float heel = Envelope(t, 0.002f, 0.025f);
                // The guard is needed because Envelope does not clamp negative times: at t = 0
                // with v = 1 it would return -0.07 / 0.002 = -35 instead of silence.
                float toe = t > 0.07f * v ? 0.6f * Envelope(t - 0.07f * v, 0.002f, 0.03f) : 0;
                // One noise value drives both filters, so the grit and the body are two bands of
                // the same burst.
                float n = noise(rng);
                out[i] = (grit(n) * 0.9f + body(n) * 2.5f) * (heel + toe) +
                         0.5f * std::sin(2 * kPi * 70 * t) * Envelope(t, 0.001f, 0.03f);
            }
            break;
        }
        case Surface::Metal: {
            // A clank: inharmonic partials ringing after a bright hit.
            const float partials[] = {420 * v, 1130 * v, 1870 * v, 2960 * v};
            BandPass hit(3500, 0.7f);
            for (size_t i = 0; i < out.size(); ++i) {
                float t = float(i) / kSampleRate;
                float ring = 0;
                // The phase offset p keeps the partials from all starting at zero together. Their
                // decay shortens with p: 0.12, 0.06, 0.04 and 0.03 s.
                for (int p = 0; p < 4; ++p)
                    ring += std::sin(2 * kPi * partials[p] * t + p) *
                            Envelope(t, 0.001f, 0.12f / (p + 1));
                out[i] = 0.5f * ring + hit(noise(rng)) * Envelope(t, 0.001f, 0.015f);
            }
            break;
        }
        case Surface::Wood: {
            // A hollow knock: a low resonance with a short woody band of noise.
            BandPass knock(260 * v, 0.25f);
            BandPass grain(900 * v, 0.8f);
            for (size_t i = 0; i < out.size(); ++i) {
                float t = float(i) / kSampleRate;
                float e = Envelope(t, 0.001f, 0.04f);
                float n = noise(rng);
                // The knock filters noise that is already shaped by e, so its lightly damped
                // resonance can ring on after the burst. The grain is shaped after its filter and
                // stops with the envelope.
                out[i] = knock(n * e) * 3.0f + grain(n) * e * 0.6f;
            }
            break;
        }
        case Surface::Grass: {
            // Crunch: many tiny crackles of bright noise over ~150 ms.
            BandPass hiss(4200 * v, 1.2f);
            std::uniform_real_distribution<float> chance(0, 1);
            for (size_t i = 0; i < out.size(); ++i) {
                float t = float(i) / kSampleRate;
                float e = Envelope(t, 0.02f, 0.07f);
                // About 2 samples in 100 get a spike of up to 3.0 over a steady hiss of at most
                // 0.6. The spike's noise is drawn only when the chance hits, so the number of
                // draws per sample varies.
                float crackle = chance(rng) < 0.02f ? noise(rng) * 3.0f : 0.0f;
                out[i] = hiss(noise(rng) * 0.6f + crackle) * e;
            }
            break;
        }
        case Surface::Water: {
            // A splash: a falling band of noise and a few rising bubble chirps.
            std::uniform_real_distribution<float> bubbleStart(0.03f, 0.25f);
            float starts[3] = {bubbleStart(rng), bubbleStart(rng), bubbleStart(rng)};
            for (size_t i = 0; i < out.size(); ++i) {
                float t = float(i) / kSampleRate;
                BandPass sweep(std::max(500.0f, 2500 * v * std::exp(-t * 6)), 0.9f);
                float splash = sweep(noise(rng)) * Envelope(t, 0.005f, 0.09f);
                float bubbles = 0;
                for (float s : starts) {
                    // A bubble adds nothing before its own start, which also keeps u from going
                    // negative in Envelope.
                    if (t < s) continue;
                    float u = t - s;
                    // The frequency heard is the slope of the phase, 600 + 8000 * u, twice the
                    // rise the formula seems to show: 0.03 s into a bubble it is 840 Hz.
                    bubbles +=
                        std::sin(2 * kPi * (600 + 4000 * u) * u) * Envelope(u, 0.002f, 0.03f);
                }
                out[i] = splash + 0.25f * bubbles;
            }
            break;
        }
        case Surface::Dirt: {
            OnePoleLowPass soft(900 * v);
            BandPass scuff(1400 * v, 1.0f);
            for (size_t i = 0; i < out.size(); ++i) {
                float t = float(i) / kSampleRate;
                float n = noise(rng);
                out[i] = (soft(n) * 2.0f + scuff(n) * 0.4f) * Envelope(t, 0.004f, 0.05f);
            }
            break;
        }
    }
    // Short fade-out so a take never ends on a click.
    const size_t fade = std::min<size_t>(out.size(), kSampleRate / 100);
    // Runs backwards from the end: i = 0 silences the last sample, and the gain climbs over 441
    // samples (10 ms).
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / fade;
    // Comes after the fade so that the peak is measured on the final shape.
    Normalise(out, 0.8f);
    return out;
}

}  // namespace

// Built on the first call and shared from then on, so the reference stays valid. The order here
// also sets the seeds WeaponSounds deals out per surface.
const std::vector<SurfaceInfo>& Surfaces() {
    static const std::vector<SurfaceInfo> all = {
        {Surface::Concrete, "concrete"}, {Surface::Metal, "metal"}, {Surface::Wood, "wood"},
        {Surface::Grass, "grass"},       {Surface::Water, "water"}, {Surface::Dirt, "dirt"},
    };
    return all;
}

std::vector<float> Footstep(Surface surface, int take) {
    // Each surface gets its own block of 1000 seeds: Metal, take 3 gives 1000 * (1 + 1) + 3 =
    // 2003. Takes from 0 to 999 therefore never share a seed with another surface.
    std::mt19937 rng(static_cast<uint32_t>(1000 * (static_cast<int>(surface) + 1) + take));
    return Synthesise(surface, rng);
}

}  // namespace sortie::soundgen
