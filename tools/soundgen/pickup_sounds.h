#pragma once
// The pick-ups' sounds: the coin's chime and the health and ammunition kits' sounds. Each
// peaks at the weapons' common level (kWeaponPeak) and lasts under a second.
#include <string>
#include <vector>

namespace sortie::soundgen {

struct PickUpSound {
    std::string name;            // file stem under sounds/pickups/, e.g. "coin"
    std::vector<float> samples;  // mono, kSampleRate
};

std::vector<PickUpSound> PickUpSounds();

}  // namespace sortie::soundgen
