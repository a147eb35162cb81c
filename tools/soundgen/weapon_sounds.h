#pragma once
// The weapons' sounds: a shot per weapon kind, launches, the minigun's spin-up and loop, the
// flame loop, the empty click, reload steps, casing drops and bullet impacts per surface, the
// explosion, the knife, the grenade's bounce and the punch. Every sound peaks at the same
// level (kWeaponPeak); one-shots last under a second, loops close on themselves.
#include <string>
#include <vector>

namespace sortie::soundgen {

inline constexpr float kWeaponPeak = 0.8f;  // of full scale, as the footsteps

struct WeaponSound {
    std::string name;  // file stem under sounds/weapons/, e.g. "shot_rifle"
    bool loop = false;
    std::vector<float> samples;  // mono, kSampleRate
};

std::vector<WeaponSound> WeaponSounds();

}  // namespace sortie::soundgen
