/*
 * Builds the weapon sounds in memory by layering filtered noise and sines under envelopes.
 * One-shots pass through Finish, while loops go through CloseLoop instead, since a fade at the end
 * would be heard on each repeat. Composite sounds take one buffer, Mix others into it and then
 * Finish the sum, because mixing changes the peak. All noise comes from fixed seeds, so each call
 * of WeaponSounds yields the same list.
 */
#include "tools/soundgen/weapon_sounds.h"

#include <random>

#include "tools/soundgen/dsp.h"
#include "tools/soundgen/synth.h"

namespace sortie::soundgen {
namespace {

// Truncates to whole samples, 0.25 s giving 11025. Buffer lengths and mixing offsets both come
// from here, so they round alike.
size_t Samples(float seconds) {
    return static_cast<size_t>(seconds * kSampleRate);
}

float At(size_t i) {
    return float(i) / kSampleRate;
}

// Ends a one-shot without a click and brings it to the common peak.
std::vector<float> Finish(std::vector<float> s) {
    // Takes the default fade of 10 ms. Running it on a buffer that was already finished is normal
    // here: the tail is faded again and the level restored.
    return FinishOneShot(std::move(s), kWeaponPeak);
}

// Makes a loop seamless: the last `overlap` seconds are cross-faded into the start and cut.
std::vector<float> CloseLoop(std::vector<float> s, float overlap) {
    const size_t n = Samples(overlap);
    // The overlap must not exceed half the buffer: beyond that the loop below would read samples
    // it has already blended, and an overlap longer than the buffer would wrap this unsigned
    // difference. For the flame, 52920 samples less 8820 keep 44100.
    const size_t keep = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float w = float(i) / n;
        // At i = 0 the weight is 0, so the new first sample is s[keep], the one that originally
        // followed the last sample kept. The jump from end to start thus continues the old
        // waveform, and the start's own sound takes over by the end of the overlap.
        s[i] = s[i] * w + s[keep + i] * (1 - w);
    }
    s.resize(keep);
    // Normalises after the blend and the cut, as both can alter the peak.
    Normalise(s, kWeaponPeak);
    return s;
}

void Mix(std::vector<float>& into, const std::vector<float>& add, float gain, float at = 0) {
    const size_t start = Samples(at);
    // The target never grows: whatever runs past its end is dropped, and a start beyond it adds
    // nothing. Sums are not limited here, so callers finish the result afterwards.
    for (size_t i = 0; i < add.size() && start + i < into.size(); ++i) into[start + i] += gain * add[i];
}

// The recipe for Gunshot. Callers name just the fields they change, and those must follow the
// declaration order, so moving a field here breaks the calls that set it.
struct Shot {
    float seconds = 0.6f;
    float crackHz = 3000, crackDecay = 0.006f;  // the muzzle blast's bright edge
    float boomHz = 180, boomDecay = 0.05f;      // the low push
    float tailHz = 900, tailDecay = 0.15f;      // what the surroundings give back
    float thumpHz = 60;                         // the body's sine
    uint32_t seed = 1;
};

std::vector<float> Gunshot(const Shot& p) {
    std::mt19937 rng(p.seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    BandPass crack(p.crackHz, 0.8f), tail(p.tailHz, 1.1f);
    OnePoleLowPass boom(p.boomHz);
    std::vector<float> s(Samples(p.seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = At(i), n = noise(rng);
        // All three filters hear the same noise value, and the envelopes pull the layers apart:
        // the crack peaks after 0.5 ms, the boom after 1 ms and the tail after 10 ms. The boom's
        // large gain makes up for how little of the noise a low-pass at around 200 Hz lets
        // through. The sine shares boomDecay, so changing it alters both low layers.
        s[i] = crack(n) * 1.5f * Envelope(t, 0.0005f, p.crackDecay) +
               boom(n) * 6.0f * Envelope(t, 0.001f, p.boomDecay) +
               tail(n) * 0.5f * Envelope(t, 0.01f, p.tailDecay) +
               std::sin(2 * kPi * p.thumpHz * t) * 0.6f * Envelope(t, 0.001f, p.boomDecay);
    }
    return Finish(std::move(s));
}

// A short mechanical tick ringing at `hz`.
std::vector<float> Click(float hz, float decay, float seconds, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    // The body is lightly damped and rings at the given pitch. The edge sits 2.7 times higher, at
    // 7020 Hz for a click of 2600 Hz.
    BandPass body(hz, 0.3f), edge(hz * 2.7f, 0.6f);
    std::vector<float> s(Samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const float e = Envelope(At(i), 0.0003f, decay);
        s[i] = (body(noise(rng)) * 2 + edge(noise(rng))) * e;
    }
    // Returned raw, without fade or normalising, because callers mix it into a longer buffer and
    // finish that.
    return s;
}

std::vector<float> Clicks(const std::vector<std::pair<float, float>>& hits, float hz, float seconds,
                          uint32_t seed) {
    std::vector<float> s(Samples(seconds));
    // Each hit uses the next seed, so repeated clicks share a pitch but not their noise. A list of
    // two hits uses up two seeds, which is why the callers' base seeds are two apart. A hit lasts
    // 0.08 s and is cut if the buffer ends sooner.
    for (const auto& [at, gain] : hits) Mix(s, Click(hz, 0.012f, 0.08f, seed++), gain, at);
    return Finish(std::move(s));
}

// Filtered noise whose band moves from `fromHz` to `toHz`: swings, whooshes.
std::vector<float> Whoosh(float fromHz, float toHz, float seconds, float attack, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    BandPass sweep(fromHz, 0.9f);
    std::vector<float> s(Samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = At(i), u = t / seconds;
        // Retuning one filter keeps its state, so the band glides without jumps. The centre moves
        // linearly in Hz: a sweep from 300 to 1800 is at 1050 halfway.
        sweep.Tune(fromHz + (toHz - fromHz) * u);
        // The decay scales with the length, 0.27 s for a whoosh of 0.9 s. That still leaves about
        // 4 % at the end, which the fade in Finish removes.
        s[i] = sweep(noise(rng)) * (t < attack ? t / attack : std::exp(-(t - attack) / (0.3f * seconds)));
    }
    return Finish(std::move(s));
}

std::vector<float> Explosion() {
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> noise(-1, 1);
    OnePoleLowPass rumble(120), body(400);
    BandPass crack(2500, 0.9f);
    std::vector<float> s(Samples(0.95f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = At(i), n = noise(rng);
        // The rumble's time constant of 0.35 s leaves it near 7 % when the 0.95 s buffer ends, so
        // the closing fade matters here too.
        s[i] = rumble(n) * 10 * Envelope(t, 0.004f, 0.35f) + body(n) * 3 * Envelope(t, 0.002f, 0.12f) +
               crack(n) * Envelope(t, 0.0005f, 0.01f) +
               std::sin(2 * kPi * 38 * t) * 0.8f * Envelope(t, 0.003f, 0.3f);
    }
    return Finish(std::move(s));
}

// The roar of burning fuel: broad low noise with a slow flutter; 1 s, looping.
std::vector<float> FlameLoop() {
    std::mt19937 rng(91);
    std::uniform_real_distribution<float> noise(-1, 1);
    OnePoleLowPass roar(500);
    BandPass hiss(2200, 1.3f);
    // 1.2 s are made because CloseLoop uses up 0.2 s.
    std::vector<float> s(Samples(1.2f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = At(i), n = noise(rng);
        // The product of the two sines keeps the gain between 0.6 and 1.0. The 1.3 Hz part does
        // not complete whole cycles in 1 s, so the cross-fade has to hide that seam.
        const float flutter = 0.8f + 0.2f * std::sin(2 * kPi * 7 * t) * std::sin(2 * kPi * 1.3f * t);
        s[i] = (roar(n) * 4 + hiss(n) * 0.5f) * flutter;
    }
    return CloseLoop(std::move(s), 0.2f);
}

// The spinning barrels: a motor whine and the rattle of the cluster; a whole number of
// cycles of each fits the loop's 0.5 s.
std::vector<float> MinigunLoop() {
    std::mt19937 rng(93);
    std::uniform_real_distribution<float> noise(-1, 1);
    BandPass rattle(1600, 0.7f);
    // Of 0.6 s, 0.1 s goes into the cross-fade. The remaining 0.5 s holds 220, 440 and 18 cycles
    // of the tones and the beat, so the blended stretches are in phase and do not cancel. Any new
    // frequency should be a multiple of 2 Hz to keep this.
    std::vector<float> s(Samples(0.6f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        const float whine = std::sin(2 * kPi * 440 * t) * 0.5f + std::sin(2 * kPi * 880 * t) * 0.2f;
        const float beat = 0.5f + 0.5f * std::sin(2 * kPi * 36 * t);
        s[i] = whine + rattle(noise(rng)) * beat * 0.8f;
    }
    return CloseLoop(std::move(s), 0.1f);
}

// The motor winding up to the loop's whine.
std::vector<float> MinigunSpinUp() {
    std::mt19937 rng(95);
    std::uniform_real_distribution<float> noise(-1, 1);
    BandPass rattle(1600, 0.7f);
    std::vector<float> s(Samples(0.95f));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = At(i), u = t / 0.95f;
        // Rises with the square of the progress, 80 Hz at the start, 170 halfway and 440 at the
        // end, where it meets the whine of MinigunLoop.
        const float hz = 80 + 360 * u * u;
        // The phase is summed step by step because the pitch changes: sin(2 * kPi * hz * t) would
        // also count the change of hz and overshoot the intended pitch.
        phase += 2 * kPi * hz / kSampleRate;
        s[i] = (std::sin(phase) * 0.5f + std::sin(2 * phase) * 0.2f) * (0.3f + 0.7f * u) +
               rattle(noise(rng)) * 0.8f * u * u;
    }
    return Finish(std::move(s));
}

// A brass case hitting a surface and bouncing twice; soft ground damps the ring.
std::vector<float> ShellDrop(Surface surface, uint32_t seed) {
    const bool soft = surface == Surface::Grass || surface == Surface::Dirt || surface == Surface::Water;
    std::vector<float> s(Samples(0.4f));
    const float partials[] = {3300, 5150, 7800};
    const float bounces[][2] = {{0, 1}, {0.09f, 0.5f}, {0.16f, 0.25f}};
    for (const auto& b : bounces) {
        // Each bounce is a fresh ring of 0.2 s. The last starts at 0.16 s and ends at 0.36 s,
        // inside the 0.4 s buffer.
        std::vector<float> ring(Samples(0.2f));
        for (size_t i = 0; i < ring.size(); ++i) {
            const float t = At(i);
            for (int p = 0; p < 3; ++p)
                ring[i] += std::sin(2 * kPi * partials[p] * t + p) * Envelope(t, 0.0005f, (soft ? 0.006f : 0.05f) / (p + 1));
        }
        Mix(s, ring, b[1], b[0]);
    }
    // The seed matters only here, where it picks one of footstep takes 0 to 3. The ring itself has
    // no noise, so concrete, metal and wood all get the same samples.
    if (soft) Mix(s, Footstep(surface, int(seed % 4)), 0.6f);
    return Finish(std::move(s));
}

// A bullet striking a surface: a sharp crack over the surface's own knock.
std::vector<float> Impact(Surface surface, uint32_t seed) {
    // The footstep sets the length, 0.5 s for metal and water and 0.35 s for the others. The click
    // covers just its first 0.05 s.
    std::vector<float> s = Footstep(surface, int(seed % 4));
    Mix(s, Click(4200, 0.004f, 0.05f, seed), 0.7f);
    return Finish(std::move(s));
}

}  // namespace

std::vector<WeaponSound> WeaponSounds() {
    std::vector<WeaponSound> all;
    // The loop flag defaults to false and is set only for sounds that went through CloseLoop.
    auto add = [&](std::string name, std::vector<float> samples, bool loop = false) {
        all.push_back({std::move(name), loop, std::move(samples)});
    };
    // Fields left out keep the defaults of Shot, here a crackDecay of 0.006 s and a thump of 60
    // Hz.
    add("shot_rifle", Gunshot({.seconds = 0.6f, .crackHz = 3200, .boomHz = 200, .tailDecay = 0.14f, .seed = 11}));
    add("shot_shotgun", Gunshot({.seconds = 0.85f, .crackHz = 2200, .crackDecay = 0.01f, .boomHz = 140,
                                 .boomDecay = 0.09f, .tailHz = 600, .tailDecay = 0.22f, .thumpHz = 45, .seed = 12}));
    add("shot_pistol", Gunshot({.seconds = 0.45f, .crackHz = 3800, .crackDecay = 0.004f, .boomHz = 260,
                                .boomDecay = 0.03f, .tailHz = 1200, .tailDecay = 0.1f, .thumpHz = 80, .seed = 13}));
    add("shot_minigun", Gunshot({.seconds = 0.25f, .crackHz = 3400, .crackDecay = 0.004f, .boomHz = 220,
                                 .boomDecay = 0.025f, .tailDecay = 0.05f, .seed = 14}));
    std::vector<float> rocket = Whoosh(300, 1800, 0.9f, 0.05f, 21);
    // Both parts already have the common peak, so 0.8 is the blast's level relative to the whoosh.
    // The blast ends after 0.3 s and the whoosh carries on alone.
    Mix(rocket, Gunshot({.seconds = 0.3f, .crackHz = 1500, .boomHz = 120, .boomDecay = 0.06f, .seed = 22}), 0.8f);
    add("launch_rocket", Finish(std::move(rocket)));
    add("launch_grenade", Gunshot({.seconds = 0.4f, .crackHz = 900, .crackDecay = 0.004f, .boomHz = 110,
                                   .boomDecay = 0.04f, .tailHz = 400, .tailDecay = 0.06f, .thumpHz = 70, .seed = 23}));
    add("throw_grenade", Whoosh(500, 1400, 0.35f, 0.08f, 24));
    add("minigun_spin_up", MinigunSpinUp());
    add("minigun_loop", MinigunLoop(), true);
    add("flame_loop", FlameLoop(), true);
    add("empty_click", Clicks({{0, 1}}, 2600, 0.12f, 31));
    add("reload_magazine_out", Clicks({{0, 1}, {0.05f, 0.5f}}, 1500, 0.25f, 33));
    add("reload_magazine_in", Clicks({{0, 0.6f}, {0.04f, 1}}, 1900, 0.25f, 35));
    add("reload_bolt", Clicks({{0, 0.8f}, {0.12f, 1}}, 2300, 0.35f, 37));
    add("explosion", Explosion());
    add("knife_swing", Whoosh(800, 3000, 0.35f, 0.12f, 41));
    std::vector<float> hit = Footstep(Surface::Dirt, 2);
    Mix(hit, Whoosh(2500, 5000, 0.12f, 0.01f, 42), 0.4f);
    add("knife_hit", Finish(std::move(hit)));
    // Footsteps come normalised to their own 0.8, so even an unmixed one is finished again to
    // follow kWeaponPeak.
    add("punch", Finish(Footstep(Surface::Dirt, 3)));
    std::vector<float> bounce = Footstep(Surface::Metal, 1);
    Mix(bounce, Click(700, 0.03f, 0.2f, 43), 0.8f);
    add("grenade_bounce", Finish(std::move(bounce)));
    // Two seeds go to each surface, even ones to shell drops and odd ones to impacts: concrete
    // gets 100 and 101, metal 102 and 103. Taken modulo 4, impacts use takes 1 and 3 only.
    // Inserting a surface before others shifts the seeds of those after it.
    uint32_t seed = 100;
    for (const SurfaceInfo& s : Surfaces()) {
        add(std::string("shell_drop_") + s.name, ShellDrop(s.surface, seed++));
        add(std::string("impact_") + s.name, Impact(s.surface, seed++));
    }
    return all;
}

}  // namespace sortie::soundgen
